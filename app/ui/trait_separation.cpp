/*
 * Paints a line one pixel high across its width, reading the border colour at each paint.
 */
#include "ui/trait_separation.h"

#include "ui/palette.h"

#include <QPainter>

TraitSeparation::TraitSeparation(QWidget *parent) : QWidget(parent)
{
    setFixedHeight(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void TraitSeparation::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), paletteCourante().bordure);
}
