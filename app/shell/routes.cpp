/*
 * Declares where the application can go and builds the router that takes it there. Each route
 * pairs a path with a factory that creates its screen under a given parent; the stand-alone
 * screens come from routesPrincipales, while the screens of an open dossier sit together inside
 * one MiseEnPage frame. routeurProvider hands both groups to a single Routeur, along with the
 * start location and a redirection that depends on the session. A session change makes the router
 * refresh, so the redirection is evaluated again without any screen asking for it.
 */
#include "shell/routes.h"

#include "admin/ecran_journal.h"
#include "admin/ecran_utilisateurs.h"
#include "api/session_providers.h"
#include "closing/ecran_cloture_etats.h"
#include "closing/ecran_parametres.h"
#include "dashboard/tableau_de_bord_ecran.h"
#include "inventory/ecran_campagne.h"
#include "inventory/ecran_inventaires.h"
#include "labels/ecran_etiquettes.h"
#include "locations/ecran_lieux.h"
#include "locations/ecran_mouvements.h"
#include "register/ecran_registre.h"
#include "register/fiche/ecran_fiche_bien.h"
#include "shell/ecran_choix_dossier.h"
#include "shell/ecran_connexion.h"
#include "shell/ecran_demarrage.h"
#include "shell/mise_en_page.h"
#include "shell/redirection.h"

// "/demarrage" must stay in this list, because routeurProvider gives that same path to the router
// as its start location.
std::vector<Route> routesPrincipales()
{
    return {
        {QStringLiteral("/demarrage"),
         [](Conteneur &, const Correspondance &, QWidget *parent) -> QWidget * { return new EcranDemarrage(parent); }},
        {QStringLiteral("/connexion"),
         [](Conteneur &c, const Correspondance &, QWidget *parent) -> QWidget * {
             return new EcranConnexion(c, parent);
         }},
        {QStringLiteral("/dossiers"),
         [](Conteneur &c, const Correspondance &, QWidget *parent) -> QWidget * {
             return new EcranChoixDossier(c, parent);
         }},
    };
}

RouteMiseEnPage routeEcransDossier()
{
    // The frame factory comes first, then the screens it surrounds. allerVersCible builds several
    // of these paths from the name of a target, so renaming one here without changing it there
    // breaks the links of the dashboard.
    return {
        [](Conteneur &conteneur) -> CadreMiseEnPage * { return new MiseEnPage(conteneur); },
        {
            {QStringLiteral("/tableau"),
             [](Conteneur &c, const Correspondance &, QWidget *parent) -> QWidget * {
                 return new EcranTableauDeBord(c, parent);
             }},
            {QStringLiteral("/registre"),
             [](Conteneur &c, const Correspondance &, QWidget *parent) -> QWidget * {
                 return new EcranRegistre(c, parent);
             }},
            {QStringLiteral("/lieux"),
             [](Conteneur &c, const Correspondance &, QWidget *parent) -> QWidget * {
                 return new EcranLieux(c, parent);
             }},
            {QStringLiteral("/mouvements"),
             [](Conteneur &c, const Correspondance &, QWidget *parent) -> QWidget * {
                 return new EcranMouvements(c, parent);
             }},
            {QStringLiteral("/inventaires"),
             [](Conteneur &c, const Correspondance &, QWidget *parent) -> QWidget * {
                 return new EcranInventaires(c, parent);
             }},
            {QStringLiteral("/inventaires/:id"),
             [](Conteneur &c, const Correspondance &m, QWidget *parent) -> QWidget * {
                 // The name passed to parametreEntier must match the ":id" of the pattern above.
                 // For "/inventaires/12", the screen receives 12 as its campaign id.
                 return new EcranCampagne(c, m.parametreEntier(QStringLiteral("id")), parent);
             }},
            {QStringLiteral("/cloture"),
             [](Conteneur &c, const Correspondance &, QWidget *parent) -> QWidget * {
                 return new EcranClotureEtats(c, parent);
             }},
            {QStringLiteral("/etiquettes"),
             [](Conteneur &c, const Correspondance &, QWidget *parent) -> QWidget * {
                 return new EcranEtiquettes(c, parent);
             }},
            {QStringLiteral("/journal"),
             [](Conteneur &c, const Correspondance &, QWidget *parent) -> QWidget * {
                 return new EcranJournal(c, parent);
             }},
            {QStringLiteral("/utilisateurs"),
             [](Conteneur &c, const Correspondance &, QWidget *parent) -> QWidget * {
                 return new EcranUtilisateurs(c, parent);
             }},
            {QStringLiteral("/biens/:id"),
             [](Conteneur &c, const Correspondance &m, QWidget *parent) -> QWidget * {
                 // Same rule as for the campaign: "/biens/7" opens the sheet of item 7. The id
                 // travels in the path, so a caller needs only the location to open a sheet.
                 return new EcranFicheBien(c, m.parametreEntier(QStringLiteral("id")), parent);
             }},
            {QStringLiteral("/parametres"),
             [](Conteneur &c, const Correspondance &, QWidget *parent) -> QWidget * {
                 return new EcranParametres(c, parent);
             }},
        },
    };
}

const Provider<std::shared_ptr<Routeur>> routeurProvider{[](Ref &ref) -> std::shared_ptr<Routeur> {
    // The redirection below keeps this reference for as long as the router holds it, so the
    // container must outlive the router.
    Conteneur &conteneur = ref.conteneur();
    // La redirection lit l'état de la session au moment où elle tourne, sans le surveiller.
    Redirection redirection = [&conteneur](const QString &location) {
        return redirigerSelonSession(conteneur.lire(sessionProvider), location);
    };
    auto routeur =
        std::make_shared<Routeur>(conteneur, routesPrincipales(), std::vector<RouteMiseEnPage>{routeEcransDossier()},
                                  QStringLiteral("/demarrage"), std::move(redirection));
    // Chaque nouvel état de la session relance la redirection pour la location courante.
    std::weak_ptr<Routeur> faible = routeur;
    // The callback holds the router weakly: a shared_ptr captured here would keep the router alive
    // for as long as the subscription exists. If the router is already gone, lock() returns null
    // and the notification is ignored. The session value itself is not used, since the redirection
    // reads it again from the container.
    ref.ecouter(sessionProvider, [faible](const EtatAsync<std::optional<Session>> &) {
        if (const std::shared_ptr<Routeur> r = faible.lock())
            r->rafraichir();
    });
    return routeur;
}};
