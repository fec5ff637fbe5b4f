/*
 * Supplies the settings screen tests with a bench whose fake server already answers for dossier 3.
 * bancParametres builds the bench and registers the JSON made by the other functions, with
 * OptionsReglages carrying what a test wants to vary in the settings. It shows no screen and
 * leaves the profile as it is; a test that needs a server administrator calls rendreAdministrateur
 * afterwards, once the session is open.
 */
#pragma once

// Les données du serveur factice pour l'écran « Paramètres » : réglages, familles, lieux, lien
// vers la Box, sur le dossier 3 du banc des écrans.

#include "support/banc_ecran.h"
#include "support/frappe.h"
#include "support/outils_api.h"

#include <QTest>

// The defaults describe a dossier whose opening month and prorata are locked. A test changes the
// fields it cares about and leaves the others.
struct OptionsReglages {
    qint64 seuil = 300000;
    QString devise = QStringLiteral("XOF");
    QString prorata = QStringLiteral("mois");
    int mois = 1;
    bool moisModifiable = false;
    bool prorataModifiable = false;
    bool numerotation = true;
    // Sent inside the numerotation block, so it has no effect when numerotation is false.
    bool defaut = false;
    qint64 chiffres = 5; // largeur du compteur, telle que le serveur la donne
};

inline Json reglagesJson(const OptionsReglages &o = {})
{
    Json data{{"raison_sociale", "Pharmacie du Plateau SARL"},
              {"pays", "CI"},
              {"pays_libelle", "Côte d’Ivoire"},
              {"devise", versStdString(o.devise)},
              {"seuil_immobilisation", o.seuil},
              {"prorata", versStdString(o.prorata)},
              {"mois_ouverture_exercice", o.mois},
              {"mois_modifiable", o.moisModifiable},
              {"prorata_modifiable", o.prorataModifiable}};
    // Without numbering the key is left out altogether, not sent as null. The sample "INF-00042"
    // follows the segments: family INF, the text "-", then 42 over 5 digits. It is a fixed string
    // and stays the same when o.chiffres changes.
    if (o.numerotation)
        data["numerotation"] = Json{{"defaut", o.defaut},
                                    {"segments", Json::array({{{"type", "famille"}},
                                                              {{"type", "texte"}, {"valeur", "-"}},
                                                              {{"type", "compteur"}, {"chiffres", o.chiffres}}})},
                                    {"compteur", "prefixe"},
                                    {"dossier", "PDP"},
                                    {"exemple", "INF-00042"},
                                    {"vierges_au_modele", false}};
    return Json{{"data", data}};
}

// Three families, one per method, chosen to differ where it matters: INF has equal book and tax
// durations and no coefficient, VEH has 60 months against 18 with a coefficient of 2.0, and TER
// has no duration, given as null on the book side and 0 on the tax side.
inline Json famillesJson()
{
    return Json{{"data", Json::array({{{"id", 1},
                                       {"code", "INF"},
                                       {"libelle", "Matériel informatique"},
                                       {"compte", "2442"},
                                       {"methode", "lineaire"},
                                       {"duree_mois_comptable", 36},
                                       {"duree_mois_fiscale", 36},
                                       {"coefficient", nullptr},
                                       {"tva_deductible", true}},
                                      {{"id", 2},
                                       {"code", "VEH"},
                                       {"libelle", "Véhicules de tourisme"},
                                       {"compte", "2451"},
                                       {"methode", "degressif"},
                                       {"duree_mois_comptable", 60},
                                       {"duree_mois_fiscale", 18},
                                       {"coefficient", 2.0},
                                       {"tva_deductible", false}},
                                      {{"id", 3},
                                       {"code", "TER"},
                                       {"libelle", "Terrains"},
                                       {"compte", "2211"},
                                       {"methode", "non_amortissable"},
                                       {"duree_mois_comptable", nullptr},
                                       {"duree_mois_fiscale", 0},
                                       {"coefficient", nullptr},
                                       {"tva_deductible", true}}})}};
}

inline Json lieuxJson()
{
    return Json{{"data", Json::array({{{"id", 1}, {"code", "ABJ"}, {"libelle", "Siège"}, {"chemin", "1"}}})}};
}

// Le banc, ses réponses posées ; le profil rendu administrateur du serveur quand demandé.
inline std::unique_ptr<BancEcran> bancParametres(QStringList permissions, bool voirMontants = true,
                                                 const OptionsReglages &reglages = {})
{
    auto banc =
        std::make_unique<BancEcran>(OptionsBanc{.permissions = std::move(permissions), .voirMontants = voirMontants});
    // A bench that is not ready comes back with none of the answers below, so the caller checks
    // pret() before using it.
    if (!banc->pret())
        return banc;
    banc->serveur.repondre("GET", "/api/dossiers/3/reglages", Reponse::json(reglagesJson(reglages)));
    banc->serveur.repondre("GET", "/api/dossiers/3/familles", Reponse::json(famillesJson()));
    banc->serveur.repondre("GET", "/api/dossiers/3/lieux", Reponse::json(lieuxJson()));
    banc->serveur.repondre("GET", "/api/dossiers/3/ged", Reponse::json(Json{{"data", nullptr}}));
    // This answer has its fields at the top level, without the "data" envelope of the four others.
    banc->serveur.repondre("GET", "/api/sauvegardes",
                           Reponse::json(Json{{"mot_de_passe", true}, {"destinations", Json::array()}}));
    return banc;
}

// The session must already be loaded and open: both the state's value and the optional inside it
// are dereferenced without a test.
inline void rendreAdministrateur(BancEcran &banc)
{
    const EtatAsync<std::optional<Session>> etat = banc.conteneur->lire(sessionProvider);
    const std::optional<Session> *session = etat.valeurOuNul();
    // The session shares a const Profil, so the change is made on a copy, which then replaces the
    // whole profile through the notifier.
    Profil profil = *(*session)->profil;
    profil.utilisateur.administrateur = true;
    attendre(banc.conteneur->notificateur(sessionProvider).remplacerProfil(std::make_shared<const Profil>(profil)));
    // The container handles its pending updates first, then Qt handles the events they may have
    // posted, so a screen already shown is up to date on return.
    banc.conteneur->traiterEnAttente();
    QCoreApplication::processEvents();
}
