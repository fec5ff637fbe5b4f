#pragma once

// Un vrai conteneur et le vrai gestionnaire de session, la session gardée dans le coffre factice
// et confirmée par GET /moi sur le serveur factice ; l'écran du choix du dossier dans une fenêtre,
// montré par le routeur de l'application ou construit seul.

#include "api/session_providers.h"
#include "api/stockage_session.h"
#include "shell/ecran_choix_dossier.h"
#include "shell/ecran_choix_dossier_tuile.h"
#include "shell/routes.h"
#include "socle/ui/hote_dialogues.h"
#include "support/capture.h"
#include "support/frappe.h"
#include "support/serveur_factice.h"
#include "support/services_factices.h"

#include <QCoreApplication>
#include <QTest>
#include <QVBoxLayout>

#include <memory>
#include <optional>
#include <string>

inline Json dossierJson(qint64 id, const std::string &code, const std::string &nom,
                        const std::string &role = "Administrateur du dossier", bool voirMontants = true,
                        bool exemple = false)
{
    return Json{{"id", id},
                {"code", code},
                {"nom", nom},
                {"role", "admin"},
                {"role_libelle", role},
                {"voir_montants", voirMontants},
                {"permissions", Json::array({"biens.voir"})},
                {"exemple", exemple}};
}

inline Json profilJson(const Json &dossiers, bool administrateur, const std::string &nom = "Awa Koné Traoré",
                       bool espace = false)
{
    Json profil{{"utilisateur",
                 {{"id", 1}, {"nom", nom}, {"email", "awa.kone@cabinet-kone.ci"}, {"administrateur", administrateur}}},
                {"dossiers", dossiers}};
    if (espace)
        profil["espace"] = Json{{"id", 2}, {"nom", "Cabinet Koné"}, {"statut", "actif"}};
    return profil;
}

// Des dossiers 1 à n, aux noms de cabinets et d'entreprises ivoiriens.
inline Json dossiersJson(int n)
{
    static const char *const noms[] = {"Pharmacie du Plateau", "Transports du Nord",        "Clinique Sainte-Anne",
                                       "Boulangerie Akwaba",   "Imprimerie de Treichville", "Garage Central",
                                       "Hôtel de la Lagune",   "Quincaillerie Adjamé",      "Librairie du Port"};
    static const char *const codes[] = {"PDP", "TDN", "CSA", "BKA", "IDT", "GCE", "HDL", "QAD", "LDP"};
    Json liste = Json::array();
    for (int i = 0; i < n; ++i)
        liste.push_back(dossierJson(i + 1, codes[i % 9], noms[i % 9]));
    return liste;
}

class BancChoix {
public:
    // Par le routeur : la session gardée sans dossier courant mène à "/dossiers". Seul : l'écran
    // est construit dans la fenêtre une fois la session restaurée, quel que soit son dossier.
    explicit BancChoix(const Json &profil, bool parRouteur = true, std::optional<qint64> dossier = std::nullopt)
    {
        QVERIFY(serveur.demarrer());
        serveur.repondre("GET", "/api/moi", Reponse::json(profil));
        serveur.repondre("POST", "/api/deconnexion", Reponse::vide());
        const Session gardee{.adresse = serveur.adresse(),
                             .jeton = QStringLiteral("j"),
                             .profil = lireProfilJson(profil),
                             .dossier = dossier};
        services.stockage->valeurs.insert(StockageSession::cleSession,
                                          QString::fromUtf8(encoderJson(versJson(gardee))));
        conteneur = std::make_unique<Conteneur>(services.surcharges());
        fenetre.resize(900, 820);
        auto *colonne = new QVBoxLayout(&fenetre);
        colonne->setContentsMargins(0, 0, 0, 0);
        if (parRouteur) {
            routeur = conteneur->lire(routeurProvider);
            colonne->addWidget(routeur->vue());
            QTRY_COMPARE(routeur->location(), QStringLiteral("/dossiers"));
        } else {
            conteneur->lire(sessionProvider);
            QTRY_VERIFY(gestionnaire().sessionCourante());
            seul = new EcranChoixDossier(*conteneur);
            colonne->addWidget(seul);
        }
        fenetre.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fenetre));
        pret = ecran() != nullptr;
    }

    ~BancChoix()
    {
        while (DialogueSuperpose *d = HoteDialogues::dessus(&fenetre))
            d->annuler();
        QCoreApplication::processEvents();
    }

    GestionnaireSession &gestionnaire() { return conteneur->notificateur(sessionProvider); }
    std::optional<qint64> dossierCourant() { return gestionnaire().sessionCourante()->dossier; }
    QString location() const { return routeur ? routeur->location() : QString(); }

    EcranChoixDossier *ecran() const
    {
        if (seul)
            return seul;
        return routeur ? qobject_cast<EcranChoixDossier *>(routeur->pageCourante()) : nullptr;
    }

    template <class T = QWidget> T *trouver(const QString &cle) const
    {
        return ecran() ? ecran()->findChild<T *>(cle) : nullptr;
    }

    // Vrai quand la vue existe et se voit dans la fenêtre.
    bool visible(const QString &cle) const
    {
        QWidget *vue = trouver(cle);
        return vue && vue->isVisibleTo(&fenetre);
    }

    // La tuile montrée de ce dossier (les anciennes, en attente de destruction, ne comptent pas).
    TuileDossier *tuile(qint64 id) const
    {
        for (TuileDossier *t : ecran()->tuiles())
            if (t->dossier()->id == id)
                return t;
        return nullptr;
    }

    // Les ids des tuiles montrées, dans l'ordre.
    QList<qint64> idsMontres() const
    {
        QList<qint64> ids;
        for (TuileDossier *t : ecran()->tuiles())
            if (t->isVisibleTo(&fenetre))
                ids << t->dossier()->id;
        return ids;
    }

    ServicesFactices services;
    ServeurFactice serveur;
    std::unique_ptr<Conteneur> conteneur;
    std::shared_ptr<Routeur> routeur;
    QWidget fenetre;
    QPointer<EcranChoixDossier> seul;
    bool pret = false;
};
