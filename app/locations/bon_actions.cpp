#include "locations/bon_actions.h"

#include "locations/bons_provider.h"
#include "locations/historique_mouvements.h"
#include "model/lectures_bien.h"
#include "model/tableau_de_bord_provider.h"

void rafraichirApresBon(Conteneur &conteneur, const BonTransfert &bon)
{
    conteneur.invalider(bonsProvider);
    conteneur.invalider(historiqueMouvementsProvider);
    conteneur.invalider(tableauDeBordProvider);
    for (const LigneBonTransfert &ligne : bon.biens)
        rafraichirBien(conteneur, ligne.id);
}
