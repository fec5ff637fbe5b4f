#pragma once

// Bornes « du » et « au » des périodes des listes filtrées (historique des mouvements,
// journal d'audit) : une seule règle pour les deux.

#include "model/filtres.h"
#include "model/filtres_journal.h"

#include <QDate>
#include <QDateTime>

#include <optional>

struct BornesPeriode {
    std::optional<QDate> du; // rien : la requête n'envoie pas la borne
    std::optional<QDate> au;

    friend bool operator==(const BornesPeriode &, const BornesPeriode &) = default;
};

// Bornes de la période du filtre, aujourd'hui étant le jour local de « maintenant ».
// « mois » : le 1er du mois à aujourd'hui ; « 30j » : aujourd'hui moins 29 jours à
// aujourd'hui ; « annee » : le 1er janvier à aujourd'hui ; « annee_prec » : l'année
// d'avant entière ; toute autre clé, « tout » et rien compris : aucune borne.
BornesPeriode bornesPeriode(const FiltreMouvements &filtre, const QDateTime &maintenant);
// Même règle sur la seule période du filtre du journal.
BornesPeriode bornesPeriodeFiltre(const FiltreJournal &filtre, const QDateTime &maintenant);

// 29 jours de calendrier plus tôt, à la même heure, dans la même sorte de zone.
// Pas 29 × 24 h : en heure locale, un passage à l'heure d'été entre les deux ferait
// tomber minuit la veille au soir, donc sur le mauvais jour.
QDateTime reculerDe29Jours(const QDateTime &date);
