/*
 * Thin bar that paints a translucent track, then either a fill proportional to the value or a
 * moving segment. definir() stores the state and animerSiBesoin() decides whether the repaint
 * timer should run, which requires the bar to be both indeterminate and visible; show and hide
 * events keep that true. The segment's position comes from the elapsed clock, not from a count of
 * ticks.
 */
#include "shell/mise_a_jour_progression.h"

#include "ui/palette.h"
#include "ui/tons.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

BarreProgressionMaj::BarreProgressionMaj(QWidget *parent) : QWidget(parent)
{
    setFixedHeight(6);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    animation_.setInterval(16);
    connect(&animation_, &QTimer::timeout, this, qOverload<>(&QWidget::update));
}

void BarreProgressionMaj::definir(double valeur, bool indeterminee)
{
    valeur = std::clamp(valeur, 0.0, 1.0);
    // The value is already clamped here, so repeated out-of-range values do not cause repaints.
    if (valeur == valeur_ && indeterminee == indeterminee_)
        return;
    valeur_ = valeur;
    indeterminee_ = indeterminee;
    animerSiBesoin();
    update();
}

void BarreProgressionMaj::animerSiBesoin()
{
    if (!indeterminee_ || !isVisible()) {
        animation_.stop();
    } else if (!animation_.isActive()) {
        // Reached only when the timer was stopped, so an animation already under way keeps its
        // phase.
        temps_.start();
        animation_.start();
    }
}

void BarreProgressionMaj::showEvent(QShowEvent *)
{
    animerSiBesoin();
}

void BarreProgressionMaj::hideEvent(QHideEvent *)
{
    animation_.stop();
}

void BarreProgressionMaj::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const QRectF piste(rect());
    const qreal rayon = piste.height() / 2;
    QColor fondPiste = couleursTon(Ton::marque).texte;
    // Applied to a local copy of the tone's colour, so the tone itself stays opaque.
    fondPiste.setAlphaF(0.22f);
    p.setBrush(fondPiste);
    p.drawRoundedRect(piste, rayon, rayon);

    QRectF plein;
    if (indeterminee_) {
        // Un segment du tiers de la largeur qui traverse la piste en 1,4 s.
        const qreal phase = temps_.isValid() ? std::fmod(temps_.elapsed() / 1400.0, 1.0) : 0.0;
        const qreal longueur = piste.width() / 3;
        // On a 240 px track the segment is 80 px long: its start runs from -80 to 240, and the
        // intersection keeps only the visible part.
        plein = QRectF(-longueur + phase * (piste.width() + longueur), 0, longueur, piste.height()).intersected(piste);
    } else {
        plein = QRectF(0, 0, piste.width() * valeur_, piste.height());
    }
    if (plein.width() <= 0)
        return;
    QPainterPath forme;
    forme.addRoundedRect(piste, rayon, rayon);
    // Without the clip, a fill narrower than the rounded end would spill past the track's corners.
    p.setClipPath(forme);
    p.setBrush(paletteCourante().accent);
    p.drawRoundedRect(plein, rayon, rayon);
}
