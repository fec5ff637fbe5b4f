/*
 * Ties each domain name to the function that lays its routes, so the server can set up all domains
 * by walking one list.
 */
#include "domaines/domaines.h"

const QList<DomaineEssai> &domainesEssai()
{
    // Built at the first call and shared afterwards; callers receive a reference to the same list
    // each time.
    static const QList<DomaineEssai> liste{
        {"lieux", poserDomaineLieux},
        {"lieux-ecriture", poserDomaineLieuxEcriture},
        {"registre", poserDomaineRegistre},
        {"saisie-biens", poserDomaineSaisieBiens},
        {"import-registre", poserDomaineImportRegistre},
        {"tableau-de-bord", poserDomaineTableauDeBord},
        {"exercices", poserDomaineExercices},
        {"administration", poserDomaineAdministration},
        {"journal", poserDomaineJournal},
        {"fiche-bien", poserDomaineFicheBien},
        {"mouvements", poserDomaineMouvements},
        {"inventaire", poserDomaineInventaire},
        {"proces-verbal", poserDomaineProcesVerbal},
        {"etiquettes", poserDomaineEtiquettes},
        {"sorties", poserDomaineSorties},
        {"reglages", poserDomaineReglages},
    };
    return liste;
}
