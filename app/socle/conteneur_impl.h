/*
 * Computes, stores and serves provider state, one node per definition. A read goes through
 * Conteneur::noeud, which finds or builds the node, then assurerCalcule, which runs calculer if
 * needed, then etat(). Calculations receive a Ref, whose reads link the node to its sources, so
 * that a later signalerChangement marks it for recalculation. Asynchronous nodes publish a loading
 * state first and are completed by suivreTache through terminer. The generation number, raised at
 * each calculation, is what separates a current result from an outdated one.
 */
#pragma once

// Mise en œuvre des modèles du conteneur ; n'inclure que par conteneur.h.

// ---------------------------------------------------------------------------------------
// Nœuds

template <class T> class Provider<T>::Noeud : public detail::NoeudBase {
public:
    Noeud(Conteneur &c, const DefinitionProvider &d, Constructeur constructeur)
        : NoeudBase(c, d), constructeur_(std::move(constructeur))
    {
    }

    void calculer() override
    {
        // Raising the generation first makes a Ref from an earlier calculation inactive.
        ++generation_;
        Ref ref(conteneur_, this, generation_);
        try {
            T nouveau = constructeur_(ref);
            // Recovering from an error counts as a change even if the value matches the last one.
            // A type without == compares as different each time, so it signals at each
            // recalculation.
            const bool change = !valeur_ || erreur_ || !detail::egaux(*valeur_, nouveau);
            erreur_ = nullptr;
            if (change) {
                valeur_ = std::move(nouveau);
                conteneur_.signalerChangement(*this);
            }
        } catch (...) {
            // The exception is kept rather than passed on, so assurerCalcule sees a finished
            // calculation. Readers get it from etat(), and the constructor does not run again
            // until the node is marked dirty.
            erreur_ = std::current_exception();
            valeur_.reset();
            conteneur_.signalerChangement(*this);
        }
    }

    const T &etat() const
    {
        // Requires a previous calculer: before it, both valeur_ and erreur_ are empty. Afterwards
        // exactly one of them is set.
        if (erreur_)
            std::rethrow_exception(erreur_);
        return *valeur_;
    }

private:
    Constructeur constructeur_;
    std::optional<T> valeur_;
    std::exception_ptr erreur_;
};

namespace detail {

// Suit la tâche d'un calcul asynchrone ; ne touche au nœud que s'il existe encore
// et que ce calcul n'a pas été remplacé.
template <class T, class N>
QCoro::Task<> suivreTache(QCoro::Task<T> tache, N *noeud, std::weak_ptr<int> vie, std::uint64_t generation,
                          std::shared_ptr<Ref> ref)
{
    // The result or exception is held locally first, because the node may have gone by the time
    // the task ends and must not be touched before the checks below.
    std::optional<T> valeur;
    std::exception_ptr erreur;
    try {
        valeur.emplace(co_await std::move(tache));
    } catch (...) {
        erreur = std::current_exception();
    }
    // From here on, this Ref no longer reaches the node: surveiller falls back to a plain read and
    // ecouter does nothing.
    ref->detacher();
    // The life token is tested first, since noeud may dangle once it has expired. Then the
    // generation: if load 1 is still running when a recalculation starts load 2, the answer to
    // load 1 finds 2 != 1 and is dropped.
    if (vie.expired() || noeud->generation_ != generation)
        co_return;
    if (valeur)
        noeud->terminer(EtatAsync<T>::donnee(std::move(*valeur)));
    else
        noeud->terminer(noeud->etatCourant().avecErreur(erreur));
}

} // namespace detail

