// Règles du conteneur :
// - un état est calculé à la première lecture ;
// - un changement marque les dépendants ; leur recalcul et les notifications se font
//   au tour suivant de la boucle d'événements, en une passe : deux écritures de suite
//   font un seul recalcul, et un écouteur ne voit jamais un état à moitié mis à jour ;
// - un dépendant n'est prévenu que si la valeur a vraiment changé (==, ou identité pour
//   les pointeurs partagés) ;
// - chaque calcul asynchrone porte une génération : une réponse dépassée est ignorée ;
// - aucun échec n'est relancé tout seul : il reste jusqu'à une invalidation ;
// - un état non gardé en vie est libéré dès que plus rien ne le surveille ni ne l'écoute.

#include "socle/conteneur.h"

#include <QCoreApplication>
#include <QTimer>

#include <algorithm>

namespace detail {

NoeudBase::~NoeudBase() = default;

void NoeudBase::reveillerAttentes(bool detruit)
{
    auto attentes = std::move(attentes_);
    attentes_.clear();
    for (auto &reveil : attentes)
        reveil(detruit);
}

void AttenteNoeud::await_suspend(std::coroutine_handle<> h)
{
    noeud->attentes_.push_back([this, h](bool estDetruit) {
        detruit = estDetruit;
        QTimer::singleShot(0, QCoreApplication::instance(), [h] { h.resume(); });
    });
}

} // namespace detail

// ---------------------------------------------------------------------------------------

Ref::Ref(Conteneur &conteneur, detail::NoeudBase *noeud, std::uint64_t generation)
    : conteneur_(&conteneur), vieConteneur_(conteneur.jetonVie()), noeud_(noeud), generation_(generation)
{
}

Conteneur &Ref::vivant() const
{
    if (vieConteneur_.expired())
        throw ErreurAnnulation();
    return *conteneur_;
}

detail::NoeudBase *Ref::noeudActif() const
{
    if (vieConteneur_.expired() || !noeud_ || noeud_->generation_ != generation_)
        return nullptr;
    return noeud_;
}

bool Ref::estActif() const
{
    return noeudActif() != nullptr;
}

Conteneur &Ref::conteneur()
{
    return vivant();
}

void Ref::invalider(const DefinitionProvider &provider)
{
    vivant().invalider(provider);
}

void Ref::invalider(const FamilleBase &famille)
{
    vivant().invalider(famille);
}

void Ref::invaliderSoi()
{
    if (auto *moi = noeudActif())
        conteneur_->invalider(moi->definition_);
}

void Ref::quandLibere(std::function<void()> rappel)
{
    if (auto *moi = noeudActif())
        moi->aLiberation_.push_back(std::move(rappel));
}

// ---------------------------------------------------------------------------------------

Conteneur::Conteneur(std::vector<Surcharge> surcharges)
{
    for (auto &s : surcharges)
        surcharges_[s.cible] = std::move(s);
}

Conteneur::~Conteneur()
{
    enDestruction_ = true;
    vie_.reset();
    // Dans l'ordre inverse de création : un provider part avant ceux qu'il a lus.
    for (auto it = ordreCreation_.rbegin(); it != ordreCreation_.rend(); ++it) {
        auto trouve = noeuds_.find(*it);
        if (trouve == noeuds_.end())
            continue;
        auto &n = *trouve->second;
        n.vie_.reset();
        for (auto &rappel : n.aLiberation_)
            rappel();
        n.aLiberation_.clear();
        n.reveillerAttentes(true);
    }
    std::vector<std::unique_ptr<detail::NoeudBase>> aDetruire;
    for (auto it = ordreCreation_.rbegin(); it != ordreCreation_.rend(); ++it) {
        auto trouve = noeuds_.find(*it);
        if (trouve != noeuds_.end()) {
            aDetruire.push_back(std::move(trouve->second));
            noeuds_.erase(trouve);
        }
    }
    aDetruire.clear();
}

detail::NoeudBase *Conteneur::trouver(const DefinitionProvider &provider) const
{
    auto it = noeuds_.find(&provider);
    return it == noeuds_.end() ? nullptr : it->second.get();
}

bool Conteneur::existe(const DefinitionProvider &provider) const
{
    return trouver(provider) != nullptr;
}

