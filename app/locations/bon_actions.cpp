/*
 * Invalidates the shared readings that a slip affects, then refreshes its goods one by one; the
 * overload taking a slip reduces it to the ids of its lines and calls the other, so the order is
 * written once.
 */
#include "locations/bon_actions.h"

#include "locations/bons_provider.h"
#include "locations/historique_mouvements.h"
#include "model/lectures_bien.h"
#include "model/tableau_de_bord_provider.h"

void rafraichirApresBon(Conteneur &conteneur, const QList<qint64> &biens)
{
    conteneur.invalider(bonsProvider);
    conteneur.invalider(historiqueMouvementsProvider);
    conteneur.invalider(tableauDeBordProvider);
    for (const qint64 bien : biens)
        rafraichirBien(conteneur, bien);
}

void rafraichirApresBon(Conteneur &conteneur, const BonTransfert &bon)
{
    QList<qint64> biens;
    biens.reserve(bon.biens.size());
    for (const LigneBonTransfert &ligne : bon.biens)
        biens.append(ligne.id);
    rafraichirApresBon(conteneur, biens);
}