template <class T> class ProviderAsync<T>::Noeud : public detail::NoeudBase {
public:
    Noeud(Conteneur &c, const DefinitionProvider &d, Constructeur constructeur)
        : NoeudBase(c, d), constructeur_(std::move(constructeur))
    {
    }

    void calculer() override
    {
        // Two guards retire the previous load: the new generation rejects its result, and
        // detaching its Ref stops it from adding links or listeners to this node.
        ++generation_;
        if (ref_)
            ref_->detacher();
        ref_ = std::make_shared<Ref>(conteneur_, this, generation_);
        // The loading state and enCours_ are set before the constructor runs, because a task may
        // finish without suspending and call terminer inside this very call.
        etat_ = etat_.rechargement();
        enCours_ = true;
        conteneur_.signalerChangement(*this);
        try {
            QCoro::Task<T> tache = constructeur_(*ref_);
            // suivreTache shares ownership of the Ref, so the reference given to the constructor
            // stays valid until the task ends, even if the node is released or recalculated
            // meanwhile.
            detail::suivreTache(std::move(tache), this, std::weak_ptr<int>(vie_), generation_, ref_);
        } catch (...) {
            // Reached when the constructor throws before returning a task; errors inside the task
            // are caught by suivreTache.
            terminer(etat_.avecErreur(std::current_exception()));
        }
    }

    bool enCours() const override { return enCours_; }
    const EtatAsync<T> &etat() const { return etat_; }
    const EtatAsync<T> &etatCourant() const { return etat_; }

    void terminer(EtatAsync<T> etat)
    {
        etat_ = std::move(etat);
        // Must be cleared before the waiters wake, because attendre tests enCours() again when it
        // resumes and would otherwise wait once more.
        enCours_ = false;
        conteneur_.signalerChangement(*this);
        reveillerAttentes(false);
    }

    ~Noeud() override
    {
        // A task still in flight may hold this Ref after the node is gone; detaching leaves it
        // without a pointer to the node.
        if (ref_)
            ref_->detacher();
    }

private:
    Constructeur constructeur_;
    EtatAsync<T> etat_;
    std::shared_ptr<Ref> ref_;
    bool enCours_ = false;
};

template <class T> void Notificateur<T>::definirEtat(T nouveau)
{
    // The first state has nothing to compare with, so it is stored in every case.
    if (etat_ && detail::egaux(*etat_, nouveau))
        return;
    etat_ = std::move(nouveau);
    if (noeud_)
        noeud_->conteneur_.signalerChangement(*noeud_);
}

template <class N> class NoeudNotificateur : public detail::NoeudBase {
public:
    NoeudNotificateur(Conteneur &c, const DefinitionProvider &d, std::unique_ptr<N> notificateur)
        : NoeudBase(c, d), notificateur_(std::move(notificateur))
    {
        // This back pointer lets definirEtat signal changes; until it is set, definirEtat only
        // stores the state.
        notificateur_->noeud_ = this;
    }
    ~NoeudNotificateur() override
    {
        if (notificateur_->ref_)
            notificateur_->ref_->detacher();
    }

    void calculer() override
    {
        ++generation_;
        if (notificateur_->ref_)
            notificateur_->ref_->detacher();
        notificateur_->ref_ = std::make_shared<Ref>(conteneur_, this, generation_);
        // An exception is not caught here, unlike in Provider: it leaves the previous state in
        // place and reaches assurerCalcule, which arranges for the next reader to calculate again.
        auto nouveau = notificateur_->construire();
        const bool change = !notificateur_->etat_ || !detail::egaux(*notificateur_->etat_, nouveau);
        if (change) {
            notificateur_->etat_ = std::move(nouveau);
            conteneur_.signalerChangement(*this);
        }
    }

    const typename N::Etat &etat() const { return notificateur_->etat(); }
    N &notificateur() { return *notificateur_; }

private:
    std::unique_ptr<N> notificateur_;
};

template <class N> class ProviderNotifier<N>::Noeud : public NoeudNotificateur<N> {
public:
    using NoeudNotificateur<N>::NoeudNotificateur;
};

template <class T> void NotificateurAsync<T>::definirEtat(EtatAsync<T> nouveau)
{
    etat_ = std::move(nouveau);
    if (noeud_) {
        ++noeud_->generation_; // le chargement en cours ne doit plus écraser cet état
        noeud_->conteneur_.signalerChangement(*noeud_);
        // If the new state is itself a loading one, waiters stay suspended, since attendre would
        // find enCours() still true.
        if (!etat_.enChargement())
            noeud_->reveillerAttentes(false);
    }
}

