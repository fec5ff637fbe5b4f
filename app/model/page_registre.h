#pragma once

#include "model/biens.h"
#include "model/tableau_de_bord.h"
#include "socle/conteneur.h"

// La page du registre pour le filtre et le numéro de page courants. Libérée quand plus
// aucun écran ne la regarde.
extern const ProviderAsync<PageBiens> pageRegistreProvider;
// Les statistiques du registre du dossier courant ; libérées de même.
extern const ProviderAsync<StatistiquesBiens> statistiquesBiensProvider;

// Attend la page du filtre et du numéro courants : celle à portée quand rien n'a changé,
// sinon la prochaine lecture. Lève l'erreur de la lecture.
QCoro::Task<PageBiens> attendrePageRegistre(Conteneur &conteneur);
