#pragma once

// Conteneur d'état de l'application : des définitions de providers, constantes globales,
// et un Conteneur qui tient leur état. Voir les règles en tête de conteneur.cpp.

#include "socle/etat_async.h"

#include <QCoro/QCoroTask>

#include <concepts>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

class Conteneur;
class Ref;
class FamilleBase;

// Levée dans un constructeur de provider dont le conteneur ou le calcul n'existe plus.
class ErreurAnnulation : public std::runtime_error {
public:
    ErreurAnnulation() : std::runtime_error("calcul de provider annulé") {}
};

struct OptionsProvider {
    // false : l'état est libéré dès que plus rien ne le surveille ni ne l'écoute.
    bool garderEnVie = true;
    const char *nom = nullptr;
};

namespace detail {
class NoeudBase;
}

class DefinitionProvider {
public:
    explicit DefinitionProvider(OptionsProvider options) : options_(options) {}
    virtual ~DefinitionProvider() = default;
    DefinitionProvider(const DefinitionProvider &) = delete;
    DefinitionProvider &operator=(const DefinitionProvider &) = delete;

    const OptionsProvider &options() const { return options_; }
    const FamilleBase *famille() const { return famille_; }

protected:
    friend class FamilleBase;
    OptionsProvider options_;
    const FamilleBase *famille_ = nullptr;
};

class FamilleBase {
public:
    virtual ~FamilleBase() = default;

protected:
    void rattacher(DefinitionProvider &membre) const { membre.famille_ = this; }
};

namespace detail {

template <class T> bool egaux(const T &a, const T &b)
{
    if constexpr (std::equality_comparable<T>)
        return a == b;
    else
        return false;
}

class NoeudBase {
public:
    NoeudBase(Conteneur &conteneur, const DefinitionProvider &definition)
        : conteneur_(conteneur), definition_(definition)
    {
    }
    virtual ~NoeudBase();
    NoeudBase(const NoeudBase &) = delete;
    NoeudBase &operator=(const NoeudBase &) = delete;

    // Calcule ou recalcule l'état. Appelle conteneur_.signalerChangement quand il change.
    virtual void calculer() = 0;
    virtual bool enCours() const { return false; }

    struct Lien {
        NoeudBase *dependant;
        // Sélection : dit si la valeur dérivée a changé (et la mémorise) ; vide = toujours.
        std::function<bool()> aChange;
    };

    Conteneur &conteneur_;
    const DefinitionProvider &definition_;
    std::vector<NoeudBase *> dependances_;
    std::vector<Lien> dependants_;
    std::map<int, std::function<void()>> ecouteurs_;
    std::vector<std::pair<NoeudBase *, int>> ecoutesInternes_;
    std::vector<std::function<void()>> aLiberation_;
    std::vector<std::function<void(bool)>> attentes_;
    int profondeur_ = 0;
    std::uint64_t generation_ = 0;
    bool initialise_ = false;
    bool sale_ = false;
    bool enCalcul_ = false;
    bool premierCalcul_ = false;
    // Jeton de vie : les tâches en vol gardent un weak_ptr pour savoir si le nœud existe encore.
    std::shared_ptr<int> vie_ = std::make_shared<int>(0);

    bool surveille() const { return !dependants_.empty() || !ecouteurs_.empty(); }
    void reveillerAttentes(bool detruit);
};

} // namespace detail

// Accès d'un provider (ou d'un notificateur) au conteneur pendant son calcul.
class Ref {
public:
    Ref(Conteneur &conteneur, detail::NoeudBase *noeud, std::uint64_t generation);

    // Lit l'état et recalcule ce provider quand il change.
    template <class P> typename P::Etat surveiller(const P &provider);

    // Dépend d'une valeur dérivée : recalcul seulement quand elle change (==).
    template <class P, class F>
    auto selectionner(const P &provider, F selecteur)
        -> std::decay_t<std::invoke_result_t<F, const typename P::Etat &>>;

    // Lit une fois, sans dépendance.
    template <class P> typename P::Etat lire(const P &provider);

    template <class P> typename P::Notificateur &notificateur(const P &provider);

    // Écoute sans recalcul ; l'écoute tombe au recalcul ou à la libération de ce provider.
    template <class P, class F> void ecouter(const P &provider, F rappel);

    void invalider(const DefinitionProvider &provider);
    void invalider(const FamilleBase &famille);
    void invaliderSoi();
    void quandLibere(std::function<void()> rappel);

