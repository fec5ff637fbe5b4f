/*
 * A square button that paints a single tinted icon. The colour is kept as a pointer to a Palette
 * member and read at each paint, so it follows the current palette.
 */
#include "ui/bouton_icone.h"

#include "ui/icones.h"

#include <QPainter>

BoutonIcone::BoutonIcone(const QString &icone, QColor Palette::*couleur, int cote, int taille, QWidget *parent)
    : BoutonPeint(parent), icone_(icone), couleur_(couleur), cote_(cote), taille_(taille)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setFixedSize(cote_, cote_);
}

void BoutonIcone::paintEvent(QPaintEvent *)
{
    const Palette &p = paletteCourante();
    QPainter peintre(this);
    peintre.setRenderHint(QPainter::Antialiasing);
    if ((survole() || anneauFocus()) && isEnabled()) {
        peintre.setPen(Qt::NoPen);
        peintre.setBrush(p.surfaceNeutre);
        // The radius is half the side, which turns the square into a disc.
        peintre.drawRoundedRect(QRectF(rect()), cote_ / 2.0, cote_ / 2.0);
    }
    // Centres the icon: a side of 32 and an icon of 18 leave 7 on each edge.
    const QRectF zone((cote_ - taille_) / 2.0, (cote_ - taille_) / 2.0, taille_, taille_);
    peindreIcone(peintre, zone, icone_, isEnabled() ? p.*couleur_ : p.texteEteint);
}
