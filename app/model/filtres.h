#pragma once

// Filtres que les écrans gardent comme état : valeurs immuables comparées champ à champ.

#include "model/enumerations.h"

#include <QHashFunctions>
#include <QString>

#include <concepts>
#include <optional>

// Argument de copie à trois états : absent (garder l'ancienne valeur), rien explicite
// (std::nullopt), ou une valeur.
template <typename T> class Remplacement {
public:
    Remplacement() = default;
    Remplacement(std::nullopt_t) : donne_(true) {}
    template <typename U>
    requires std::constructible_from<T, U &&> Remplacement(U &&valeur)
        : donne_(true), valeur_(T(std::forward<U>(valeur)))
    {
    }
    Remplacement(std::optional<T> valeur) : donne_(true), valeur_(std::move(valeur)) {}

    std::optional<T> appliquer(const std::optional<T> &ancienne) const { return donne_ ? valeur_ : ancienne; }

private:
    bool donne_ = false;
    std::optional<T> valeur_;
};

// Filtre du registre.
struct FiltreRegistre {
    QString q;
    std::optional<QString> statut = QStringLiteral("actif");
    std::optional<qint64> lieu;
    std::optional<qint64> famille;
    std::optional<QString> etat;    // texte JSON, « hors_service » par exemple
    std::optional<qint64> parent;   // les composants de ce bien
    std::optional<qint64> ensemble; // les éléments rattachés à ce bien

    friend bool operator==(const FiltreRegistre &, const FiltreRegistre &) = default;
};

size_t qHash(const FiltreRegistre &filtre, size_t graine = 0) noexcept;
inline bool estEgalFiltreRegistre(const FiltreRegistre &a, const FiltreRegistre &b)
{
    return a == b;
}

struct ModificationsFiltreRegistre {
    std::optional<QString> q;
    Remplacement<QString> statut;
    Remplacement<qint64> lieu;
    Remplacement<qint64> famille;
    Remplacement<QString> etat;
};

// Copie où chaque champ donné remplace l'ancien (rien explicite compris) ; parent et
// ensemble sont toujours gardés.
//     copierFiltreRegistre(f, {.statut = std::nullopt, .lieu = 12})
FiltreRegistre copierFiltreRegistre(const FiltreRegistre &filtre, const ModificationsFiltreRegistre &modifications);

// Filtre de l'historique des mouvements.
struct FiltreMouvements {
    std::optional<TypeMouvement> type; // rien : tous les genres
    std::optional<QString> periode; // « mois », « 30j », « annee », « annee_prec », « tout » ; rien : toutes
    QString recherche;

    friend bool operator==(const FiltreMouvements &, const FiltreMouvements &) = default;
};

size_t qHash(const FiltreMouvements &filtre, size_t graine = 0) noexcept;
inline bool estEgalFiltreMouvements(const FiltreMouvements &a, const FiltreMouvements &b)
{
    return a == b;
}
