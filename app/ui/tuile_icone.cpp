/*
 * Paints an icon on a fixed-size rounded tile, in its tone's colours or, without a tone, the
 * accent ones.
 */
#include "ui/tuile_icone.h"

#include "ui/icones.h"
#include "ui/palette.h"

#include <QPainter>

TuileIcone::TuileIcone(const QString &icone, AllureTuile allure, QWidget *parent)
    : QWidget(parent), icone_(icone), allure_(allure)
{
    setFixedSize(allure_.cote, allure_.cote);
}

void TuileIcone::paintEvent(QPaintEvent *)
{
    const Palette &p = paletteCourante();
    const CouleursTon couleurs = allure_.ton ? couleursTon(*allure_.ton) : CouleursTon{p.accent, p.accentFond};
    QPainter peintre(this);
    peintre.setRenderHint(QPainter::Antialiasing);
    peintre.setPen(Qt::NoPen);
    peintre.setBrush(couleurs.fond);
    peintre.drawRoundedRect(QRectF(rect()), allure_.rayon, allure_.rayon);
    // The same margin on all sides centres the icon: (40 - 20) / 2 = 10 with the default sizes.
    const qreal marge = (allure_.cote - allure_.icone) / 2.0;
    peindreIcone(peintre, QRectF(rect()).adjusted(marge, marge, -marge, -marge), icone_, couleurs.texte);
}
