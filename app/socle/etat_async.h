#pragma once

#include <exception>
#include <optional>
#include <stdexcept>
#include <utility>

// État d'une lecture asynchrone : en chargement, valeur ou erreur. Un rechargement
// garde la valeur précédente (et une erreur aussi), pour que l'écran reste rempli.
template <class T> class EtatAsync {
public:
    using Valeur = T;

    EtatAsync() = default;

    static EtatAsync chargement() { return EtatAsync(); }

    static EtatAsync donnee(T valeur)
    {
        EtatAsync e;
        e.enChargement_ = false;
        e.valeur_ = std::move(valeur);
        return e;
    }

    static EtatAsync echec(std::exception_ptr erreur)
    {
        EtatAsync e;
        e.enChargement_ = false;
        e.erreur_ = std::move(erreur);
        return e;
    }

    // Le même état, repassé en chargement : valeur et erreur précédentes gardées.
    EtatAsync rechargement() const
    {
        EtatAsync e = *this;
        e.enChargement_ = true;
        return e;
    }

    // Un échec qui garde la valeur précédente.
    EtatAsync avecErreur(std::exception_ptr erreur) const
    {
        EtatAsync e = *this;
        e.enChargement_ = false;
        e.erreur_ = std::move(erreur);
        return e;
    }

    bool enChargement() const { return enChargement_; }
    bool aValeur() const { return valeur_.has_value(); }
    bool aErreur() const { return bool(erreur_); }

    const T &valeur() const
    {
        if (!valeur_)
            throw std::logic_error("EtatAsync::valeur sans valeur");
        return *valeur_;
    }
    const T *valeurOuNul() const { return valeur_ ? &*valeur_ : nullptr; }
    const std::optional<T> &valeurOptionnelle() const { return valeur_; }
    std::exception_ptr erreur() const { return erreur_; }

    // Relance l'erreur quand il y en a une (pour un try/catch typé).
    void relancerErreur() const
    {
        if (erreur_)
            std::rethrow_exception(erreur_);
    }

private:
    bool enChargement_ = true;
    std::optional<T> valeur_;
    std::exception_ptr erreur_;
};
