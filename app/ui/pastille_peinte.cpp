#include "ui/pastille_peinte.h"

#include <QFontMetrics>
#include <QPainter>

int peindrePastille(QPainter &peintre, const QRect &zone, const QString &texte, Ton ton, const QFont &police,
                    Qt::Alignment alignement)
{
    const CouleursTon couleurs = couleursTon(ton);
    const QFontMetrics mesure(police);
    const int hauteur = mesure.height() + 6;
    const QString elide = mesure.elidedText(texte, Qt::ElideRight, zone.width() - 20);
    const int largeur = qMin(zone.width(), mesure.horizontalAdvance(elide) + 20);
    const qreal gauche = (alignement & Qt::AlignRight) ? zone.left() + zone.width() - largeur : zone.left();
    const QRectF pilule(gauche, zone.center().y() - hauteur / 2.0 + 0.5, largeur, hauteur);
    peintre.setPen(Qt::NoPen);
    peintre.setBrush(couleurs.fond);
    peintre.drawRoundedRect(pilule, hauteur / 2.0, hauteur / 2.0);
    peintre.setFont(police);
    peintre.setPen(couleurs.texte);
    peintre.drawText(pilule, Qt::AlignCenter, elide);
    return largeur;
}