    // Attend la fin du chargement d'un provider asynchrone et donne sa valeur (ou lève son erreur).
    template <class P> QCoro::Task<typename P::Etat::Valeur> attendre(const P &provider);

    // Faux quand ce calcul a été remplacé par un plus récent ou que le nœud n'existe plus.
    bool estActif() const;
    Conteneur &conteneur();

    void detacher() { noeud_ = nullptr; }

private:
    detail::NoeudBase *noeudActif() const;
    Conteneur &vivant() const;

    Conteneur *conteneur_;
    std::weak_ptr<int> vieConteneur_;
    detail::NoeudBase *noeud_;
    std::uint64_t generation_;
};

// ---------------------------------------------------------------------------------------
// Définitions

template <class T> class Provider : public DefinitionProvider {
public:
    using Etat = T;
    using Constructeur = std::function<T(Ref &)>;
    class Noeud;

    explicit Provider(Constructeur constructeur, OptionsProvider options = {})
        : DefinitionProvider(options), constructeur_(std::move(constructeur))
    {
    }
    const Constructeur &constructeur() const { return constructeur_; }

private:
    Constructeur constructeur_;
};

template <class T> class ProviderAsync : public DefinitionProvider {
public:
    using Etat = EtatAsync<T>;
    using Constructeur = std::function<QCoro::Task<T>(Ref &)>;
    class Noeud;

    explicit ProviderAsync(Constructeur constructeur, OptionsProvider options = {})
        : DefinitionProvider(options), constructeur_(std::move(constructeur))
    {
    }
    const Constructeur &constructeur() const { return constructeur_; }

private:
    Constructeur constructeur_;
};

// Notificateur : une classe qui tient un état et des méthodes pour le changer.
template <class T> class Notificateur {
public:
    using Etat = T;
    virtual ~Notificateur() = default;

    const T &etat() const { return *etat_; }

    // État initial ; peut surveiller d'autres providers (recalculé quand ils changent).
    virtual T construire() = 0;

protected:
    Ref &ref() { return *ref_; }
    // Remplace l'état ; rien ne se passe quand il est égal à l'actuel.
    void definirEtat(T nouveau);

private:
    template <class> friend class NoeudNotificateur;
    std::shared_ptr<Ref> ref_;
    std::optional<T> etat_;
    detail::NoeudBase *noeud_ = nullptr;
};

// Notificateur dont l'état initial se charge de façon asynchrone.
template <class T> class NotificateurAsync {
public:
    using Etat = EtatAsync<T>;
    using Valeur = T;
    virtual ~NotificateurAsync() = default;

    const EtatAsync<T> &etat() const { return etat_; }
    virtual QCoro::Task<T> construire() = 0;

protected:
    Ref &ref() { return *ref_; }
    // Remplace l'état et abandonne le chargement en cours.
    void definirEtat(EtatAsync<T> nouveau);
    void definirValeur(T valeur) { definirEtat(EtatAsync<T>::donnee(std::move(valeur))); }

private:
    template <class> friend class NoeudNotificateurAsync;
    std::shared_ptr<Ref> ref_;
    EtatAsync<T> etat_;
    detail::NoeudBase *noeud_ = nullptr;
};

template <class N> class ProviderNotifier : public DefinitionProvider {
public:
    using Notificateur = N;
    using Etat = typename N::Etat;
    using Constructeur = std::function<std::unique_ptr<N>()>;
    class Noeud;

    explicit ProviderNotifier(
        Constructeur constructeur = [] { return std::make_unique<N>(); }, OptionsProvider options = {})
        : DefinitionProvider(options), constructeur_(std::move(constructeur))
    {
    }
    explicit ProviderNotifier(OptionsProvider options) : ProviderNotifier([] { return std::make_unique<N>(); }, options)
    {
    }
    const Constructeur &constructeur() const { return constructeur_; }

private:
    Constructeur constructeur_;
};

template <class N> class ProviderNotifierAsync : public DefinitionProvider {
public:
    using Notificateur = N;
    using Etat = typename N::Etat;
    using Constructeur = std::function<std::unique_ptr<N>()>;
    class Noeud;

    explicit ProviderNotifierAsync(
        Constructeur constructeur = [] { return std::make_unique<N>(); }, OptionsProvider options = {})
        : DefinitionProvider(options), constructeur_(std::move(constructeur))
    {
    }
    const Constructeur &constructeur() const { return constructeur_; }

private:
    Constructeur constructeur_;
};