detail::NoeudBase &Conteneur::creer(const DefinitionProvider &provider,
                                    const std::function<std::unique_ptr<detail::NoeudBase>()> &fabriqueParDefaut)
{
    std::unique_ptr<detail::NoeudBase> n;
    auto surcharge = surcharges_.find(&provider);
    if (surcharge != surcharges_.end())
        n = surcharge->second.fabrique(*this);
    else
        n = fabriqueParDefaut();
    auto *brut = n.get();
    noeuds_.emplace(&provider, std::move(n));
    ordreCreation_.erase(std::remove(ordreCreation_.begin(), ordreCreation_.end(), &provider), ordreCreation_.end());
    ordreCreation_.push_back(&provider);
    return *brut;
}

void Conteneur::assurerCalcule(detail::NoeudBase &n)
{
    if (n.initialise_ && !n.sale_)
        return;
    if (n.enCalcul_)
        throw std::logic_error("dépendance circulaire entre providers");
    n.sale_ = false;
    sales_.erase(std::remove(sales_.begin(), sales_.end(), &n), sales_.end());
    const bool premier = !n.initialise_;
    n.initialise_ = true;
    delier(n);
    // Le premier calcul ne prévient personne : qui le lit reçoit déjà la valeur.
    n.enCalcul_ = true;
    n.premierCalcul_ = premier;
    try {
        n.calculer();
    } catch (...) {
        n.enCalcul_ = n.premierCalcul_ = false;
        // Un calcul qui a levé n'a rien posé : l'erreur va au lecteur, et le prochain lecteur
        // refait le calcul (un premier calcul manqué laisserait sinon un nœud sans état).
        if (premier)
            n.initialise_ = false;
        else
            n.sale_ = true;
        throw;
    }
    n.enCalcul_ = n.premierCalcul_ = false;
    if (premier && !n.surveille())
        verifierLiberation(n);
}

void Conteneur::delier(detail::NoeudBase &n)
{
    for (auto *dep : n.dependances_) {
        auto &liens = dep->dependants_;
        liens.erase(std::remove_if(liens.begin(), liens.end(), [&n](const auto &l) { return l.dependant == &n; }),
                    liens.end());
        if (!dep->surveille())
            verifierLiberation(*dep);
    }
    n.dependances_.clear();
    for (auto [source, id] : n.ecoutesInternes_)
        retirerEcouteur(source, id);
    n.ecoutesInternes_.clear();
    n.profondeur_ = 0;
}

void Conteneur::lier(detail::NoeudBase &dependance, detail::NoeudBase &dependant, std::function<bool()> aChange)
{
    if (&dependance == &dependant)
        throw std::logic_error("un provider ne peut pas se surveiller lui-même");
    auto &liens = dependance.dependants_;
    auto existant = std::find_if(liens.begin(), liens.end(), [&](const auto &l) { return l.dependant == &dependant; });
    if (existant != liens.end()) {
        // Une surveillance complète l'emporte sur une sélection.
        if (!aChange)
            existant->aChange = {};
    } else {
        liens.push_back({&dependant, std::move(aChange)});
        dependant.dependances_.push_back(&dependance);
    }
    dependant.profondeur_ = std::max(dependant.profondeur_, dependance.profondeur_ + 1);
}

int Conteneur::ajouterEcouteur(detail::NoeudBase &n, std::function<void()> rappel)
{
    const int id = prochainEcouteur_++;
    n.ecouteurs_.emplace(id, std::move(rappel));
    return id;
}

void Conteneur::retirerEcouteur(detail::NoeudBase *n, int identifiant)
{
    if (enDestruction_ || !n)
        return;
    // Le nœud a pu être libéré entre-temps.
    bool present = false;
    for (auto &[def, noeud] : noeuds_)
        if (noeud.get() == n) {
            present = true;
            break;
        }
    if (!present)
        return;
    n->ecouteurs_.erase(identifiant);
    if (!n->surveille())
        verifierLiberation(*n);
}

void Conteneur::retirerEcoute(const DefinitionProvider &provider, int identifiant)
{
    retirerEcouteur(trouver(provider), identifiant);
}

void Conteneur::signalerChangement(detail::NoeudBase &n)
{
    if (enDestruction_ || n.premierCalcul_)
        return;
    if (std::find(changes_.begin(), changes_.end(), &n) == changes_.end())
        changes_.push_back(&n);
    auto liens = n.dependants_;
    for (auto &lien : liens)
        if (!lien.aChange || lien.aChange())
            marquerSale(*lien.dependant);
    planifier();
}

void Conteneur::marquerSale(detail::NoeudBase &n)
{
    if (enDestruction_)
        return;
    if (!n.sale_) {
        n.sale_ = true;
        sales_.push_back(&n);
    }
    planifier();
}

