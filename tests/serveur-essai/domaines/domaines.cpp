#include "domaines/domaines.h"

const QList<DomaineEssai> &domainesEssai()
{
    static const QList<DomaineEssai> liste{
        {"lieux", poserDomaineLieux},
        {"registre", poserDomaineRegistre},
        {"import-registre", poserDomaineImportRegistre},
        {"tableau-de-bord", poserDomaineTableauDeBord},
        {"exercices", poserDomaineExercices},
        {"administration", poserDomaineAdministration},
        {"journal", poserDomaineJournal},
        {"reglages", poserDomaineReglages},
    };
    return liste;
}
