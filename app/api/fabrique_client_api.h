#pragma once

// La fabrique des clients HTTP. Tout code qui a besoin d'un client à lui la prend ici, pour
// que l'application entière (ou un test) puisse recevoir une autre fabrique en un seul point.

#include "api/client_api_http.h"
#include "socle/conteneur.h"

#include <functional>
#include <memory>

using FabriqueClientApi = std::function<std::shared_ptr<ClientApi>(const QString &adresse, OptionsClientApi options)>;

// Construit un ClientApiHttp avec les minuteries du conteneur.
extern const Provider<FabriqueClientApi> fabriqueClientApiProvider;