void Conteneur::invalider(const DefinitionProvider &provider)
{
    if (espionInvalidation)
        espionInvalidation(provider);
    if (auto *n = trouver(provider); n && n->initialise_)
        marquerSale(*n);
}

void Conteneur::invalider(const FamilleBase &famille)
{
    std::vector<detail::NoeudBase *> membres;
    for (const auto *def : ordreCreation_)
        if (def->famille() == &famille)
            membres.push_back(noeuds_.at(def).get());
    for (auto *n : membres)
        invalider(n->definition_);
}

void Conteneur::verifierLiberation(detail::NoeudBase &n)
{
    if (n.definition_.options().garderEnVie || enDestruction_)
        return;
    if (std::find(aVerifier_.begin(), aVerifier_.end(), &n) == aVerifier_.end())
        aVerifier_.push_back(&n);
    planifier();
}

void Conteneur::planifier()
{
    if (planifie_ || enDestruction_)
        return;
    planifie_ = true;
    std::weak_ptr<int> vie = vie_;
    QTimer::singleShot(0, QCoreApplication::instance(), [this, vie] {
        if (!vie.expired())
            vider();
    });
}

void Conteneur::traiterEnAttente()
{
    vider();
}

void Conteneur::vider()
{
    planifie_ = false;
    if (enVidage_)
        return;
    enVidage_ = true;
    for (int tour = 0; tour < 1000 && (!sales_.empty() || !changes_.empty() || !aVerifier_.empty()); ++tour) {
        // 1. Recalculer, du moins profond au plus profond : un nœud n'est calculé qu'une fois
        //    après toutes ses dépendances.
        while (!sales_.empty()) {
            auto it = std::min_element(sales_.begin(), sales_.end(),
                                       [](auto *a, auto *b) { return a->profondeur_ < b->profondeur_; });
            auto *n = *it;
            sales_.erase(it);
            if (!n->sale_)
                continue;
            if (!n->surveille()) {
                // Personne ne regarde : recalcul paresseux à la prochaine lecture.
                continue;
            }
            try {
                assurerCalcule(*n);
            } catch (...) {
                // L'échec est gardé dans l'état du nœud ; rien ne s'échappe de la boucle.
            }
        }
        // 2. Prévenir les écouteurs des nœuds changés.
        auto changes = std::move(changes_);
        changes_.clear();
        for (auto *n : changes) {
            if (!trouver(n->definition_))
                continue;
            std::vector<int> ids;
            for (auto &[id, rappel] : n->ecouteurs_)
                ids.push_back(id);
            for (int id : ids) {
                auto it = n->ecouteurs_.find(id);
                if (it == n->ecouteurs_.end())
                    continue;
                auto rappel = it->second;
                rappel();
                if (!trouver(n->definition_))
                    break;
            }
        }
        // 3. Libérer ce que plus rien ne regarde.
        auto aVerifier = std::move(aVerifier_);
        aVerifier_.clear();
        for (auto *n : aVerifier)
            if (trouver(n->definition_) == n && !n->surveille())
                liberer(*n);
    }
    enVidage_ = false;
    if (!sales_.empty() || !changes_.empty() || !aVerifier_.empty())
        planifier();
}

void Conteneur::liberer(detail::NoeudBase &n)
{
    auto it = noeuds_.find(&n.definition_);
    if (it == noeuds_.end() || it->second.get() != &n)
        return;
    std::unique_ptr<detail::NoeudBase> garde = std::move(it->second);
    noeuds_.erase(it);
    ordreCreation_.erase(std::remove(ordreCreation_.begin(), ordreCreation_.end(), &n.definition_),
                         ordreCreation_.end());
    sales_.erase(std::remove(sales_.begin(), sales_.end(), &n), sales_.end());
    changes_.erase(std::remove(changes_.begin(), changes_.end(), &n), changes_.end());
    aVerifier_.erase(std::remove(aVerifier_.begin(), aVerifier_.end(), &n), aVerifier_.end());
    n.vie_.reset();
    for (auto &rappel : n.aLiberation_)
        rappel();
    n.aLiberation_.clear();
    n.reveillerAttentes(true);
    delier(n);
    // Les dépendants éventuels restants perdent leur lien.
    for (auto &lien : n.dependants_) {
        auto &deps = lien.dependant->dependances_;
        deps.erase(std::remove(deps.begin(), deps.end(), &n), deps.end());
    }
}
