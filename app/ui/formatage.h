#pragma once

// Affichage des dates, nombres, montants et durées : un seul jeu de fonctions pour
// que chaque chiffre de l'application ait la même allure. Séparateur de milliers
// U+202F, tiret cadratin U+2014 pour une valeur absente, jour en tête.

#include <QDateTime>
#include <QString>
#include <QtGlobal>

#include <optional>

// "dd/MM/yyyy" tel que stocké (une valeur UTC garde son jour UTC), "—" pour aucune.
QString formaterDate(const std::optional<QDateTime> &date);

// "dd/MM/yyyy à HH:mm" en heure locale (une valeur UTC est convertie), "—" pour aucune.
QString formaterDateHeure(const std::optional<QDateTime> &dateHeure);

// Texte initial d'un champ date : "dd/MM/yyyy" comme formaterDate, "" pour aucune.
QString formaterDateSaisie(const std::optional<QDateTime> &date);

// Entier groupé par milliers avec U+202F ; un négatif commence par U+002D.
QString formaterNombre(qint64 valeur);

// Comme formaterNombre, "—" pour aucune valeur.
QString formaterNombreOuTiret(std::optional<qint64> valeur);

// Texte initial d'un champ montant : le nombre groupé comme formaterNombreOuTiret, "" pour
// aucun (jamais le tiret, qui se lirait comme une saisie).
QString texteMontantOuVide(std::optional<qint64> montant);

// Montant en francs entiers : "1 234 567 F" (U+202F entre les groupes, espace ordinaire
// avant F), "—" pour aucun.
QString formaterMontant(std::optional<qint64> montant);

// Écart signé : "0", "+1 250" ou "−1 250" (U+2212, pas le trait d'union).
QString formaterEcartSigne(qint64 ecart);

// Durée en mois écrite en années : 60 → "5", 18 → "1,5", 7 → "0,58" ; "" pour aucune.
QString moisVersAnnees(std::optional<int> mois);
