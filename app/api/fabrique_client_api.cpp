/*
 * Provides the function that builds HTTP clients. The timer factory and the clock are read from
 * the container once, then captured, so the clients built share them and they live as long as the
 * function.
 */
#include "api/fabrique_client_api.h"

#include "socle/temps.h"

const Provider<FabriqueClientApi> fabriqueClientApiProvider{[](Ref &ref) -> FabriqueClientApi {
    std::shared_ptr<FabriqueMinuteries> minuteries = ref.lire(fabriqueMinuteriesProvider);
    std::shared_ptr<Horloge> horloge = ref.lire(horlogeProvider);
    return [minuteries, horloge](const QString &adresse, OptionsClientApi options) -> std::shared_ptr<ClientApi> {
        auto client = std::make_shared<ClientApiHttp>(adresse, std::move(options), minuteries);
        // "Maintenant" des opérations qui en ont besoin : l'horloge du conteneur.
        client->horloge = [horloge] { return horloge->maintenant(); };
        return client;
    };
}};
