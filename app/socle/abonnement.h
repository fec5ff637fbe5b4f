#pragma once

#include "socle/conteneur.h"

#include <memory>
#include <utility>
#include <vector>

// Abonnements d'une vue au conteneur : ils tombent avec l'objet qui les porte.
class Abonnement {
public:
    explicit Abonnement(Conteneur &conteneur) : conteneur_(&conteneur), vie_(conteneur.jetonVie()) {}
    ~Abonnement() { annuler(); }
    Abonnement(const Abonnement &) = delete;
    Abonnement &operator=(const Abonnement &) = delete;

    // Appelle rappel(état) tout de suite, puis à chaque changement.
    template <class P, class F> void surveiller(const P &provider, F rappel)
    {
        const int id = conteneur_->ecouter(provider, rappel);
        ids_.emplace_back(&provider, id);
        rappel(conteneur_->lire(provider));
    }

    // Appelle rappel(état) à chaque changement seulement.
    template <class P, class F> void ecouter(const P &provider, F rappel)
    {
        const int id = conteneur_->ecouter(provider, rappel);
        ids_.emplace_back(&provider, id);
    }

    void annuler()
    {
        if (!vie_.expired())
            for (auto [provider, id] : ids_)
                conteneur_->retirerEcoute(*provider, id);
        ids_.clear();
    }

    Conteneur &conteneur() const { return *conteneur_; }

private:
    Conteneur *conteneur_;
    std::weak_ptr<int> vie_;
    std::vector<std::pair<const DefinitionProvider *, int>> ids_;
};
