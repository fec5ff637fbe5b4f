#pragma once

// Filtre du journal d'audit : valeur immuable comparée sur ses trois parties.

#include "model/filtres.h"

#include <QHashFunctions>
#include <QString>

#include <optional>

struct FiltreJournal {
    std::optional<QString> action;  // préfixe d'une famille de codes, « bien. » ; rien : toutes
    std::optional<QString> periode; // « mois », « 30j », « annee », « annee_prec », « tout » ; rien : tout
    QString recherche;              // déjà rognée ; vide : pas de recherche

    friend bool operator==(const FiltreJournal &, const FiltreJournal &) = default;
};

size_t qHash(const FiltreJournal &filtre, size_t graine = 0) noexcept;
inline bool estEgalFiltreJournal(const FiltreJournal &a, const FiltreJournal &b)
{
    return a == b;
}

struct ModificationsFiltreJournal {
    Remplacement<QString> action;
    Remplacement<QString> periode;
    std::optional<QString> recherche;
};

// Copie où chaque partie donnée remplace l'ancienne (rien explicite compris).
//     copierFiltreJournal(f, {.periode = std::nullopt})
FiltreJournal copierFiltreJournal(const FiltreJournal &filtre, const ModificationsFiltreJournal &modifications);

// Vrai quand la famille ou la période est choisie, ou que la recherche n'est pas vide.
bool aDesFiltresActifs(const FiltreJournal &filtre);
// Même règle pour l'historique des mouvements : genre, période, recherche.
bool aDesFiltresActifs(const FiltreMouvements &filtre);
