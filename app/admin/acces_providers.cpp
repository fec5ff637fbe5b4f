/*
 * Declares the two server reads and the tab state as shared providers. Each read takes its inputs
 * through ref before its single co_await, then returns the list as the client delivers it.
 */
#include "admin/acces_providers.h"

#include "api/api_administration.h"
#include "api/numero_page.h"
#include "api/session_providers.h"

const ProviderAsync<QList<AccesDossier>> accesDossierProvider{
    [](Ref &ref) -> QCoro::Task<QList<AccesDossier>> {
        // The dossier is watched as well as the client, because the list depends on both.
        const qint64 dossier = surveillerIdDossier(ref);
        const std::shared_ptr<ApiAdministration> client = apiAdministration(ref.surveiller(clientApiProvider));
        co_return co_await client->listerAcces(dossier);
    },
    OptionsProvider{.nom = "accesDossierProvider"}};

const ProviderAsync<QList<AppareilTerrain>> appareilsProvider{
    [](Ref &ref) -> QCoro::Task<QList<AppareilTerrain>> {
        const std::shared_ptr<ApiAdministration> client = apiAdministration(ref.surveiller(clientApiProvider));
        co_return co_await client->listerAppareils();
    },
    OptionsProvider{.nom = "appareilsProvider"}};

const ProviderNotifier<NotificateurOngletAppareils> ongletAppareilsProvider{
    OptionsProvider{.garderEnVie = false, .nom = "ongletAppareilsProvider"}};
