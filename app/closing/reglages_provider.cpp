#include "closing/reglages_provider.h"

#include "api/client_api.h"
#include "api/numero_page.h"
#include "api/session_providers.h"

const ProviderAsync<ReglagesDossier> reglagesDossierProvider{[](Ref &ref) -> QCoro::Task<ReglagesDossier> {
                                                                 const qint64 dossier = surveillerIdDossierOuvert(ref);
                                                                 const std::shared_ptr<ClientApi> client =
                                                                     ref.surveiller(clientApiProvider);
                                                                 co_return co_await client->lireReglages(dossier);
                                                             },
                                                             OptionsProvider{.nom = "reglagesDossierProvider"}};
