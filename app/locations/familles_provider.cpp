#include "locations/familles_provider.h"

#include "api/client_api.h"
#include "api/session_providers.h"

const ProviderAsync<QList<Famille>> famillesProvider{
    [](Ref &ref) -> QCoro::Task<QList<Famille>> {
        // Seul l'id compte : des droits relus ne relisent pas les familles.
        const qint64 dossier =
            ref.selectionner(dossierCourantProvider, [](const DossierAutorisePtr &acces) { return acces->id; });
        const std::shared_ptr<ClientApi> client = ref.surveiller(clientApiProvider);
        co_return co_await client->listerFamilles(dossier);
    },
    OptionsProvider{.nom = "famillesProvider"}};
