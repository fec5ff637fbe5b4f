/*
 * Feeds the movement history by a chain of providers: the asynchronous page read watches the open
 * dossier, the API client, the filter and the page number, so a change in one of them triggers a
 * fresh read.
 */
#include "locations/historique_mouvements.h"

#include "api/api_lieux.h"
#include "api/session_providers.h"

FiltreMouvements NotificateurFiltreMouvements::construire()
{
    surveillerIdDossier(ref());
    return FiltreMouvements{};
}

void NotificateurFiltreMouvements::changerFiltreMouvements(FiltreMouvements filtre)
{
    if (filtre == etat())
        return;
    definirEtat(std::move(filtre));
    // A page number only makes sense for the filter it was reached with: page 4 of a long list may
    // not exist once the filter narrows it.
    ref().conteneur().notificateur(numeroPageMouvementsProvider).definirPage(1);
}

const ProviderNotifier<NotificateurFiltreMouvements> filtreMouvementsProvider{
    OptionsProvider{.nom = "filtreMouvementsProvider"}};

const ProviderNotifier<NumeroPage> numeroPageMouvementsProvider{OptionsProvider{.nom = "numeroPageMouvementsProvider"}};

const ProviderAsync<PageMouvements> historiqueMouvementsProvider{
    [](Ref &ref) -> QCoro::Task<PageMouvements> {
        const std::shared_ptr<ApiLieux> client = apiLieux(ref.surveiller(clientApiProvider));
        const DossierAutorisePtr dossier = surveillerDossierOuvert(ref);
        const FiltreMouvements filtre = ref.surveiller(filtreMouvementsProvider);
        const qint64 page = ref.surveiller(numeroPageMouvementsProvider);
        co_return co_await client->listerMouvements(dossier->id, filtre, page);
    },
    OptionsProvider{.nom = "historiqueMouvementsProvider"}};
