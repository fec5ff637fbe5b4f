/*
 * A button that swaps its icon for a turning circle while work runs. definirEnCours is the switch:
 * it sets the state and starts or stops a timer whose ticks advance the phase and ask for a
 * repaint. paintEvent then picks the icon for the current state, lets QPushButton draw itself and
 * adds the circle on top.
 */
#include "ui/bouton_en_cours.h"

#include "ui/chargement.h"
#include "ui/icones.h"
#include "ui/palette.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPixmap>

BoutonEnCours::BoutonEnCours(const QString &texte, const QString &icone, QWidget *parent)
    : QPushButton(texte, parent), icone_(icone)
{
    setProperty("variante", QStringLiteral("contour"));
    setCursor(Qt::PointingHandCursor);
    setAutoDefault(false);
    setIconSize(QSize(16, 16));
    const Palette &p = paletteCourante();
    // Records the colour already applied, so that the first paint does not set the same icon
    // again.
    iconeAppliquee_ = p.texte.name();
    setIcon(iconeTeinte(icone_, p.texte, p.texteEteint));
    tour_.setInterval(16);
    connect(&tour_, &QTimer::timeout, this, [this] {
        // 0.016 per 16 ms tick, so the phase counts roughly in seconds; it is not reset between
        // two runs.
        phase_ += 0.016;
        update();
    });
}

void BoutonEnCours::definirEnCours(bool enCours)
{
    // A repeated call changes nothing, not even the enabled state.
    if (enCours == enCours_)
        return;
    enCours_ = enCours;
    setEnabled(!enCours);
    if (enCours)
        tour_.start();
    else
        tour_.stop();
    update();
}

void BoutonEnCours::paintEvent(QPaintEvent *evenement)
{
    const Palette &p = paletteCourante();
    // setIcon repeint : seulement quand l'état ou la couleur a changé.
    const QString cle = enCours_ ? QStringLiteral("-") : p.texte.name();
    if (cle != iconeAppliquee_) {
        iconeAppliquee_ = cle;
        if (enCours_) {
            // La place de l'icône est gardée, vide : le cercle s'y peint.
            QPixmap vide(16, 16);
            vide.fill(Qt::transparent);
            setIcon(QIcon(vide));
        } else {
            setIcon(iconeTeinte(icone_, p.texte, p.texteEteint));
        }
    }
    QPushButton::paintEvent(evenement);
    if (!enCours_)
        return;
    QPainter peintre(this);
    peintre.setRenderHint(QPainter::Antialiasing);
    const qreal largeurTexte = QFontMetricsF(font()).horizontalAdvance(text());
    // Icon, gap of 4 and text are centred as one group: with a width of 140 and a text of 80, the
    // circle starts at 20.
    const qreal x = (width() - (16 + 4 + largeurTexte)) / 2;
    Chargement::peindre(peintre, QRectF(x, (height() - 16) / 2.0, 16, 16), p.texteSecondaire, phase_);
}
