#include "locations/lieux_provider.h"

#include "api/client_api.h"
#include "api/session_providers.h"

namespace {

QCoro::Task<IndexLieux> lireIndex(std::shared_ptr<ClientApi> client, qint64 dossier)
{
    QList<Lieu> lieux = co_await client->listerLieux(dossier);
    co_return IndexLieux(std::move(lieux));
}

} // namespace

const ProviderAsync<IndexLieux> lieuxProvider{[](Ref &ref) -> QCoro::Task<IndexLieux> {
                                                  const DossierAutorisePtr dossier = surveillerDossierOuvert(ref);
                                                  const std::shared_ptr<ClientApi> client =
                                                      ref.surveiller(clientApiProvider);
                                                  co_return co_await lireIndex(client, dossier->id);
                                              },
                                              OptionsProvider{.nom = "lieuxProvider"}};
