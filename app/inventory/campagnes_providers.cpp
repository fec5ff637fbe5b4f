/*
 * Exposes campaign data from the inventory API as asynchronous providers, and offers one function
 * to refresh it after a write. The providers follow the same path: watch the open folder, watch
 * the API client, then await a single request. Those keyed by campaign id also pass that id to the
 * server along with the folder's.
 */
#include "inventory/campagnes_providers.h"

#include "api/api_inventaire.h"
#include "api/session_providers.h"

const ProviderAsync<QList<Campagne>> campagnesProvider{[](Ref &ref) -> QCoro::Task<QList<Campagne>> {
                                                           const DossierAutorisePtr dossier =
                                                               surveillerDossierOuvert(ref);
                                                           const std::shared_ptr<ApiInventaire> client =
                                                               apiInventaire(ref.surveiller(clientApiProvider));
                                                           co_return co_await client->listerCampagnes(dossier->id);
                                                       },
                                                       OptionsProvider{.nom = "campagnesProvider"}};

// Each id has its own entry, so one campaign can be invalidated without touching the others.
const ProviderFamille<qint64, ProviderAsync<Campagne>> campagneProvider{
    [](Ref &ref, qint64 campagne) -> QCoro::Task<Campagne> {
        const DossierAutorisePtr dossier = surveillerDossierOuvert(ref);
        const std::shared_ptr<ApiInventaire> client = apiInventaire(ref.surveiller(clientApiProvider));
        co_return co_await client->lireCampagne(dossier->id, campagne);
    },
    OptionsProvider{.nom = "campagneProvider"}};

const ProviderFamille<qint64, ProviderAsync<QList<Ecart>>> ecartsCampagneProvider{
    [](Ref &ref, qint64 campagne) -> QCoro::Task<QList<Ecart>> {
        const DossierAutorisePtr dossier = surveillerDossierOuvert(ref);
        const std::shared_ptr<ApiInventaire> client = apiInventaire(ref.surveiller(clientApiProvider));
        co_return co_await client->listerEcarts(dossier->id, campagne);
    },
    OptionsProvider{.nom = "ecartsCampagneProvider"}};

// An empty optional is a normal result here, distinct from a failed request.
const ProviderFamille<qint64, ProviderAsync<std::optional<ProcesVerbal>>> pvCampagneProvider{
    [](Ref &ref, qint64 campagne) -> QCoro::Task<std::optional<ProcesVerbal>> {
        const DossierAutorisePtr dossier = surveillerDossierOuvert(ref);
        const std::shared_ptr<ApiInventaire> client = apiInventaire(ref.surveiller(clientApiProvider));
        co_return co_await client->lirePv(dossier->id, campagne);
    },
    OptionsProvider{.nom = "pvCampagneProvider"}};

// The only provider here that turns garderEnVie off, so a preview is not kept for the next
// opening.
const ProviderFamille<qint64, ProviderAsync<ApercuProcesVerbal>> apercuPvProvider{
    [](Ref &ref, qint64 campagne) -> QCoro::Task<ApercuProcesVerbal> {
        const DossierAutorisePtr dossier = surveillerDossierOuvert(ref);
        const std::shared_ptr<ApiInventaire> client = apiInventaire(ref.surveiller(clientApiProvider));
        co_return co_await client->lireApercuPv(dossier->id, campagne);
    },
    OptionsProvider{.garderEnVie = false, .nom = "apercuPvProvider"}};

// Marks the entries as stale rather than fetching them itself. The report and its preview are left
// alone, so a write that changes those needs its own invalidation.
void relireCampagne(Conteneur &conteneur, qint64 id)
{
    conteneur.invalider(campagneProvider(id));
    conteneur.invalider(ecartsCampagneProvider(id));
    // The list takes no id and is invalidated whole, since it carries its own copy of the
    // campaign.
    conteneur.invalider(campagnesProvider);
}
