/*
 * Paints a numbered step directly, disc and text, with no child widgets; its height follows the
 * width through heightForWidth. Measuring and painting use the same style, disc size and gap, and
 * must keep doing so or the text would be cut or misplaced.
 */
#include "ui/etape_numerotee.h"

#include "ui/palette.h"
#include "ui/styles_texte.h"
#include "ui/texte_peint.h"
#include "ui/theme.h"

#include <QEvent>
#include <QPainter>

#include <cmath>

namespace {

constexpr int diametre = 22;
constexpr int ecart = 10;
constexpr int dessous = 8;

StyleTexte styleEtape()
{
    return styleCorps();
}

} // namespace

EtapeNumerotee::EtapeNumerotee(int numero, const QString &texte, QWidget *parent)
    : QWidget(parent), numero_(numero), texte_(texte)
{
    QSizePolicy politique(QSizePolicy::Preferred, QSizePolicy::Preferred);
    politique.setHeightForWidth(true);
    setSizePolicy(politique);
    // The number and the text exist only as painting, so assistive tools get them from this name.
    setAccessibleName(QString::number(numero_) + QStringLiteral(". ") + texte_);
}

QSize EtapeNumerotee::sizeHint() const
{
    const int largeur = diametre + ecart + int(std::ceil(TextePeint::largeurNaturelle(texte_, styleEtape())));
    return {largeur, heightForWidth(largeur)};
}

// La hauteur minimale est celle d'une seule ligne : la hauteur réelle vient de heightForWidth.
QSize EtapeNumerotee::minimumSizeHint() const
{
    return {diametre + ecart + 40, sizeHint().height()};
}

int EtapeNumerotee::heightForWidth(int largeur) const
{
    // At width 232 the text gets 232 - 22 - 10 = 200. If it is 40 high, the step takes 40 + 8 =
    // 48; a text lower than the disc still gives 22 + 8 = 30. The floor of 1 keeps the text width
    // positive in a very narrow widget.
    const qreal texte = TextePeint::hauteur(texte_, styleEtape(), qMax(1, largeur - diametre - ecart));
    return int(std::ceil(qMax<qreal>(texte, diametre))) + dessous;
}

void EtapeNumerotee::paintEvent(QPaintEvent *)
{
    const Palette &pal = paletteCourante();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF cercle(0, 0, diametre, diametre);
    p.setPen(Qt::NoPen);
    p.setBrush(pal.accentFond);
    p.drawEllipse(cercle);
    p.setFont(police(12, QFont::Bold));
    p.setPen(pal.accentTexte);
    p.drawText(cercle, Qt::AlignCenter, QString::number(numero_));
    TextePeint::peindre(&p, QRectF(diametre + ecart, 0, width() - diametre - ecart, height()), texte_, styleEtape());
}

void EtapeNumerotee::changeEvent(QEvent *evenement)
{
    if (evenement->type() == QEvent::StyleChange || evenement->type() == QEvent::FontChange)
        updateGeometry();
    QWidget::changeEvent(evenement);
}
