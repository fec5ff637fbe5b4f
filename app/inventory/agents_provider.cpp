/*
 * Supplies the agents of the open folder, fetched through the inventory API, and the year offered
 * for a new campaign, taken from the application clock.
 */
#include "inventory/agents_provider.h"

#include "api/api_inventaire.h"
#include "api/session_providers.h"
#include "socle/temps.h"

const ProviderAsync<QList<AgentInventaire>> agentsInventaireProvider{
    [](Ref &ref) -> QCoro::Task<QList<AgentInventaire>> {
        const DossierAutorisePtr dossier = surveillerDossierOuvert(ref);
        // The client is watched, whereas the clock below is only read.
        const std::shared_ptr<ApiInventaire> client = apiInventaire(ref.surveiller(clientApiProvider));
        co_return co_await client->listerAgents(dossier->id);
    },
    OptionsProvider{.nom = "agentsInventaireProvider"}};

const Provider<int> anneeNouvelleCampagneProvider{
    [](Ref &ref) -> int { return ref.lire(horlogeProvider)->aujourdhui().year(); },
    OptionsProvider{.nom = "anneeNouvelleCampagneProvider"}};
