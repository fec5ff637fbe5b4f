/*
 * Gives each of the four plug-ins the registrar the engine returns for its registration name, so
 * every function must stay paired with its own name.
 */
#include "enregistrement_greffons.h"

#include "greffons.h"

void enregistrerPlugins(TavelinMoteur *moteur)
{
    tavelinGreffonFichiersEnregistrer(tavelinRegistrarGreffon(moteur, TAVELIN_GREFFON_NOM_FICHIERS));
    tavelinGreffonStockageSecuriseEnregistrer(tavelinRegistrarGreffon(moteur, TAVELIN_GREFFON_NOM_STOCKAGE));
    tavelinGreffonImpressionEnregistrer(tavelinRegistrarGreffon(moteur, TAVELIN_GREFFON_NOM_IMPRESSION));
    tavelinGreffonOuvertureEnregistrer(tavelinRegistrarGreffon(moteur, TAVELIN_GREFFON_NOM_OUVERTURE));
}
