#pragma once

// File d'attente des opérations asynchrones sur une même ressource : chacune attend que la
// précédente ait fini, dans l'ordre où elles ont demandé leur tour. Sans elle, deux
// écritures en plusieurs étapes qui se chevauchent laissent un mélange des deux.

#include <coroutine>
#include <deque>
#include <memory>

class FileSerie {
    struct Etat {
        bool occupee = false;
        std::deque<std::coroutine_handle<>> attente;
        void liberer();
    };

public:
    // Tenu pendant l'opération ; rendre le tour (destruction) laisse passer la suivante.
    class Tour {
    public:
        Tour() = default;
        explicit Tour(std::shared_ptr<Etat> etat) : etat_(std::move(etat)) {}
        Tour(Tour &&autre) noexcept : etat_(std::move(autre.etat_)) {}
        Tour &operator=(Tour &&autre) noexcept;
        Tour(const Tour &) = delete;
        Tour &operator=(const Tour &) = delete;
        ~Tour();

    private:
        std::shared_ptr<Etat> etat_;
    };

    struct Attente {
        std::shared_ptr<Etat> etat;
        bool await_ready() const noexcept;
        void await_suspend(std::coroutine_handle<> h) const { etat->attente.push_back(h); }
        Tour await_resume() const noexcept { return Tour(etat); }
    };

    // Le tour est pris aussitôt quand la file est libre, sinon à la fin des précédents.
    Attente attendreSonTour() { return Attente{etat_}; }
    bool occupee() const { return etat_->occupee; }

private:
    std::shared_ptr<Etat> etat_ = std::make_shared<Etat>();
};
