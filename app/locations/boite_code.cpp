/*
 * Two wrappers that lay out one widget inside a rounded frame, painted with the colours of the
 * palette current at each paint.
 */
#include "locations/boite_code.h"

#include "ui/palette.h"

#include <QHBoxLayout>
#include <QPainter>

BoiteCode::BoiteCode(QWidget *contenu, QWidget *parent) : QWidget(parent)
{
    auto *rangee = new QHBoxLayout(this);
    rangee->setContentsMargins(8, 4, 8, 4);
    rangee->addWidget(contenu);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

void BoiteCode::paintEvent(QPaintEvent *)
{
    const Palette &palette = paletteCourante();
    QPainter peintre(this);
    peintre.setRenderHint(QPainter::Antialiasing);
    peintre.setPen(QPen(palette.bordure, 1));
    peintre.setBrush(palette.surfaceNeutre);
    // A 1 px pen straddles its path: moved in by half a pixel, the stroke falls entirely inside
    // the widget instead of losing its outer half.
    peintre.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
}

CadreListe::CadreListe(QWidget *contenu, QWidget *parent) : QWidget(parent)
{
    auto *colonne = new QHBoxLayout(this);
    // This margin keeps the content off the 1 px border, which the child would otherwise cover.
    colonne->setContentsMargins(1, 1, 1, 1);
    colonne->addWidget(contenu);
}

void CadreListe::paintEvent(QPaintEvent *)
{
    QPainter peintre(this);
    peintre.setRenderHint(QPainter::Antialiasing);
    peintre.setPen(QPen(paletteCourante().bordure, 1));
    peintre.setBrush(paletteCourante().surface);
    peintre.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
}