template <class N> class NoeudNotificateurAsync : public detail::NoeudBase {
public:
    using T = typename N::Valeur;

    NoeudNotificateurAsync(Conteneur &c, const DefinitionProvider &d, std::unique_ptr<N> notificateur)
        : NoeudBase(c, d), notificateur_(std::move(notificateur))
    {
        notificateur_->noeud_ = this;
    }
    ~NoeudNotificateurAsync() override
    {
        if (notificateur_->ref_)
            notificateur_->ref_->detacher();
    }

    void calculer() override
    {
        ++generation_;
        if (notificateur_->ref_)
            notificateur_->ref_->detacher();
        // The local copy keeps this calculation's Ref for suivreTache, while ref_ is the one the
        // notifier's methods use.
        auto ref = std::make_shared<Ref>(conteneur_, this, generation_);
        notificateur_->ref_ = ref;
        notificateur_->etat_ = notificateur_->etat_.rechargement();
        conteneur_.signalerChangement(*this);
        try {
            QCoro::Task<T> tache = notificateur_->construire();
            detail::suivreTache(std::move(tache), this, std::weak_ptr<int>(vie_), generation_, ref);
        } catch (...) {
            terminer(etatCourant().avecErreur(std::current_exception()));
        }
    }

    // Read from the state itself, not from a flag, so a definirEtat made by the notifier also ends
    // the wait.
    bool enCours() const override { return notificateur_->etat_.enChargement(); }
    const EtatAsync<T> &etat() const { return notificateur_->etat(); }
    const EtatAsync<T> &etatCourant() const { return notificateur_->etat(); }
    N &notificateur() { return *notificateur_; }

    void terminer(EtatAsync<T> etat)
    {
        notificateur_->etat_ = std::move(etat);
        conteneur_.signalerChangement(*this);
        reveillerAttentes(false);
    }

private:
    std::unique_ptr<N> notificateur_;
};

template <class N> class ProviderNotifierAsync<N>::Noeud : public NoeudNotificateurAsync<N> {
public:
    using NoeudNotificateurAsync<N>::NoeudNotificateurAsync;
};

// ---------------------------------------------------------------------------------------
// Fabrication des nœuds

namespace detail {

template <class P>
std::unique_ptr<NoeudBase> fabriquerNoeud(Conteneur &c, const P &p, const typename P::Constructeur &constructeur)
{
    // Notifier definitions are recognised by their Notificateur alias. Their constructor runs now,
    // but only creates the object; construire waits for calculer. For the others, the constructor
    // is stored and is itself the calculation.
    if constexpr (requires { typename P::Notificateur; })
        return std::make_unique<typename P::Noeud>(c, p, constructeur());
    else
        return std::make_unique<typename P::Noeud>(c, p, constructeur);
}

} // namespace detail

template <class T> Surcharge surcharger(const Provider<T> &provider, T valeur)
{
    return surchargerAvec(provider, [valeur](Ref &) { return valeur; });
}

template <class P> Surcharge surchargerAvec(const P &provider, typename P::Constructeur constructeur)
{
    // Only the address is kept, so the definition must outlive the override and the container. The
    // node built carries this same definition, so lookups and invalidations find it as usual.
    const P *p = &provider;
    return Surcharge{p, [p, constructeur](Conteneur &c) { return detail::fabriquerNoeud(c, *p, constructeur); }};
}

template <class P> typename P::Noeud &Conteneur::noeud(const P &provider)
{
    // The cast relies on fabriquerNoeud having built a P::Noeud for this address, which also holds
    // for surchargerAvec. The node returned may not be calculated yet: callers run assurerCalcule
    // before reading it.
    if (auto *existant = trouver(provider))
        return static_cast<typename P::Noeud &>(*existant);
    auto &cree =
        creer(provider, [this, &provider] { return detail::fabriquerNoeud(*this, provider, provider.constructeur()); });
    return static_cast<typename P::Noeud &>(cree);
}

template <class P> typename P::Etat Conteneur::lire(const P &provider)
{
    auto &n = noeud(provider);
    assurerCalcule(n);
    // Copied so that the caller's value survives the node, which may be released in a later pass
    // if nothing watches it.
    typename P::Etat copie = n.etat();
    if (!n.surveille())
        verifierLiberation(n);
    return copie;
}

template <class P> typename P::Notificateur &Conteneur::notificateur(const P &provider)
{
    auto &n = noeud(provider);
    assurerCalcule(n);
    // The reference lasts only as long as the node. For a provider not kept alive, something must
    // watch or listen to it, or the next pass releases it.
    return n.notificateur();
}

