#pragma once

// La répartition d'une facture groupée au prorata des valeurs estimées, telle que le dialogue
// la prévoit pendant la frappe (le serveur fait la sienne).

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <optional>

// Chaque part vaut e × T / S tronqué ; le reste va à la première des plus fortes estimations,
// si bien que les parts font T. Sans estimation au-dessus de 0, toutes les parts sont nulles.
// Les produits de deux montants de quinze chiffres se calculent exactement sur 128 bits.
QList<qint64> ventilerAchatGroupe(qint64 total, const QList<qint64> &estimations);

// Le total tapé (0 quand vide) et, pour chaque ligne, son estimation (ses chiffres seuls, 0
// quand il n'en reste rien ou qu'ils ne se lisent pas) : leur répartition.
QList<qint64> calculerApercuVentilation(const QString &total, const QStringList &estimations);

// Les chiffres seuls d'une estimation tapée, lus comme un entier ; rien sans chiffre.
std::optional<qint64> lireEstimation(const QString &texte);
