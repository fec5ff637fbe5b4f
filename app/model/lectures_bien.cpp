/*
 * Reads one asset and its related data from the server, with a separate read per asset id. Each
 * provider body watches the open dossier and the API client, then awaits one client call, so a
 * change of either leads to a new read. The two lists of assets go through the register listing
 * with filters that differ in a single field. Once a change is accepted, rafraichirBien marks
 * these reads as stale, together with the register page and the statistics.
 */
#include "model/lectures_bien.h"

#include "api/client_api.h"
#include "api/session_providers.h"
#include "model/page_registre.h"

namespace {

constexpr OptionsProvider nonGardee{.garderEnVie = false};

// Le filtre des listes d'un bien : aucun statut, pour voir brouillons et sortis aussi.
FiltreRegistre filtreListeBien()
{
    FiltreRegistre filtre;
    filtre.statut = std::nullopt;
    return filtre;
}

// Client and filter are taken by value: the coroutine frame then owns them while the request is
// suspended.
QCoro::Task<QList<Bien>> premierePage(std::shared_ptr<ClientApi> client, qint64 dossier, FiltreRegistre filtre)
{
    const PageBiens page = co_await client->listerBiens(dossier, std::move(filtre), 1);
    co_return page.data;
}

} // namespace

const ProviderFamille<qint64, ProviderAsync<Bien>> bienProvider{
    [](Ref &ref, qint64 bien) -> QCoro::Task<Bien> {
        // Both dependencies are registered before the first suspension, and the local shared
        // pointer keeps the client alive until the answer arrives.
        const DossierAutorisePtr dossier = surveillerDossierOuvert(ref);
        const std::shared_ptr<ClientApi> client = ref.surveiller(clientApiProvider);
        co_return co_await client->lireBien(dossier->id, bien);
    },
    nonGardee};

const ProviderFamille<qint64, ProviderAsync<EcheancierAmortissement>> planBienProvider{
    [](Ref &ref, qint64 bien) -> QCoro::Task<EcheancierAmortissement> {
        const DossierAutorisePtr dossier = surveillerDossierOuvert(ref);
        const std::shared_ptr<ClientApi> client = ref.surveiller(clientApiProvider);
        co_return co_await client->lirePlanAmortissement(dossier->id, bien);
    },
    nonGardee};

const ProviderFamille<qint64, ProviderAsync<QList<Bien>>> composantsBienProvider{
    [](Ref &ref, qint64 bien) -> QCoro::Task<QList<Bien>> {
        const DossierAutorisePtr dossier = surveillerDossierOuvert(ref);
        const std::shared_ptr<ClientApi> client = ref.surveiller(clientApiProvider);
        FiltreRegistre filtre = filtreListeBien();
        filtre.parent = bien;
        co_return co_await premierePage(client, dossier->id, std::move(filtre));
    },
    nonGardee};

const ProviderFamille<qint64, ProviderAsync<QList<Bien>>> elementsEnsembleProvider{
    [](Ref &ref, qint64 bien) -> QCoro::Task<QList<Bien>> {
        const DossierAutorisePtr dossier = surveillerDossierOuvert(ref);
        const std::shared_ptr<ClientApi> client = ref.surveiller(clientApiProvider);
        FiltreRegistre filtre = filtreListeBien();
        filtre.ensemble = bien;
        co_return co_await premierePage(client, dossier->id, std::move(filtre));
    },
    nonGardee};

const ProviderFamille<qint64, ProviderAsync<QList<LigneJournal>>> historiqueBienProvider{
    [](Ref &ref, qint64 bien) -> QCoro::Task<QList<LigneJournal>> {
        const DossierAutorisePtr dossier = surveillerDossierOuvert(ref);
        const std::shared_ptr<ClientApi> client = ref.surveiller(clientApiProvider);
        co_return co_await client->listerJournalBien(dossier->id, bien);
    },
    nonGardee};

void rafraichirBien(Conteneur &conteneur, qint64 bien, std::optional<qint64> parentId)
{
    // For asset 12 with parent 7, ids is [12, 7] and the five reads of both are invalidated, since
    // the parent's component list shows the asset too. Without a parent the loop runs once.
    QList<qint64> ids{bien};
    if (parentId)
        ids.append(*parentId);
    for (const qint64 id : ids) {
        conteneur.invalider(bienProvider(id));
        conteneur.invalider(planBienProvider(id));
        conteneur.invalider(composantsBienProvider(id));
        conteneur.invalider(elementsEnsembleProvider(id));
        conteneur.invalider(historiqueBienProvider(id));
    }
    // These two are not keyed by asset, so one invalidation outside the loop is enough.
    conteneur.invalider(pageRegistreProvider);
    conteneur.invalider(statistiquesBiensProvider);
}
