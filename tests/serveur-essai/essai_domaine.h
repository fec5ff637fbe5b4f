#pragma once

// Le serveur d'essai en mémoire sur le dossier d'exemple, démarré sur la boucle locale, et le
// vrai client d'un compte connecté : le départ des essais d'un domaine.

#include "serveur_essai.h"
#include "support/outils_api.h"
#include "support/serveur_factice.h"

#include <memory>
#include <optional>

struct Essai {
    std::unique_ptr<ServeurEssai> serveur;
    QString adresse;
};

inline std::optional<Essai> demarrer()
{
    Essai essai{std::make_unique<ServeurEssai>(QStringLiteral(TAVELIN_DONNEES_ESSAI)), {}};
    QString erreur;
    if (!essai.serveur->preparer(erreur) || !essai.serveur->serveur().demarrer())
        return std::nullopt;
    essai.adresse = essai.serveur->serveur().adresse();
    return essai;
}

inline std::shared_ptr<ClientEssai> client(const Essai &essai, const QString &email = QStringLiteral("awa@exemple.ci"),
                                           const QString &motDePasse = QStringLiteral("Awa-Essai-2026"))
{
    auto anonyme = std::make_shared<ClientEssai>(essai.adresse);
    const ResultatConnexion connexion = attendre(anonyme->connecter(QStringLiteral("essai"), email, motDePasse));
    return std::make_shared<ClientEssai>(essai.adresse, OptionsClientApi{.jeton = connexion.jeton});
}
