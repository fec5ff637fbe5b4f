#pragma once

// Moteur simulé des essais : une simple fenêtre enfant qui note chaque appel dans un journal.
// Réglé par des variables d'environnement, lues à la création du contrôleur :
//   TAVELIN_SIMULATION_JOURNAL     fichier où ajouter aussi le journal (UTF-8, une ligne par appel)
//   TAVELIN_SIMULATION_ECHEC       "moteur" ou "vue" : le contrôleur rendu n'en a pas
//   TAVELIN_SIMULATION_DPI         DPI rendu pour tout moniteur, sinon celui du système
//   TAVELIN_SIMULATION_SANS_IMAGE  "1" : forcer une image n'en produit aucune
//   TAVELIN_SIMULATION_FERMER      "1" : ferme la fenêtre principale après la première image
//   TAVELIN_SIMULATION_INTERCEPTER "message:résultat" : le moteur traite ce message lui-même

#include "moteur.h"

#ifdef __cplusplus
extern "C" {
#endif

// Journal depuis le chargement ou le dernier vidage ; valable jusqu'au prochain appel au moteur.
TAVELIN_MOTEUR_API const char *simulationJournal(void);
TAVELIN_MOTEUR_API void simulationViderJournal(void);
// Gestionnaire du canal publié sous ce nom, nul s'il n'y en a pas.
TAVELIN_MOTEUR_API TavelinGestionnaireCanal simulationGestionnaireCanal(const char *canal);

#ifdef __cplusplus
}
#endif
