/*
 * Keeps a 64-unit logo centred in the widget through a one-cell grid without margins, and paints
 * the current palette's background behind it at each repaint.
 */
#include "shell/ecran_demarrage.h"

#include "ui/logo_marque.h"
#include "ui/palette.h"

#include <QGridLayout>
#include <QPainter>

EcranDemarrage::EcranDemarrage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ecran-demarrage"));
    auto *grille = new QGridLayout(this);
    grille->setContentsMargins(0, 0, 0, 0);
    grille->addWidget(new LogoMarque(64, this), 0, 0, Qt::AlignCenter);
}

void EcranDemarrage::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), paletteCourante().fond);
}
