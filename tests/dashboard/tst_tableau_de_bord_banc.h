#pragma once

// Banc des essais du tableau de bord : une session gardée sur le dossier 1, le vrai routeur et
// le vrai client HTTP contre le serveur factice, l'écran montré dans une fenêtre hors écran.

#include "support/outils_api.h"

#include "api/session_providers.h"
#include "api/stockage_session.h"
#include "dashboard/tableau_de_bord_chiffres.h"
#include "dashboard/tableau_de_bord_corps.h"
#include "dashboard/tableau_de_bord_ecran.h"
#include "dashboard/tableau_de_bord_elements.h"
#include "shell/routes.h"
#include "support/capture.h"
#include "support/fin_taches.h"
#include "support/serveur_factice.h"
#include "support/services_factices.h"
#include "ui/bouton_teinte.h"
#include "ui/carte_chiffre.h"
#include "ui/chargement.h"
#include "ui/entete_page.h"
#include "ui/icone_peinte.h"
#include "ui/palette.h"
#include "ui/pastille.h"
#include "ui/texte_peint.h"
#include "ui/theme.h"

#include <QFile>
#include <QScrollArea>
#include <QTest>

#include <memory>

struct OptionsAcces {
    bool voirMontants = true;
    QStringList permissions{QStringLiteral("biens.voir"), QStringLiteral("inventaires.gerer")};
};

inline const QString cheminTableau = QStringLiteral("/api/dossiers/1/tableau-de-bord");

inline Json profilEssai(const OptionsAcces &options)
{
    Json permissions = Json::array();
    for (const QString &p : options.permissions)
        permissions.push_back(p.toStdString());
    return Json{{"utilisateur", {{"id", 1}, {"nom", "Awa Koné"}, {"email", "awa@exemple.ci"}}},
                {"dossiers", Json::array({Json{{"id", 1},
                                               {"code", "PHA"},
                                               {"nom", "Pharmacie du Plateau"},
                                               {"role", "comptable"},
                                               {"role_libelle", "Comptable"},
                                               {"voir_montants", options.voirMontants},
                                               {"permissions", permissions}}})}};
}

// Le tableau de bord du dossier d'essai, tel que le serveur d'essai le sert.
inline Json tableauEssai()
{
    QFile fichier(qEnvironmentVariable("TAVELIN_SOURCES") +
                  QStringLiteral("/tests/serveur-essai/donnees/dossiers/1/tableau-de-bord.json"));
    if (!fichier.open(QIODevice::ReadOnly))
        return Json::object();
    return Json::parse(fichier.readAll().toStdString());
}

inline Json lireJsonTexte(const QString &texte)
{
    return Json::parse(texte.toStdString());
}

class BancTableauDeBord {
public:
    // Les tâches déjà là avant le banc : il n'attend que les siennes.
    const int tachesAvant = tachesEnCours();
    BancTableauDeBord()
    {
        serveur = std::make_unique<ServeurFactice>();
        serveur->demarrer();
        conteneur = std::make_unique<Conteneur>(services.surcharges());
    }
    ~BancTableauDeBord()
    {
        vue.reset();
        routeur.reset();
        finirTaches(tachesAvant, serveur.get());
        conteneur.reset();
    }

    // Garde la session, scripte les réponses et démarre le routeur ; l'écran arrive ensuite.
    void demarrer(const Reponse &tableau, const OptionsAcces &options = {})
    {
        const Json profil = profilEssai(options);
        serveur->repondre("GET", "/api/moi", Reponse::json(profil));
        serveur->repondre("GET", cheminTableau, tableau);
        const Session gardee{.adresse = serveur->adresse(),
                             .jeton = QStringLiteral("j"),
                             .profil = lireProfilJson(profil),
                             .dossier = 1};
        services.stockage->valeurs.insert(StockageSession::cleSession,
                                          QString::fromUtf8(encoderJson(versJson(gardee))));
        routeur = conteneur->lire(routeurProvider);
        vue.reset(routeur->vue());
        vue->resize(1280, 4000);
        vue->show();
    }

    EcranTableauDeBord *ecran() const
    {
        return routeur ? qobject_cast<EcranTableauDeBord *>(routeur->pageCourante()) : nullptr;
    }
    CorpsTableauDeBord *corps() const { return ecran() ? ecran()->corps() : nullptr; }
    QString location() const { return routeur->location(); }
    QString sousTitre() const { return ecran()->entete()->sousTitre()->texte(); }
    int lectures() const { return int(serveur->requetes("GET", cheminTableau).size()); }

    // Redimensionne la fenêtre pour que le corps ait exactement cette largeur.
    void largeurCorps(int largeur)
    {
        // Le corps vient d'arriver : attendre qu'il ait pris sa place dans la page, sinon sa
        // largeur est encore celle d'une vue neuve.
        QScrollArea *defilement = ecran()->defilement();
        QTRY_VERIFY(defilement->widget()->width() == defilement->viewport()->width() &&
                    corps()->width() == defilement->widget()->width() - 2 * EcranTableauDeBord::margePage);
        const int ecart = vue->width() - corps()->width();
        vue->resize(largeur + ecart, vue->height());
    }

    template <class T = QWidget> T *trouver(const char *nom) const
    {
        return ecran() ? ecran()->findChild<T *>(QString::fromLatin1(nom)) : nullptr;
    }
    template <class T = QWidget> QList<T *> tous(const char *nom) const
    {
        return ecran() ? ecran()->findChildren<T *>(QString::fromLatin1(nom)) : QList<T *>{};
    }
    QStringList textes(const char *nom) const
    {
        QStringList resultat;
        for (TextePeint *t : tous<TextePeint>(nom))
            resultat << t->texte();
        return resultat;
    }

    ServicesFactices services;
    std::unique_ptr<ServeurFactice> serveur;
    std::unique_ptr<Conteneur> conteneur;
    std::shared_ptr<Routeur> routeur;
    std::unique_ptr<QWidget> vue;
};

// Démarre le banc et attend le corps du tableau de bord.
#define OUVRIR_TABLEAU(banc, ...)                                                                                      \
    do {                                                                                                               \
        (banc).demarrer(__VA_ARGS__);                                                                                  \
        QTRY_VERIFY((banc).corps() != nullptr);                                                                        \
    } while (false)
