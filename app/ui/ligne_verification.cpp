/*
 * Paints a check result as an icon followed by wrapping text. The optional verdict selects both
 * icon and colour at paint time, so a palette change needs no stored state. Measuring and painting
 * share one text style and the same mark and gap widths, which must stay in step or the text would
 * be cut.
 */
#include "ui/ligne_verification.h"

#include "ui/icones.h"
#include "ui/palette.h"
#include "ui/styles_texte.h"
#include "ui/texte_peint.h"

#include <QEvent>
#include <QPainter>

#include <cmath>

namespace {

constexpr int coteMarque = 18;
constexpr int ecart = 10;
constexpr int dessous = 8;

StyleTexte styleVerification()
{
    return styleCorps();
}

} // namespace

LigneVerification::LigneVerification(std::optional<bool> ok, const QString &texte, QWidget *parent)
    : QWidget(parent), ok_(ok), texte_(texte)
{
    QSizePolicy politique(QSizePolicy::Preferred, QSizePolicy::Preferred);
    politique.setHeightForWidth(true);
    setSizePolicy(politique);
    setAccessibleName(texte_);
}

QString LigneVerification::icone() const
{
    if (!ok_)
        return QStringLiteral("circle");
    return *ok_ ? QStringLiteral("circle-check") : QStringLiteral("circle-x");
}

QColor LigneVerification::couleurMarque() const
{
    const Palette &p = paletteCourante();
    if (!ok_)
        return p.texteDiscret;
    return *ok_ ? p.succes : p.danger;
}

QSize LigneVerification::sizeHint() const
{
    // Rounded up, so that a fraction of a pixel does not push the last word onto a second line.
    const int largeur = coteMarque + ecart + int(std::ceil(TextePeint::largeurNaturelle(texte_, styleVerification())));
    return {largeur, heightForWidth(largeur)};
}

// La hauteur minimale est celle d'une seule ligne : la hauteur réelle vient de heightForWidth.
QSize LigneVerification::minimumSizeHint() const
{
    return {coteMarque + ecart + 40, sizeHint().height()};
}

int LigneVerification::heightForWidth(int largeur) const
{
    const qreal texte = TextePeint::hauteur(texte_, styleVerification(), qMax(1, largeur - coteMarque - ecart));
    // The mark sets the floor: text 14 high gives 18 + 8 = 26, text 40.5 high gives 41 + 8 = 49.
    return int(std::ceil(qMax<qreal>(texte, coteMarque))) + dessous;
}

void LigneVerification::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const StyleTexte style = styleVerification();
    const qreal ligne = TextePeint::hauteurLigne(style);
    // The smaller of mark and first line is centred on the larger, so at most one offset is
    // non-zero: a 22 pixel line lowers the mark by 2, a 14 pixel line lowers the text by 2.
    const qreal haut = qMax<qreal>(0, (coteMarque - ligne) / 2);
    const qreal marque = qMax<qreal>(0, (ligne - coteMarque) / 2);
    peindreIcone(p, QRectF(0, marque, coteMarque, coteMarque), icone(), couleurMarque());
    TextePeint::peindre(&p, QRectF(coteMarque + ecart, haut, width() - coteMarque - ecart, height()), texte_, style);
}

void LigneVerification::changeEvent(QEvent *evenement)
{
    if (evenement->type() == QEvent::StyleChange || evenement->type() == QEvent::FontChange)
        updateGeometry();
    QWidget::changeEvent(evenement);
}
