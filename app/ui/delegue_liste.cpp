/*
 * Paints what list rows share, a highlight and a bottom hairline, and leaves the cell's content to
 * peindreCellule in a subclass. Painting and hit testing both shrink the cell through zoneContenu,
 * so a click zone matches the drawing only while both keep using that rectangle. The hovered row
 * and the opacity are plain state read during paint; changing them requests no repaint by itself.
 */
#include "ui/delegue_liste.h"

#include "ui/icones.h"
#include "ui/palette.h"

#include <QPainter>

DelegueListeBase::DelegueListeBase(int hauteurLigne, QObject *parent)
    : QStyledItemDelegate(parent), hauteurLigne_(hauteurLigne)
{
}

void DelegueListeBase::paint(QPainter *peintre, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // Counts cells, not rows: repainting one row of five columns adds 5.
    ++peintes_;
    const Palette &palette = paletteCourante();
    peintre->save();
    peintre->setOpacity(opacite_);
    const QRect cellule = option.rect;
    // La ligne choisie au clavier se voit comme une ligne survolée.
    if (index.row() == survolee_ || (option.state & QStyle::State_Selected))
        peintre->fillRect(cellule, palette.surfaceDouce);
    // Drawn after the highlight, which would otherwise cover it. QRect::bottom() is the last pixel
    // row inside the cell, so the hairline does not spill into the next row.
    peintre->fillRect(QRect(cellule.left(), cellule.bottom(), cellule.width(), 1), palette.bordureDouce);
    peindreCellule(*peintre, zoneContenu(cellule), index);
    peintre->restore();
}

QSize DelegueListeBase::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    return {0, hauteurLigne_};
}

QRect DelegueListeBase::zoneContenu(const QRect &cellule)
{
    // A 100 x 40 cell at the origin gives x from 12 to 87 and a height of 39; the last pixel row
    // is left to the hairline.
    return cellule.adjusted(margeCellule, 0, -margeCellule, -1);
}

QList<ActionLigne> DelegueListeBase::actionsCellule(const QRect &, const QModelIndex &) const
{
    return {};
}

std::optional<ActionLigne> DelegueListeBase::actionEn(const QRect &cellule, const QModelIndex &index,
                                                      QPoint point) const
{
    const QList<ActionLigne> actions = actionsCellule(zoneContenu(cellule), index);
    // The first zone containing the point wins, so list order decides between overlapping zones.
    // Inactive actions are returned too: the caller has to test active.
    for (const ActionLigne &action : actions)
        if (action.zone.contains(point))
            return action;
    return std::nullopt;
}

QRect DelegueListeBase::zoneBoutonMenu(const QRect &zone)
{
    // QRect::right() is the last pixel inside, so a 32-pixel button starts 31 to its left: with
    // right at 87 it covers 56 to 87.
    return {zone.right() - 31, zone.center().y() - 16, 32, 32};
}

void DelegueListeBase::peindreBoutonMenu(QPainter &peintre, const QRect &zone, bool survole)
{
    const Palette &palette = paletteCourante();
    const QRect bouton = zoneBoutonMenu(zone);
    peintre.save();
    peintre.setRenderHint(QPainter::Antialiasing);
    if (survole) {
        peintre.setPen(Qt::NoPen);
        peintre.setBrush(palette.surfaceNeutre);
        peintre.drawRoundedRect(QRectF(bouton).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    }
    peindreIcone(peintre, QRectF(bouton).adjusted(7, 7, -7, -7), QStringLiteral("ellipsis-vertical"),
                 palette.texteSecondaire);
    peintre.restore();
}
