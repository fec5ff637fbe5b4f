#pragma once

// Les tâches lancées par lancer() et pas encore finies : les bancs d'essai attendent qu'elles
// finissent avant de détruire le conteneur qu'elles utilisent.
int tachesEnCours();
