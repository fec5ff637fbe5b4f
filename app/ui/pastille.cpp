/*
 * Draws a pill-shaped label whose colours come from its tone at each paint. The size hints and
 * paintEvent share the same font, margins and icon side, so a change to one must be carried to the
 * others, or the text is cut although the layout gave the requested width.
 */
#include "ui/pastille.h"

#include "ui/icones.h"
#include "ui/theme.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace {

constexpr qreal margeH = 10;
constexpr qreal margeV = 3;
constexpr qreal ecartIcone = 5;

QFont policePastille()
{
    return police(12, QFont::DemiBold);
}
qreal coteIcone()
{
    return std::round(tailleTexte(13));
}

} // namespace

Pastille::Pastille(const QString &texte, Ton ton, const QString &icone, QWidget *parent)
    : QWidget(parent), texte_(texte), ton_(ton), icone_(icone)
{
    // Maximum makes sizeHint the upper bound: a layout may squeeze the pill down to
    // minimumSizeHint but not stretch it.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    setAccessibleName(texte_);
}

QSize Pastille::sizeHint() const
{
    const QFontMetricsF fm(policePastille());
    // A text 40.2 wide without an icon gives 20 + 40.2 = 60.2, rounded up to 61 so that the text
    // still fits whole.
    qreal largeur = 2 * margeH + fm.horizontalAdvance(texte_);
    if (!icone_.isEmpty())
        largeur += coteIcone() + ecartIcone;
    const qreal hauteur = qMax(fm.height(), coteIcone()) + 2 * margeV;
    return {int(std::ceil(largeur)), int(std::ceil(hauteur))};
}

QSize Pastille::minimumSizeHint() const
{
    const QFontMetricsF fm(policePastille());
    qreal largeur = 2 * margeH + fm.horizontalAdvance(QStringLiteral("…"));
    if (!icone_.isEmpty())
        largeur += coteIcone() + ecartIcone;
    // The floor is room for the icon and an ellipsis; qMin covers a text narrower than the
    // ellipsis, whose minimum must not exceed its preferred width.
    return {qMin(sizeHint().width(), int(std::ceil(largeur))), sizeHint().height()};
}

void Pastille::paintEvent(QPaintEvent *)
{
    const CouleursTon couleurs = couleursTon(ton_);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(couleurs.fond);
    const QRectF zone = rect();
    p.drawRoundedRect(zone, zone.height() / 2, zone.height() / 2);

    qreal x = margeH;
    if (!icone_.isEmpty()) {
        const qreal c = coteIcone();
        peindreIcone(p, QRectF(x, (zone.height() - c) / 2, c, c), icone_, couleurs.texte);
        x += c + ecartIcone;
    }
    const QFont f = policePastille();
    const QFontMetricsF fm(f);
    // With a width of 100 and an icon of 13, x is 28 and the text gets 100 - 10 - 28 = 62. qMax
    // keeps the width from going negative in a very narrow pill.
    const QRectF zoneTexte(x, 0, qMax<qreal>(0, zone.width() - margeH - x), zone.height());
    p.setFont(f);
    p.setPen(couleurs.texte);
    p.drawText(zoneTexte, Qt::AlignLeft | Qt::AlignVCenter,
               fm.elidedText(texte_, Qt::ElideRight, zoneTexte.width() + 0.5));
}

void Pastille::changeEvent(QEvent *evenement)
{
    // The hints depend on the theme's text size, so the layout must ask for them again when style
    // or font changes.
    if (evenement->type() == QEvent::StyleChange || evenement->type() == QEvent::FontChange)
        updateGeometry();
    QWidget::changeEvent(evenement);
}
