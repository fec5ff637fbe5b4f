#pragma once

#include "ui/tons.h"

#include <QRect>
#include <QString>
#include <Qt>

class QFont;
class QPainter;

// Peint une pastille de ton au bord gauche de `zone` (ou au bord droit avec Qt::AlignRight),
// centrée en hauteur et élidée à sa largeur, comme dans les lignes des listes ; rend la largeur
// prise.
int peindrePastille(QPainter &peintre, const QRect &zone, const QString &texte, Ton ton, const QFont &police,
                    Qt::Alignment alignement = Qt::AlignLeft);

// La même avec une icône devant le texte, comme `Pastille`, calée à gauche ou à droite de `zone`.
int peindrePastille(QPainter &peintre, const QRect &zone, const QString &texte, Ton ton, const QFont &police,
                    const QString &icone, Qt::Alignment alignement);
// La hauteur de cette pastille, icône comprise.
int hauteurPastille(const QFont &police, bool avecIcone);
