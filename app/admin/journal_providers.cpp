/*
 * Links the audit log's filter, page number and content through providers. The content provider
 * watches the other two along with the dossier and the client, so changing one of them is enough
 * to fetch the page again.
 */
#include "admin/journal_providers.h"

#include "api/api_administration.h"
#include "api/session_providers.h"

FiltreJournal NotificateurFiltreJournal::construire()
{
    // Watching the dossier id makes this method run again when it changes, which is what empties
    // the filter.
    surveillerIdDossier(ref());
    return FiltreJournal{};
}

void NotificateurFiltreJournal::appliquerFiltreJournal(FiltreJournal filtre)
{
    // Leaving early for an equal filter also keeps the page: someone on page 7 who reapplies the
    // same filter stays there.
    if (filtre == etat())
        return;
    definirEtat(std::move(filtre));
    ref().conteneur().notificateur(numeroPageJournalProvider).definirPage(1);
}

const ProviderNotifier<NotificateurFiltreJournal> filtreJournalProvider{
    OptionsProvider{.nom = "filtreJournalProvider"}};

const ProviderNotifier<NumeroPage> numeroPageJournalProvider{OptionsProvider{.nom = "numeroPageJournalProvider"}};

const ProviderAsync<PageJournal> pageJournalProvider{
    [](Ref &ref) -> QCoro::Task<PageJournal> {
        const std::shared_ptr<ApiAdministration> client = apiAdministration(ref.surveiller(clientApiProvider));
        const qint64 dossier = surveillerIdDossierOuvert(ref);
        const FiltreJournal filtre = ref.surveiller(filtreJournalProvider);
        const qint64 page = ref.surveiller(numeroPageJournalProvider);
        co_return co_await client->listerJournal(dossier, filtre, page);
    },
    OptionsProvider{.nom = "pageJournalProvider"}};
