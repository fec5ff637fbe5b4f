/*
 * Paints one tinted icon, asking callbacks for the colour and the optional box height each time
 * they are needed. sizeHint() and paintEvent() both take the larger of icon and box, so the icon
 * fits the announced space.
 */
#include "ui/icone_peinte.h"

#include "ui/icones.h"

#include <QEvent>
#include <QPainter>

#include <cmath>

IconePeinte::IconePeinte(const QString &nom, std::function<QColor()> couleur, int taille, QWidget *parent)
    : QWidget(parent), nom_(nom), couleur_(std::move(couleur)), taille_(taille)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void IconePeinte::definirHauteurBoite(std::function<qreal()> hauteurBoite)
{
    hauteurBoite_ = std::move(hauteurBoite);
    updateGeometry();
}

QSize IconePeinte::sizeHint() const
{
    const int boite = hauteurBoite_ ? int(std::ceil(hauteurBoite_())) : 0;
    return {taille_, qMax(taille_, boite)};
}

void IconePeinte::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const qreal boite = hauteurBoite_ ? qMax<qreal>(taille_, hauteurBoite_()) : taille_;
    // An icon of 16 in a box of 22 starts 3 from the top.
    const QRectF zone((width() - taille_) / 2.0, (boite - taille_) / 2.0, taille_, taille_);
    peindreIcone(p, zone, nom_, couleur_());
}

void IconePeinte::changeEvent(QEvent *evenement)
{
    // The box height may depend on the font, so the size hint is announced again.
    if (evenement->type() == QEvent::StyleChange || evenement->type() == QEvent::FontChange)
        updateGeometry();
    QWidget::changeEvent(evenement);
}
