/*
 * Empties a layout, nested ones included, and disposes of its widgets in the way the caller chose.
 */
#include "ui/vider_disposition.h"

#include <QLayout>
#include <QWidget>

void viderDisposition(QLayout *disposition, RetraitVues retrait)
{
    while (QLayoutItem *element = disposition->takeAt(0)) {
        if (QWidget *vue = element->widget()) {
            if (retrait == RetraitVues::immediat) {
                delete vue;
            } else {
                vue->hide();
                if (retrait == RetraitVues::detachees)
                    vue->setParent(nullptr);
                vue->deleteLater();
            }
        } else if (QLayout *sous = element->layout()) {
            viderDisposition(sous, retrait);
        }
        // takeAt gives up ownership, so the item, or the nested layout just emptied, is deleted
        // here.
        delete element;
    }
}
