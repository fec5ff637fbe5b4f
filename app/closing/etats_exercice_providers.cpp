/*
 * Fetches the year-end figures of the open dossier from the closing API and keeps them in provider
 * families, one entry per key. In each family the coroutine takes the dossier and the API client
 * from ref, then awaits a single request built from the dossier id and the parts of the key. The
 * two functions at the end drop cached entries: one clears whole families after figures have
 * moved, the other only the entries of one year.
 */
#include "closing/etats_exercice_providers.h"

#include "api/api_cloture.h"
#include "api/session_providers.h"
#include "model/page_registre.h"

// The key holds the date first and the year second, while the request takes the year before the
// date, hence second then first. A key {nullopt, 7} asks for year 7 with no date.
const ProviderFamille<CleTableauAmortissements, ProviderAsync<TableauAmortissement>> tableauAmortissementsProvider{
    [](Ref &ref, CleTableauAmortissements cle) -> QCoro::Task<TableauAmortissement> {
        const DossierAutorisePtr dossier = surveillerDossierOuvert(ref);
        const std::shared_ptr<ApiCloture> client = apiCloture(ref.surveiller(clientApiProvider));
        co_return co_await client->lireTableauAmortissement(dossier->id, cle.second, cle.first);
    },
    OptionsProvider{.nom = "tableauAmortissementsProvider"}};

const ProviderFamille<CleEcritures, ProviderAsync<EcrituresExercice>> ecrituresProvider{
    [](Ref &ref, CleEcritures cle) -> QCoro::Task<EcrituresExercice> {
        const DossierAutorisePtr dossier = surveillerDossierOuvert(ref);
        const std::shared_ptr<ApiCloture> client = apiCloture(ref.surveiller(clientApiProvider));
        co_return co_await client->lireEcritures(dossier->id, cle.second, cle.first);
    },
    OptionsProvider{.nom = "ecrituresProvider"}};

const ProviderFamille<qint64, ProviderAsync<TotauxDotations>> totauxExerciceProvider{
    [](Ref &ref, qint64 exercice) -> QCoro::Task<TotauxDotations> {
        const DossierAutorisePtr dossier = ref.surveiller(dossierCourantProvider);
        const std::shared_ptr<ApiCloture> client = apiCloture(ref.surveiller(clientApiProvider));
        co_return co_await client->lireTotaux(dossier->id, exercice);
    },
    OptionsProvider{.nom = "totauxExerciceProvider"}};

const ProviderFamille<qint64, ProviderAsync<NotesAnnexes>> notesAnnexesProvider{
    [](Ref &ref, qint64 exercice) -> QCoro::Task<NotesAnnexes> {
        const DossierAutorisePtr dossier = ref.surveiller(dossierCourantProvider);
        const std::shared_ptr<ApiCloture> client = apiCloture(ref.surveiller(clientApiProvider));
        co_return co_await client->lireNotesAnnexes(dossier->id, exercice);
    },
    OptionsProvider{.nom = "notesAnnexesProvider"}};

// Here the year comes first in the key, unlike the two pair keys above. Both halves are qint64, so
// a swapped pair would still compile: {7, 3} means year 7 compared on 3 digits.
const ProviderFamille<CleRapprochement, ProviderAsync<Rapprochement>> rapprochementProvider{
    [](Ref &ref, CleRapprochement cle) -> QCoro::Task<Rapprochement> {
        const DossierAutorisePtr dossier = ref.surveiller(dossierCourantProvider);
        const std::shared_ptr<ApiCloture> client = apiCloture(ref.surveiller(clientApiProvider));
        co_return co_await client->lireRapprochement(dossier->id, cle.first, cle.second);
    },
    OptionsProvider{.nom = "rapprochementProvider"}};

void rafraichirEtatsExercice(Conteneur &conteneur)
{
    conteneur.invalider(totauxExerciceProvider);
    conteneur.invalider(notesAnnexesProvider);
    conteneur.invalider(tableauAmortissementsProvider);
    conteneur.invalider(ecrituresProvider);
    conteneur.invalider(statistiquesBiensProvider);
}

void reessayerEtatsExercice(Conteneur &conteneur, qint64 exercice)
{
    // Calling the family with the year picks a single entry, so the figures of other years stay
    // cached; passing the bare family, as rafraichirEtatsExercice does, covers them too.
    conteneur.invalider(notesAnnexesProvider(exercice));
    conteneur.invalider(totauxExerciceProvider(exercice));
}
