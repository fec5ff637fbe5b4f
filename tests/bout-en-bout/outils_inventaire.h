#pragma once

// Outils des essais d'inventaire contre le serveur d'essai : le client d'un compte, les biens
// présents d'un lieu, et les relevés d'une zone tels qu'un appareil de terrain les envoie.

#include "support/outils_api.h"

#include <QStringList>

#include <memory>

inline std::shared_ptr<ClientEssai> clientInventaire(const QString &adresse,
                                                     const QString &email = QStringLiteral("awa@exemple.ci"),
                                                     const QString &motDePasse = QStringLiteral("Awa-Essai-2026"))
{
    auto anonyme = std::make_shared<ClientEssai>(adresse);
    const ResultatConnexion connexion = attendre(anonyme->connecter(QStringLiteral("essai"), email, motDePasse));
    return std::make_shared<ClientEssai>(adresse, OptionsClientApi{.jeton = connexion.jeton});
}

// Les biens présents d'un lieu et de ses sous-lieux : (id, numéro).
inline QList<std::pair<qint64, QString>> biensDuLieu(ClientEssai &client, qint64 lieu)
{
    QList<std::pair<qint64, QString>> biens;
    for (qint64 page = 1; page < 50; ++page) {
        const Json corps = attendre(client.envoyerGet(QStringLiteral("/dossiers/1/biens"),
                                                      Parametres()
                                                          .avec(QStringLiteral("lieu"), lieu)
                                                          .avec(QStringLiteral("statut"), QStringLiteral("presents"))
                                                          .avec(QStringLiteral("page"), page)));
        for (const Json &bien : corps.at("data"))
            if (bien.value("numero", Json()).is_string())
                biens.append({bien.at("id").get<qint64>(), versQString(bien.at("numero").get<std::string>())});
        if (page >= corps.at("meta").value("last_page", 1))
            break;
    }
    return biens;
}

// Les relevés d'une zone, puis sa clôture.
inline void releverZone(ClientEssai &client, qint64 campagne, qint64 zone, const QStringList &codes)
{
    Json releves = Json::array();
    for (const QString &code : codes)
        releves.push_back(Json{{"code", versStdString(code)}});
    attendre(client.envoyerPost(QStringLiteral("/dossiers/1/campagnes/%1/comptages").arg(campagne),
                                Json{{"zone_id", zone}, {"releves", releves}, {"close", true}}));
}

inline qint64 lieuDuBien(ClientEssai &client, qint64 bien)
{
    const Json corps = attendre(client.envoyerGet(QStringLiteral("/dossiers/1/biens/%1").arg(bien)));
    return corps.at("data").value("lieu_id", qint64(0));
}
