/*
 * Reads the advance payments of the open file for two asynchronous providers that differ in one
 * argument of the same API call. Each watches the open file's id and the API client, then awaits
 * the list.
 */
#include "register/acomptes_providers.h"

#include "api/api_biens.h"
#include "api/numero_page.h"
#include "api/session_providers.h"

const ProviderAsync<QList<Acompte>> acomptesProvider{[](Ref &ref) -> QCoro::Task<QList<Acompte>> {
                                                         const qint64 dossier = surveillerIdDossierOuvert(ref);
                                                         const std::shared_ptr<ApiBiens> client =
                                                             apiBiens(ref.surveiller(clientApiProvider));
                                                         // The local shared_ptr holds the API object until
                                                         // the reply arrives.
                                                         co_return co_await client->listerAcomptes(dossier);
                                                     },
                                                     OptionsProvider{.garderEnVie = false, .nom = "acomptesProvider"}};

const ProviderAsync<QList<Acompte>> acomptesLibresProvider{
    [](Ref &ref) -> QCoro::Task<QList<Acompte>> {
        const qint64 dossier = surveillerIdDossierOuvert(ref);
        const std::shared_ptr<ApiBiens> client = apiBiens(ref.surveiller(clientApiProvider));
        // The extra true is what narrows the list to the advances not yet charged.
        co_return co_await client->listerAcomptes(dossier, true);
    },
    OptionsProvider{.garderEnVie = false, .nom = "acomptesLibresProvider"}};
