#include "api/fabrique_client_api.h"

#include "socle/temps.h"

const Provider<FabriqueClientApi> fabriqueClientApiProvider{[](Ref &ref) -> FabriqueClientApi {
    std::shared_ptr<FabriqueMinuteries> minuteries = ref.lire(fabriqueMinuteriesProvider);
    return [minuteries](const QString &adresse, OptionsClientApi options) -> std::shared_ptr<ClientApi> {
        return std::make_shared<ClientApiHttp>(adresse, std::move(options), minuteries);
    };
}};
