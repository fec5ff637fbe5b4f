/*
 * Marks the register, location, stock-count and year-end providers as stale, one after another, on
 * the container it is given. It reads no value back and waits for nothing. Session and
 * display-setting providers are absent from the list, so this pass does not touch them.
 */
#include "shell/actualiser_tout.h"

#include "admin/journal_providers.h"
#include "closing/etats_exercice_providers.h"
#include "closing/exercices_provider.h"
#include "inventory/campagnes_providers.h"
#include "locations/bons_provider.h"
#include "locations/familles_provider.h"
#include "locations/historique_mouvements.h"
#include "locations/lieux_provider.h"
#include "model/lectures_bien.h"
#include "model/page_registre.h"
#include "model/tableau_de_bord_provider.h"
#include "socle/conteneur.h"

// The list is kept by hand: a provider that is not named here is not invalidated by this call,
// even if it holds server data.
void actualiserTout(Conteneur &conteneur)
{
    // L'ordre compte : les familles invalident chaque clé lue jusqu'ici.
    conteneur.invalider(statistiquesBiensProvider);
    conteneur.invalider(tableauDeBordProvider);
    conteneur.invalider(pageRegistreProvider);
    conteneur.invalider(lieuxProvider);
    conteneur.invalider(famillesProvider);
    conteneur.invalider(exercicesProvider);
    conteneur.invalider(historiqueMouvementsProvider);
    conteneur.invalider(bienProvider);
    conteneur.invalider(planBienProvider);
    conteneur.invalider(campagneProvider);
    conteneur.invalider(ecartsCampagneProvider);
    // Un procès-verbal archivé ailleurs ne doit plus demander « À archiver dans Dossivo ».
    conteneur.invalider(pvCampagneProvider);
    conteneur.invalider(tableauAmortissementsProvider);
    conteneur.invalider(ecrituresProvider);
    conteneur.invalider(pageJournalProvider);
    conteneur.invalider(campagnesProvider);
    conteneur.invalider(bonsProvider);
}
