/*
 * Fetches the asset families of the open folder from the API and publishes them as an asynchronous
 * provider.
 */
#include "locations/familles_provider.h"

#include "api/api_lieux.h"
#include "api/numero_page.h"
#include "api/session_providers.h"

const ProviderAsync<QList<Famille>> famillesProvider{[](Ref &ref) -> QCoro::Task<QList<Famille>> {
                                                         // Folder id and client are both obtained through ref
                                                         // before the co_await, so ref is not needed once the
                                                         // request is under way.
                                                         const qint64 dossier = surveillerIdDossierOuvert(ref);
                                                         const std::shared_ptr<ApiLieux> client =
                                                             apiLieux(ref.surveiller(clientApiProvider));
                                                         co_return co_await client->listerFamilles(dossier);
                                                     },
                                                     OptionsProvider{.nom = "famillesProvider"}};
