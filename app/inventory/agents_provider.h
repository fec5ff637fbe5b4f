#pragma once

#include "model/inventaire.h"
#include "socle/conteneur.h"

#include <QList>

// Les personnes du dossier qui peuvent compter, dans l'ordre du serveur.
extern const ProviderAsync<QList<AgentInventaire>> agentsInventaireProvider;
// L'année des valeurs initiales d'une nouvelle campagne : lue une fois sur l'horloge, gardée
// ensuite tant que l'application tourne.
extern const Provider<int> anneeNouvelleCampagneProvider;
