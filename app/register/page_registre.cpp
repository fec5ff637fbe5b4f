/*
 * Two asynchronous providers fetch, for the open dossier, one filtered page of assets and the
 * asset statistics. Each gets its dossier and API client through ref, then awaits a single client
 * call.
 */
#include "register/page_registre.h"

#include "api/client_api.h"
#include "api/session_providers.h"
#include "register/filtre_registre.h"

const ProviderAsync<PageBiens> pageRegistreProvider{
    [](Ref &ref) -> QCoro::Task<PageBiens> {
        const DossierAutorisePtr dossier = surveillerDossierOuvert(ref);
        // Filter and page number are watched here, before the request, so a change to either makes
        // the provider load again; the statistics below depend on neither.
        const FiltreRegistre filtre = ref.surveiller(filtreRegistreProvider);
        const qint64 page = ref.surveiller(numeroPageRegistreProvider);
        const std::shared_ptr<ClientApi> client = ref.surveiller(clientApiProvider);
        co_return co_await client->listerBiens(dossier->id, filtre, page);
    },
    OptionsProvider{.garderEnVie = false, .nom = "pageRegistreProvider"}};

const ProviderAsync<StatistiquesBiens> statistiquesBiensProvider{
    [](Ref &ref) -> QCoro::Task<StatistiquesBiens> {
        const DossierAutorisePtr dossier = surveillerDossierOuvert(ref);
        const std::shared_ptr<ClientApi> client = ref.surveiller(clientApiProvider);
        co_return co_await client->lireStatistiquesBiens(dossier->id);
    },
    OptionsProvider{.garderEnVie = false, .nom = "statistiquesBiensProvider"}};
