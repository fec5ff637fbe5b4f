/*
 * Paints tone pills straight onto a caller's painter, without creating a widget. Both overloads
 * elide the text first, then derive the pill's width from the shortened text, cap it at the zone
 * and return it. Their painter handling differs: the one with an icon turns on antialiasing and
 * restores the painter, while the plain one leaves its pen, brush and font set and uses the
 * caller's render hints.
 */
#include "ui/pastille_peinte.h"

#include "ui/icones.h"
#include "ui/theme.h"

#include <QFontMetrics>
#include <QPainter>

int peindrePastille(QPainter &peintre, const QRect &zone, const QString &texte, Ton ton, const QFont &police,
                    Qt::Alignment alignement)
{
    const CouleursTon couleurs = couleursTon(ton);
    const QFontMetrics mesure(police);
    const int hauteur = mesure.height() + 6;
    // The 20 is 10 of padding on each side, taken off here and added back to the width below.
    const QString elide = mesure.elidedText(texte, Qt::ElideRight, zone.width() - 20);
    const int largeur = qMin(zone.width(), mesure.horizontalAdvance(elide) + 20);
    const qreal gauche = (alignement & Qt::AlignRight) ? zone.left() + zone.width() - largeur : zone.left();
    // QRect::center() gives a whole pixel, and 0.5 aims at its middle: a zone from 0 with height
    // 41 has centre 20, so the pill is centred on 20.5.
    const QRectF pilule(gauche, zone.center().y() - hauteur / 2.0 + 0.5, largeur, hauteur);
    peintre.setPen(Qt::NoPen);
    peintre.setBrush(couleurs.fond);
    peintre.drawRoundedRect(pilule, hauteur / 2.0, hauteur / 2.0);
    peintre.setFont(police);
    peintre.setPen(couleurs.texte);
    peintre.drawText(pilule, Qt::AlignCenter, elide);
    return largeur;
}

namespace {

int coteIconePastille()
{
    return qRound(tailleTexte(13));
}

} // namespace

int hauteurPastille(const QFont &police, bool avecIcone)
{
    // The taller of text and icon decides: a font 15 high beside an icon of 13 gives 15 + 6 = 21.
    // The icon overload takes its height from here, so rows measured with this function match what
    // is painted.
    return qMax(QFontMetrics(police).height(), avecIcone ? coteIconePastille() : 0) + 6;
}

int peindrePastille(QPainter &peintre, const QRect &zone, const QString &texte, Ton ton, const QFont &police,
                    const QString &icone, Qt::Alignment alignement)
{
    const CouleursTon couleurs = couleursTon(ton);
    const QFontMetrics mesure(police);
    const int cote = icone.isEmpty() ? 0 : coteIconePastille();
    // The gap of 5 exists only with an icon; without one the text starts right after the padding.
    const int avantTexte = cote > 0 ? cote + 5 : 0;
    const int hauteur = hauteurPastille(police, cote > 0);
    const QString elide = mesure.elidedText(texte, Qt::ElideRight, qMax(0, zone.width() - 20 - avantTexte));
    const int largeur = qMin(zone.width(), mesure.horizontalAdvance(elide) + 20 + avantTexte);
    // QRect::right() is left + width - 1, hence the + 1: in a zone from 0 with width 200, a pill
    // of 60 starts at 140.
    const int x = (alignement & Qt::AlignRight) ? zone.right() + 1 - largeur : zone.left();
    const QRectF pilule(x, zone.center().y() - hauteur / 2.0 + 0.5, largeur, hauteur);
    peintre.save();
    peintre.setRenderHint(QPainter::Antialiasing);
    peintre.setPen(Qt::NoPen);
    peintre.setBrush(couleurs.fond);
    peintre.drawRoundedRect(pilule, hauteur / 2.0, hauteur / 2.0);
    if (cote > 0)
        peindreIcone(peintre, QRectF(pilule.left() + 10, pilule.center().y() - cote / 2.0, cote, cote), icone,
                     couleurs.texte);
    peintre.setFont(police);
    peintre.setPen(couleurs.texte);
    peintre.drawText(pilule.adjusted(10 + avantTexte, 0, -10, 0), Qt::AlignLeft | Qt::AlignVCenter, elide);
    peintre.restore();
    return largeur;
}
