#pragma once

// Les domaines en mémoire du serveur d'essai, un fichier source chacun. Un domaine pose ses
// routes sur le contexte ; son état vit dans ContexteEssai::etat<T>(), propre à chaque serveur.
// Ajouter un domaine : son fichier sous domaines/, sa fonction ici et sa ligne dans domaines.cpp.

#include <QList>

class ContexteEssai;

struct DomaineEssai {
    const char *nom;
    void (*poser)(ContexteEssai &contexte);
};

// Dans l'ordre où leurs routes sont posées.
const QList<DomaineEssai> &domainesEssai();

void poserDomaineExercices(ContexteEssai &contexte);
void poserDomaineFicheBien(ContexteEssai &contexte);
void poserDomaineInventaire(ContexteEssai &contexte);
void poserDomaineProcesVerbal(ContexteEssai &contexte);
void poserDomaineAdministration(ContexteEssai &contexte);
void poserDomaineJournal(ContexteEssai &contexte);
void poserDomaineMouvements(ContexteEssai &contexte);
void poserDomaineLieux(ContexteEssai &contexte);
void poserDomaineLieuxEcriture(ContexteEssai &contexte);
void poserDomaineRegistre(ContexteEssai &contexte);
void poserDomaineSaisieBiens(ContexteEssai &contexte);
void poserDomaineImportRegistre(ContexteEssai &contexte);
void poserDomaineReglages(ContexteEssai &contexte);
void poserDomaineTableauDeBord(ContexteEssai &contexte);
void poserDomaineEtiquettes(ContexteEssai &contexte);
void poserDomaineSorties(ContexteEssai &contexte);
