/*
 * Paints an arc whose angle and length depend only on elapsed time, so a late frame skips ahead
 * instead of slowing the motion. The timer merely requests repaints; showing and hiding the widget
 * start and stop it, while the clock keeps running from construction.
 */
#include "ui/chargement.h"

#include "ui/palette.h"

#include <QPainter>

#include <cmath>
#include <numbers>

Chargement::Chargement(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("chargement"));
    setAccessibleName(QStringLiteral("Chargement"));
    minuterie_.setInterval(16);
    connect(&minuterie_, &QTimer::timeout, this, qOverload<>(&QWidget::update));
    horloge_.start();
}

void Chargement::peindre(QPainter &p, const QRectF &carre, const QColor &couleur, qreal phase)
{
    const qreal trait = qMax<qreal>(2, carre.width() / 9);
    // The pen is centred on its path, so insetting by half its width keeps the stroke inside the
    // square.
    const QRectF cercle = carre.adjusted(trait / 2, trait / 2, -trait / 2, -trait / 2);
    // L'arc tourne et respire : de 40° à 270° puis retour, en 1,4 s.
    const qreal respiration = 0.5 - 0.5 * std::cos(phase * 2 * std::numbers::pi / 1.4);
    const qreal etendue = 40 + 230 * respiration;
    const qreal depart = -std::fmod(phase * 300, 360.0);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QPen stylo(couleur, trait);
    stylo.setCapStyle(Qt::RoundCap);
    p.setPen(stylo);
    p.setBrush(Qt::NoBrush);
    // Qt counts sixteenths of a degree, counterclockwise when positive; both negatives make the
    // arc run clockwise.
    p.drawArc(cercle, int(depart * 16), int(-etendue * 16));
    p.restore();
}

void Chargement::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QRectF carre((width() - diametre) / 2.0, (height() - diametre) / 2.0, diametre, diametre);
    // At elapsed 0, phase 0.35 is a quarter cycle: respiration 0.5, sweep 155°, start -105°.
    peindre(p, carre, paletteCourante().accent, 0.35 + horloge_.elapsed() / 1000.0);
}

void Chargement::showEvent(QShowEvent *evenement)
{
    minuterie_.start();
    QWidget::showEvent(evenement);
}

void Chargement::hideEvent(QHideEvent *evenement)
{
    minuterie_.stop();
    QWidget::hideEvent(evenement);
}
