/*
 * Loads the register page for the current dossier, filter and page number, along with the
 * dossier's statistics, which depend on neither filter nor page. attendrePageRegistre lets a
 * coroutine wait for that page instead of watching it.
 */
#include "model/page_registre.h"

#include "api/client_api.h"
#include "api/session_providers.h"
#include "model/filtre_registre.h"

const ProviderAsync<PageBiens> pageRegistreProvider{
    [](Ref &ref) -> QCoro::Task<PageBiens> {
        const DossierAutorisePtr dossier = surveillerDossierOuvert(ref);
        const FiltreRegistre filtre = ref.surveiller(filtreRegistreProvider);
        const qint64 page = ref.surveiller(numeroPageRegistreProvider);
        const std::shared_ptr<ClientApi> client = ref.surveiller(clientApiProvider);
        co_return co_await client->listerBiens(dossier->id, filtre, page);
    },
    OptionsProvider{.garderEnVie = false, .nom = "pageRegistreProvider"}};

const ProviderAsync<StatistiquesBiens> statistiquesBiensProvider{
    [](Ref &ref) -> QCoro::Task<StatistiquesBiens> {
        const DossierAutorisePtr dossier = surveillerDossierOuvert(ref);
        const std::shared_ptr<ClientApi> client = ref.surveiller(clientApiProvider);
        co_return co_await client->lireStatistiquesBiens(dossier->id);
    },
    OptionsProvider{.garderEnVie = false, .nom = "statistiquesBiensProvider"}};

QCoro::Task<PageBiens> attendrePageRegistre(Conteneur &conteneur)
{
    Conteneur *c = &conteneur;
    // Container and node may disappear during a suspension; this weak token and the node's own
    // reveal it without keeping either alive.
    const std::weak_ptr<int> vieConteneur = c->jetonVie();
    auto &noeud = c->noeud(pageRegistreProvider);
    // Un filtre tout juste changé rend le nœud sale : la lecture part ici, pas au tour suivant.
    c->assurerCalcule(noeud);
    detail::NoeudBase *brut = &noeud;
    const std::weak_ptr<int> vie = noeud.vie_;
    // A loop, since the node may be reading again by the time this coroutine resumes. The tokens
    // are checked right after each wait, before brut is touched again.
    while (brut->enCours()) {
        detail::AttenteNoeud attente{brut};
        co_await attente;
        if (vie.expired() || vieConteneur.expired())
            throw ErreurAnnulation();
    }
    const EtatAsync<PageBiens> &etat = noeud.etat();
    // Comes before valeur() so that a failed read throws its error instead of returning a page.
    etat.relancerErreur();
    co_return etat.valeur();
}
