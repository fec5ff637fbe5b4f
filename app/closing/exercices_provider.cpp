/*
 * Reads two lists of years for the open dossier from the closing API: those it already has and
 * those that may be opened. Both providers take the dossier and the client through ref before
 * awaiting their request. They differ in lifetime, since only the second opts out of being kept
 * alive.
 */
#include "closing/exercices_provider.h"

#include "api/api_cloture.h"
#include "api/session_providers.h"

const ProviderAsync<QList<Exercice>> exercicesProvider{[](Ref &ref) -> QCoro::Task<QList<Exercice>> {
                                                           const DossierAutorisePtr dossier =
                                                               surveillerDossierOuvert(ref);
                                                           const std::shared_ptr<ApiCloture> client =
                                                               apiCloture(ref.surveiller(clientApiProvider));
                                                           co_return co_await client->listerExercices(dossier->id);
                                                       },
                                                       OptionsProvider{.nom = "exercicesProvider"}};

// With garderEnVie at false the list is dropped once nothing uses it, so a reopened dialog asks
// the server again instead of showing years that may have been opened since.
const ProviderAsync<QList<ExerciceOuvrable>> exercicesOuvrablesProvider{
    [](Ref &ref) -> QCoro::Task<QList<ExerciceOuvrable>> {
        const DossierAutorisePtr dossier = surveillerDossierOuvert(ref);
        const std::shared_ptr<ApiCloture> client = apiCloture(ref.surveiller(clientApiProvider));
        co_return co_await client->listerExercicesOuvrables(dossier->id);
    },
    OptionsProvider{.garderEnVie = false, .nom = "exercicesOuvrablesProvider"}};
