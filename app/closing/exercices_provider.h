#pragma once

#include "model/exercice.h"
#include "socle/conteneur.h"

#include <QList>

// Les exercices du dossier courant, dans l'ordre du serveur (du plus ancien au plus récent).
extern const ProviderAsync<QList<Exercice>> exercicesProvider;