// ProviderFamille : une instance de provider par clé, créée à la demande. La clé doit être ordonnée (<).
template <class K, class P> class ProviderFamille : public FamilleBase {
public:
    using Membre = P;
    using Cle = K;
    using ConstructeurCle = std::function<typename std::invoke_result_t<typename P::Constructeur, Ref &>(Ref &, K)>;

    explicit ProviderFamille(ConstructeurCle constructeur, OptionsProvider options = {})
        : constructeur_(std::move(constructeur)), options_(options)
    {
    }

    const P &operator()(const K &cle) const
    {
        auto it = membres_.find(cle);
        if (it == membres_.end()) {
            auto membre = std::make_unique<P>([this, cle](Ref &ref) { return constructeur_(ref, cle); }, options_);
            rattacher(*membre);
            it = membres_.emplace(cle, std::move(membre)).first;
        }
        return *it->second;
    }

    // Les membres créés jusqu'ici, avec leur clé.
    template <class F> void pourChaqueMembre(F f) const
    {
        for (const auto &[cle, membre] : membres_)
            f(cle, *membre);
    }

private:
    ConstructeurCle constructeur_;
    OptionsProvider options_;
    mutable std::map<K, std::unique_ptr<P>> membres_;
};

// ---------------------------------------------------------------------------------------
// Surcharges à la racine (les tests remplacent la fabrique du client, le stockage, l'horloge…)

struct Surcharge {
    const DefinitionProvider *cible;
    std::function<std::unique_ptr<detail::NoeudBase>(Conteneur &)> fabrique;
};

template <class T> Surcharge surcharger(const Provider<T> &provider, T valeur);
template <class P> Surcharge surchargerAvec(const P &provider, typename P::Constructeur constructeur);

// ---------------------------------------------------------------------------------------

class Conteneur {
public:
    explicit Conteneur(std::vector<Surcharge> surcharges = {});
    ~Conteneur();
    Conteneur(const Conteneur &) = delete;
    Conteneur &operator=(const Conteneur &) = delete;

    template <class P> typename P::Etat lire(const P &provider);

    template <class P> typename P::Notificateur &notificateur(const P &provider);

    void invalider(const DefinitionProvider &provider);
    // Invalide chaque instance existante de la famille.
    void invalider(const FamilleBase &famille);

    // Appelle rappel(état) à chaque changement ; rend un identifiant pour retirerEcoute.
    template <class P, class F> int ecouter(const P &provider, F rappel);
    void retirerEcoute(const DefinitionProvider &provider, int identifiant);

    // Vrai quand ce provider a un état dans ce conteneur.
    bool existe(const DefinitionProvider &provider) const;

    // Traite tout de suite les recalculs et notifications en attente (tests).
    void traiterEnAttente();

    // Espion des invalidations, dans l'ordre (tests de l'actualisation générale).
    std::function<void(const DefinitionProvider &)> espionInvalidation;

    std::weak_ptr<int> jetonVie() const { return vie_; }

    // --- réservé aux nœuds et à Ref
    template <class P> typename P::Noeud &noeud(const P &provider);
    void assurerCalcule(detail::NoeudBase &noeud);
    void signalerChangement(detail::NoeudBase &noeud);
    void marquerSale(detail::NoeudBase &noeud);
    void lier(detail::NoeudBase &dependance, detail::NoeudBase &dependant, std::function<bool()> aChange);
    void delier(detail::NoeudBase &noeud);
    int ajouterEcouteur(detail::NoeudBase &noeud, std::function<void()> rappel);
    void retirerEcouteur(detail::NoeudBase *noeud, int identifiant);
    detail::NoeudBase *trouver(const DefinitionProvider &provider) const;

private:
    detail::NoeudBase &creer(const DefinitionProvider &provider,
                             const std::function<std::unique_ptr<detail::NoeudBase>()> &fabriqueParDefaut);
    void planifier();
    void vider();
    void verifierLiberation(detail::NoeudBase &noeud);
    void liberer(detail::NoeudBase &noeud);

    std::unordered_map<const DefinitionProvider *, Surcharge> surcharges_;
    std::unordered_map<const DefinitionProvider *, std::unique_ptr<detail::NoeudBase>> noeuds_;
    std::vector<const DefinitionProvider *> ordreCreation_;
    std::vector<detail::NoeudBase *> sales_;
    std::vector<detail::NoeudBase *> changes_;
    std::vector<detail::NoeudBase *> aVerifier_;
    int prochainEcouteur_ = 1;
    bool planifie_ = false;
    bool enVidage_ = false;
    bool enDestruction_ = false;
    std::shared_ptr<int> vie_ = std::make_shared<int>(0);
};

#include "socle/conteneur_impl.h"
