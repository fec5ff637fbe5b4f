#pragma once

#include "locations/index_lieux.h"
#include "socle/conteneur.h"

// Les lieux ouverts du dossier courant, sans les comptes de biens : tous les choix de lieu.
extern const ProviderAsync<IndexLieux> lieuxProvider;
