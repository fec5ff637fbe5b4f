/*
 * Arranges the non-empty items in rows of equal columns, the column count depending on the width
 * available. disposer does all the geometry: it measures a whole row, places it if asked, then
 * moves down, and returns the total height. Measuring without placing therefore follows the same
 * arithmetic as setGeometry.
 */
#include "ui/disposition_colonnes.h"

#include <algorithm>
#include <cmath>

DispositionColonnes::DispositionColonnes(QWidget *parent, Regles regles) : QLayout(parent), regles_(std::move(regles))
{
    setContentsMargins(0, 0, 0, 0);
}

DispositionColonnes::~DispositionColonnes()
{
    // The layout owns its items, and takeAt(0) returns null once the list is empty, which ends the
    // loop.
    while (QLayoutItem *element = takeAt(0))
        delete element;
}

QLayoutItem *DispositionColonnes::takeAt(int index)
{
    return index >= 0 && index < elements_.size() ? elements_.takeAt(index) : nullptr;
}

void DispositionColonnes::setGeometry(const QRect &zone)
{
    QLayout::setGeometry(zone);
    disposer(zone, true);
}

int DispositionColonnes::disposer(const QRect &zone, bool placer) const
{
    // The count must be at least 1: it is the divisor below and the step of the row loop.
    const int n = regles_.colonnes(zone.width());
    const double largeur = double(zone.width() - (n - 1) * regles_.ecartColonnes) / n;
    // Hidden widgets make their item empty; skipping them lets later items close the gap.
    QList<QLayoutItem *> visibles;
    for (QLayoutItem *e : elements_)
        if (!e->isEmpty())
            visibles.append(e);
    int y = zone.y();
    for (qsizetype debut = 0; debut < visibles.size(); debut += n) {
        const qsizetype fin = std::min<qsizetype>(debut + n, visibles.size());
        QList<QRect> cases;
        int hauteurLigne = 0;
        for (qsizetype i = debut; i < fin; ++i) {
            // Both edges are rounded from exact positions so errors do not add up: width 100,
            // three columns and a gap of 10 give 0-27, 37-63 and 73-100.
            const double gauche = double(i - debut) * (largeur + regles_.ecartColonnes);
            const int x0 = zone.x() + int(std::lround(gauche));
            const int x1 = zone.x() + int(std::lround(gauche + largeur));
            QLayoutItem *e = visibles.at(i);
            const int h = e->hasHeightForWidth() ? e->heightForWidth(x1 - x0) : e->sizeHint().height();
            hauteurLigne = std::max(hauteurLigne, h);
            cases.append(QRect(x0, y, x1 - x0, h));
        }
        if (placer)
            for (qsizetype i = debut; i < fin; ++i) {
                // Without stretching, items keep their own height and share the row's top edge.
                QRect c = cases.at(i - debut);
                if (regles_.etirerALaLigne)
                    c.setHeight(hauteurLigne);
                visibles.at(i)->setGeometry(c);
            }
        // The gap goes only between rows: five items in two columns make three rows and two gaps.
        y += hauteurLigne + (fin < visibles.size() ? regles_.ecartLignes : 0);
    }
    return y - zone.y();
}
