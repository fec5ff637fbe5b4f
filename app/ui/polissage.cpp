/*
 * Swallows the Polish event of a widget without its own sheet, setting Qt's polished flag by hand.
 */
#include "ui/polissage.h"

#include <QEvent>
#include <QWidget>

bool sauterPolissage(QWidget &vue, QEvent *evenement)
{
    if (evenement->type() != QEvent::Polish || !vue.styleSheet().isEmpty())
        return false;
    vue.setAttribute(Qt::WA_WState_Polished);
    return true;
}
