#include "ui/delegue_liste.h"

#include "ui/palette.h"

#include <QPainter>

DelegueListeBase::DelegueListeBase(int hauteurLigne, QObject *parent)
    : QStyledItemDelegate(parent), hauteurLigne_(hauteurLigne)
{
}

void DelegueListeBase::paint(QPainter *peintre, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    ++peintes_;
    const Palette &palette = paletteCourante();
    peintre->save();
    peintre->setOpacity(opacite_);
    const QRect cellule = option.rect;
    // La ligne choisie au clavier se voit comme une ligne survolée.
    if (index.row() == survolee_ || (option.state & QStyle::State_Selected))
        peintre->fillRect(cellule, palette.surfaceDouce);
    peintre->fillRect(QRect(cellule.left(), cellule.bottom(), cellule.width(), 1), palette.bordureDouce);
    const QRect zone = cellule.adjusted(margeCellule, 0, -margeCellule, -1);
    peindreCellule(*peintre, zone, index);
    peintre->restore();
}

QSize DelegueListeBase::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    return {0, hauteurLigne_};
}
