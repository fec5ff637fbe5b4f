#pragma once

// Attendre, depuis une action d'écran, la valeur d'une lecture asynchrone du conteneur : tout
// de suite quand elle est là, à son arrivée quand elle se charge ; son échec est relancé.

#include "socle/conteneur.h"

#include <QTimer>

#include <coroutine>
#include <memory>

namespace detail {

template <class P> class AttenteChangement {
public:
    AttenteChangement(Conteneur &conteneur, const P &provider) : conteneur_(conteneur), provider_(provider) {}

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> reprise)
    {
        auto etat = std::make_shared<Partage>();
        etat->reprise = reprise;
        Conteneur *c = &conteneur_;
        const P *p = &provider_;
        std::weak_ptr<int> vie = c->jetonVie();
        etat->ecoute = c->ecouter(provider_, [etat, c, p, vie](const auto &) {
            if (etat->fait)
                return;
            etat->fait = true;
            // Reprise au tour suivant, hors de la notification du conteneur.
            QTimer::singleShot(0, [etat, c, p, vie] {
                if (!vie.expired())
                    c->retirerEcoute(*p, etat->ecoute);
                etat->reprise.resume();
            });
        });
    }
    void await_resume() const noexcept {}

private:
    struct Partage {
        std::coroutine_handle<> reprise;
        int ecoute = 0;
        bool fait = false;
    };
    Conteneur &conteneur_;
    const P &provider_;
};

} // namespace detail

template <class P> QCoro::Task<typename P::Etat::Valeur> attendreValeurProvider(Conteneur &conteneur, const P &provider)
{
    const std::weak_ptr<int> vie = conteneur.jetonVie();
    while (conteneur.lire(provider).enChargement()) {
        detail::AttenteChangement<P> attente(conteneur, provider);
        co_await attente;
        if (vie.expired())
            throw ErreurAnnulation();
    }
    const auto etat = conteneur.lire(provider);
    etat.relancerErreur();
    co_return etat.valeur();
}
