#include "closing/etats_exercice_providers.h"

#include "api/client_api.h"
#include "api/session_providers.h"

const ProviderFamille<CleTableauAmortissements, ProviderAsync<TableauAmortissement>> tableauAmortissementsProvider{
    [](Ref &ref, CleTableauAmortissements cle) -> QCoro::Task<TableauAmortissement> {
        const DossierAutorisePtr dossier = surveillerDossierOuvert(ref);
        const std::shared_ptr<ClientApi> client = ref.surveiller(clientApiProvider);
        co_return co_await client->lireTableauAmortissement(dossier->id, cle.second, cle.first);
    },
    OptionsProvider{.nom = "tableauAmortissementsProvider"}};

const ProviderFamille<CleEcritures, ProviderAsync<EcrituresExercice>> ecrituresProvider{
    [](Ref &ref, CleEcritures cle) -> QCoro::Task<EcrituresExercice> {
        const DossierAutorisePtr dossier = surveillerDossierOuvert(ref);
        const std::shared_ptr<ClientApi> client = ref.surveiller(clientApiProvider);
        co_return co_await client->lireEcritures(dossier->id, cle.second, cle.first);
    },
    OptionsProvider{.nom = "ecrituresProvider"}};
