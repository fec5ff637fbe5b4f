/*
 * Declares the cached reads behind the place screens and choices, plus the function that makes
 * them stale. Each read watches the open dossier and the API client before it awaits the server,
 * so a change of either one starts it again. Both place lists go through one helper that wraps the
 * server's answer in an index, and differ only in the two flags they pass.
 */
#include "locations/lieux_provider.h"

#include "api/api_biens.h"
#include "api/api_lieux.h"
#include "api/session_providers.h"
#include "model/filtres.h"

namespace {

// The client is taken by value, so the coroutine shares its ownership and it stays alive while the
// request is suspended.
QCoro::Task<IndexLieux> lireIndex(std::shared_ptr<ApiLieux> client, qint64 dossier, bool inactifs, bool avecBiens)
{
    QList<Lieu> lieux = co_await client->listerLieux(dossier, inactifs, avecBiens);
    co_return IndexLieux(std::move(lieux));
}

} // namespace

const ProviderAsync<IndexLieux> lieuxProvider{[](Ref &ref) -> QCoro::Task<IndexLieux> {
                                                  const DossierAutorisePtr dossier = surveillerDossierOuvert(ref);
                                                  const std::shared_ptr<ApiLieux> client =
                                                      apiLieux(ref.surveiller(clientApiProvider));
                                                  // The flags ask for no closed places and no asset
                                                  // counts.
                                                  co_return co_await lireIndex(client, dossier->id, false, false);
                                              },
                                              OptionsProvider{.nom = "lieuxProvider"}};

const ProviderNotifier<BasculeLieuxFermes> lieuxFermesProvider{OptionsProvider{.nom = "lieuxFermesProvider"}};

const ProviderAsync<IndexLieux> tousLieuxProvider{[](Ref &ref) -> QCoro::Task<IndexLieux> {
                                                      const DossierAutorisePtr dossier = surveillerDossierOuvert(ref);
                                                      const std::shared_ptr<ApiLieux> client =
                                                          apiLieux(ref.surveiller(clientApiProvider));
                                                      // Watching the toggle, rather than reading it once,
                                                      // is what makes a click on it reload this list. Here
                                                      // the counts are requested as well, since subtree
                                                      // totals are summed from them.
                                                      const bool fermes = ref.surveiller(lieuxFermesProvider);
                                                      co_return co_await lireIndex(client, dossier->id, fermes, true);
                                                  },
                                                  OptionsProvider{.nom = "tousLieuxProvider"}};

const ProviderFamille<qint64, ProviderAsync<PageBiens>> biensDuLieuProvider{
    [](Ref &ref, qint64 lieu) -> QCoro::Task<PageBiens> {
        const DossierAutorisePtr dossier = surveillerDossierOuvert(ref);
        const std::shared_ptr<ApiBiens> client = apiBiens(ref.surveiller(clientApiProvider));
        // A fresh filter is built for each place id, and the page is fixed at 1.
        FiltreRegistre filtre;
        filtre.statut = QStringLiteral("presents");
        filtre.lieu = lieu;
        co_return co_await client->listerBiens(dossier->id, std::move(filtre), 1);
    },
    OptionsProvider{.nom = "biensDuLieuProvider"}};

const ProviderAsync<QList<TypeLieu>> typesLieuProvider{[](Ref &ref) -> QCoro::Task<QList<TypeLieu>> {
                                                           const DossierAutorisePtr dossier =
                                                               surveillerDossierOuvert(ref);
                                                           const std::shared_ptr<ApiLieux> client =
                                                               apiLieux(ref.surveiller(clientApiProvider));
                                                           co_return co_await client->listerTypesLieu(dossier->id);
                                                       },
                                                       OptionsProvider{.nom = "typesLieuProvider"}};

// Dropping both lists matters because neither is derived from the other: a renamed place would
// otherwise keep its old name in one of them. The family is invalidated without a key, so the
// caller need not know which places were opened. Place types and the closed-places toggle are left
// as they are.
void rafraichirLieux(Conteneur &conteneur)
{
    conteneur.invalider(tousLieuxProvider);
    conteneur.invalider(lieuxProvider);
    conteneur.invalider(biensDuLieuProvider);
}

void rafraichirLieux(Ref &ref)
{
    ref.invalider(tousLieuxProvider);
    ref.invalider(lieuxProvider);
    ref.invalider(biensDuLieuProvider);
}
