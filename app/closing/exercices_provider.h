#pragma once

#include "model/exercice.h"
#include "socle/conteneur.h"

#include <QList>

// Les exercices du dossier courant, dans l'ordre du serveur (du plus ancien au plus récent).
extern const ProviderAsync<QList<Exercice>> exercicesProvider;

// Les exercices que le serveur propose d'ouvrir en premier ; lus à chaque ouverture du
// dialogue qui les montre (rien ne les garde ensuite).
extern const ProviderAsync<QList<ExerciceOuvrable>> exercicesOuvrablesProvider;
