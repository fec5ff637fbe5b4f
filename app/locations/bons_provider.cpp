/*
 * Reads the open dossier's slips from the server, current or finished according to the key, once
 * the dossier and the client have been taken from ref.
 */
#include "locations/bons_provider.h"

#include "api/api_lieux.h"
#include "api/session_providers.h"

const ProviderFamille<bool, ProviderAsync<QList<BonTransfert>>> bonsProvider{
    [](Ref &ref, bool termines) -> QCoro::Task<QList<BonTransfert>> {
        const DossierAutorisePtr dossier = surveillerDossierOuvert(ref);
        const std::shared_ptr<ApiLieux> client = apiLieux(ref.surveiller(clientApiProvider));
        co_return co_await client->listerTransferts(dossier->id, termines);
    },
    OptionsProvider{.nom = "bonsProvider"}};
