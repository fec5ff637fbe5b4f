/*
 * Defines the asynchronous reading of a dossier's settings: it obtains the open dossier's id and
 * the API client, then awaits the request for that id.
 */
#include "closing/reglages_provider.h"

#include "api/api_cloture.h"
#include "api/numero_page.h"
#include "api/session_providers.h"

const ProviderAsync<ReglagesDossier> reglagesDossierProvider{[](Ref &ref) -> QCoro::Task<ReglagesDossier> {
                                                                 const qint64 dossier = surveillerIdDossierOuvert(ref);
                                                                 // Kept in the coroutine frame, this shared pointer
                                                                 // holds the client alive until the request
                                                                 // completes.
                                                                 const std::shared_ptr<ApiCloture> client =
                                                                     apiCloture(ref.surveiller(clientApiProvider));
                                                                 co_return co_await client->lireReglages(dossier);
                                                             },
                                                             OptionsProvider{.nom = "reglagesDossierProvider"}};
