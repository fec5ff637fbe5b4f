/*
 * Paints a selectable pill on top of QAbstractButton, which supplies the text, clicks and keyboard
 * handling. The chosen state lives in choisie_, apart from Qt's checked state, and changes only
 * through definirChoisie; hover is tracked by the enter and leave events. Each of these changes
 * only asks for a repaint, since none affects the size.
 */
#include "ui/puce_choix.h"

#include "ui/icones.h"
#include "ui/palette.h"
#include "ui/theme.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace {

constexpr qreal margeH = 12;
constexpr qreal ecartIcone = 6;
constexpr int hauteurPuce = 32;

QFont policePuce()
{
    return police(13, QFont::DemiBold);
}

qreal coteIcone()
{
    return std::round(tailleTexte(14));
}

} // namespace

PuceChoix::PuceChoix(const QString &libelle, bool choisie, const QString &icone, QWidget *parent)
    : QAbstractButton(parent), icone_(icone), choisie_(choisie)
{
    setText(libelle);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    setAccessibleName(libelle);
}

void PuceChoix::definirChoisie(bool choisie)
{
    // Passing the same state again costs no repaint, so a screen can push its state to its chips
    // freely.
    if (choisie == choisie_)
        return;
    choisie_ = choisie;
    update();
}

QSize PuceChoix::sizeHint() const
{
    const QFontMetricsF fm(policePuce());
    qreal largeur = 2 * margeH + fm.horizontalAdvance(text());
    if (!icone_.isEmpty())
        largeur += coteIcone() + ecartIcone;
    // 32 is a floor, not a fixed height: text 17 high needs 29 and gets 32, while enlarged text 24
    // high gets 36.
    const int hauteur = qMax(hauteurPuce, int(std::ceil(fm.height() + 12)));
    return {int(std::ceil(largeur)), hauteur};
}

void PuceChoix::paintEvent(QPaintEvent *)
{
    const Palette &pal = paletteCourante();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Inset by half a pixel so that the 1-pixel outline lies wholly inside the widget instead of
    // being clipped at its edges.
    const QRectF zone = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // Being chosen wins over hover for the fill and over focus for the outline; being disabled
    // wins over both for the ink, which also tints the icon.
    const QColor fond = choisie_ ? pal.accentFond : (survol_ ? pal.surfaceDouce : pal.surface);
    const QColor bord = choisie_ ? pal.accent : (hasFocus() ? pal.accentBordure : pal.bordure);
    const QColor encre = !isEnabled() ? pal.texteEteint : (choisie_ ? pal.accentTexte : pal.texte);
    p.setPen(QPen(bord, 1));
    p.setBrush(fond);
    p.drawRoundedRect(zone, zone.height() / 2, zone.height() / 2);

    qreal x = margeH;
    if (!icone_.isEmpty()) {
        const qreal c = coteIcone();
        peindreIcone(p, QRectF(x, (height() - c) / 2, c, c), icone_, encre);
        x += c + ecartIcone;
    }
    const QFont f = policePuce();
    p.setFont(f);
    p.setPen(encre);
    const QRectF zoneTexte(x, 0, qMax<qreal>(0, width() - margeH - x), height());
    // The extra 0.5 absorbs fractional measuring differences that could otherwise elide a text
    // that fits.
    p.drawText(zoneTexte, Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetricsF(f).elidedText(text(), Qt::ElideRight, zoneTexte.width() + 0.5));
}

void PuceChoix::enterEvent(QEnterEvent *evenement)
{
    survol_ = true;
    update();
    QAbstractButton::enterEvent(evenement);
}

void PuceChoix::leaveEvent(QEvent *evenement)
{
    survol_ = false;
    update();
    QAbstractButton::leaveEvent(evenement);
}

void PuceChoix::changeEvent(QEvent *evenement)
{
    // Text and icon sizes follow the theme, so the layout has to read sizeHint again.
    if (evenement->type() == QEvent::FontChange || evenement->type() == QEvent::StyleChange)
        updateGeometry();
    QAbstractButton::changeEvent(evenement);
}