template <class P, class F> int Conteneur::ecouter(const P &provider, F rappel)
{
    auto &n = noeud(provider);
    // Calculating before the listener is added means it is not called for the initial value, only
    // for later changes.
    assurerCalcule(n);
    auto *brut = &n;
    return ajouterEcouteur(n, [brut, rappel]() { rappel(brut->etat()); });
}

// ---------------------------------------------------------------------------------------
// Ref

template <class P> typename P::Etat Ref::surveiller(const P &provider)
{
    auto *moi = noeudActif();
    if (!moi)
        return lire(provider);
    auto &n = conteneur_->noeud(provider);
    conteneur_->assurerCalcule(n);
    // The link comes after the source's calculation, which settles its depth: reading sources of
    // depth 0 and 2 gives this node depth 3. It comes before etat(), so that a Provider in error
    // still triggers a recalculation when it recovers.
    conteneur_->lier(n, *moi, {});
    return n.etat();
}

template <class P, class F>
auto Ref::selectionner(const P &provider, F selecteur)
    -> std::decay_t<std::invoke_result_t<F, const typename P::Etat &>>
{
    using U = std::decay_t<std::invoke_result_t<F, const typename P::Etat &>>;
    auto *moi = noeudActif();
    if (!moi)
        return selecteur(lire(provider));
    auto &n = conteneur_->noeud(provider);
    conteneur_->assurerCalcule(n);
    // The last selected value lives with the link. If the selector returns a list's size,
    // replacing an element keeps 3 == 3 and nothing is recalculated; adding one stores 4 and marks
    // this node dirty.
    auto memoire = std::make_shared<U>(selecteur(n.etat()));
    auto *source = &n;
    conteneur_->lier(n, *moi, [source, selecteur, memoire]() {
        U nouveau = selecteur(source->etat());
        if (detail::egaux(*memoire, nouveau))
            return false;
        *memoire = std::move(nouveau);
        return true;
    });
    return *memoire;
}

template <class P> typename P::Etat Ref::lire(const P &provider)
{
    return vivant().lire(provider);
}

template <class P> typename P::Notificateur &Ref::notificateur(const P &provider)
{
    return vivant().notificateur(provider);
}

template <class P, class F> void Ref::ecouter(const P &provider, F rappel)
{
    auto *moi = noeudActif();
    if (!moi)
        return;
    auto &n = conteneur_->noeud(provider);
    conteneur_->assurerCalcule(n);
    auto *brut = &n;
    const int id = conteneur_->ajouterEcouteur(n, [brut, rappel]() { rappel(brut->etat()); });
    // Recorded so that delier can remove the listener before the next calculation; otherwise each
    // recalculation would add another one.
    moi->ecoutesInternes_.emplace_back(&n, id);
}

namespace detail {

// Attente de la fin d'un chargement : reprise par la file d'événements, jamais en pleine notification.
struct AttenteNoeud {
    NoeudBase *noeud;
    // Set when the wake-up comes from a release rather than from the end of a load; await_resume
    // then throws.
    bool detruit = false;

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h);
    void await_resume() const
    {
        if (detruit)
            throw ErreurAnnulation();
    }
};

} // namespace detail

template <class P> QCoro::Task<typename P::Etat::Valeur> Ref::attendre(const P &provider)
{
    // Everything needed after a suspension is copied into locals, so the code past co_await does
    // not use this Ref.
    Conteneur *c = &vivant();
    std::weak_ptr<int> vieConteneur = c->jetonVie();
    auto &n = c->noeud(provider);
    c->assurerCalcule(n);
    // The link also counts as a watcher, which keeps a provider not kept alive from being released
    // during the wait.
    if (auto *moi = noeudActif())
        c->lier(n, *moi, {});
    auto *brut = &n;
    std::weak_ptr<int> vie = n.vie_;
    // A loop, because another load may begin between the wake-up and the resumption, which happens
    // on a later turn of the event loop.
    while (brut->enCours()) {
        // Un awaiter nommé : g++ 12 détruit deux fois certains temporaires d'un co_await.
        detail::AttenteNoeud attente{brut};
        co_await attente;
        // The node or container may also vanish in that interval, after a normal wake-up, so both
        // tokens are checked before brut is read again.
        if (vie.expired() || vieConteneur.expired())
            throw ErreurAnnulation();
    }
    const auto &etat = brut->etat();
    etat.relancerErreur();
    co_return etat.valeur();
}
