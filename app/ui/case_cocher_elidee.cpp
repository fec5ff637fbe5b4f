#include "ui/case_cocher_elidee.h"

#include <QEvent>
#include <QStyle>
#include <QStyleOptionButton>

CaseCocherElidee::CaseCocherElidee(const QString &texte, QWidget *parent) : QCheckBox(texte, parent), complet_(texte)
{
    setToolTip(texte);
    setAccessibleName(texte);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

QSize CaseCocherElidee::minimumSizeHint() const
{
    return {0, QCheckBox::minimumSizeHint().height()};
}

void CaseCocherElidee::resizeEvent(QResizeEvent *evenement)
{
    QCheckBox::resizeEvent(evenement);
    elider();
}

void CaseCocherElidee::changeEvent(QEvent *evenement)
{
    QCheckBox::changeEvent(evenement);
    if (evenement->type() == QEvent::FontChange || evenement->type() == QEvent::StyleChange)
        elider();
}

void CaseCocherElidee::elider()
{
    // La place du texte : à droite de la case et de son écart, retrait compris, dans la largeur
    // réelle de la case (la zone du style peut déborder quand la case est plus étroite que son
    // libellé entier).
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text = complet_;
    const QRect zone = style()->subElementRect(QStyle::SE_CheckBoxContents, &option, this);
    const int largeur = qMax(0, qMin(zone.width(), width() - zone.left()));
    const QString coupe = fontMetrics().elidedText(complet_, Qt::ElideRight, largeur);
    if (coupe != text())
        setText(coupe);
}
