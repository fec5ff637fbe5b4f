/*
 * Loads the dashboard of the open file through the API client; it watches both the file and the
 * client, so a change in either makes it run again.
 */
#include "model/tableau_de_bord_provider.h"

#include "api/client_api.h"
#include "api/session_providers.h"

const ProviderAsync<TableauDeBord> tableauDeBordProvider{[](Ref &ref) -> QCoro::Task<TableauDeBord> {
                                                             const DossierAutorisePtr dossier =
                                                                 surveillerDossierOuvert(ref);
                                                             const std::shared_ptr<ClientApi> client =
                                                                 ref.surveiller(clientApiProvider);
                                                             // ref is not used past this suspension; the local
                                                             // shared_ptr keeps the client alive.
                                                             co_return co_await client->lireTableauDeBord(dossier->id);
                                                         },
                                                         OptionsProvider{.nom = "tableauDeBordProvider"}};
