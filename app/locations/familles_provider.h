#pragma once

#include "model/lieux.h"
#include "socle/conteneur.h"

#include <QList>

// Les familles du dossier courant, dans l'ordre du serveur.
extern const ProviderAsync<QList<Famille>> famillesProvider;
