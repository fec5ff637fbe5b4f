/*
 * Describes a row of the label list: its data, its four columns, the text of each cell and the way
 * it is painted. construireLigneEtiquette gathers what a row needs, the model turns it into text,
 * and DelegueEtiquette draws it from the same fields. Whether a row is ticked is not part of the
 * row: model and delegate both look its id up in a set they receive by pointer. That set must
 * outlive them, and its owner has to signal a row whose id enters or leaves it.
 */
#include "labels/ligne_etiquette.h"

#include "ui/palette.h"
#include "ui/pastille_peinte.h"
#include "ui/styles_texte.h"
#include "ui/textes_surs.h"
#include "ui/theme.h"

#include <QPainter>

LigneEtiquette construireLigneEtiquette(const Bien &bien, const std::optional<QString> &lieu)
{
    return {bien, lieu, badgeEtiquetteBien(bien.etiquette)};
}

QList<ColonneListe> colonnesEtiquettes()
{
    // The position in this list is the column number tested in the model, in largeurTexteEntier
    // and in peindre. Moving or adding a column means changing those three, as well as the 4 given
    // to the model.
    return {{QString(), 1},
            {QStringLiteral("Numéro"), 4},
            {QStringLiteral("Désignation"), 10},
            {QStringLiteral("Étiquette"), 4}};
}

ModeleEtiquettes *creerModeleEtiquettes(const QSet<qint64> *choisis)
{
    return new ModeleEtiquettes(
        4, [](const LigneEtiquette &l) { return l.bien.id; },
        [choisis](const LigneEtiquette &l, int colonne) -> QString {
            switch (colonne) {
            case 0:
                return choisis->contains(l.bien.id) ? QStringLiteral("choisi") : QString();
            case 1:
                return l.bien.numero.value_or(QStringLiteral("—"));
            case 2:
                // Joins designation and place in one cell text; peindre does not split it again
                // but draws the two lines from the row's own fields.
                return l.lieu ? l.bien.designation + QLatin1Char('\n') + *l.lieu : l.bien.designation;
            default:
                return l.badge.texte;
            }
        });
}

DelegueEtiquette::DelegueEtiquette(const QSet<qint64> *choisis, QObject *parent)
    : DelegueEnregistrement(hauteurLigneEtiquette, parent), choisis_(choisis)
{
}

// Gives the width needed to show a column without cutting it, or 0 for those that set no such
// demand. Fonts and text must match those used in peindre, otherwise the number would be elided
// there despite the reserved width. The extra pixel leaves a margin over the measured advance.
int DelegueEtiquette::largeurTexteEntier(const LigneEtiquette &ligne, int colonne) const
{
    if (colonne == 1)
        return QFontMetrics(styleChasseFixe(12).police())
                   .horizontalAdvance(texteSurUneLigne(ligne.bien.numero.value_or(QStringLiteral("—")))) +
               1;
    if (colonne == 3)
        // La pastille : son texte et ses 10 de part et d'autre.
        return QFontMetrics(police(12, QFont::DemiBold)).horizontalAdvance(ligne.badge.texte) + 20 + 1;
    return 0;
}

void DelegueEtiquette::peindre(QPainter &p, const QRect &zone, const LigneEtiquette &ligne, int colonne) const
{
    const Palette &palette = paletteCourante();
    p.setRenderHint(QPainter::Antialiasing);
    switch (colonne) {
    case 0: {
        // La case : pleine d'accent quand le bien est choisi, éteinte quand il n'a pas de numéro.
        const QRectF boite(zone.left(), zone.center().y() - 9 + 0.5, 18, 18);
        const bool actif = ligne.choisissable();
        const bool choisie = choisis_->contains(ligne.bien.id);
        // Being chosen comes first: a ticked box takes the accent colour whether or not the bien
        // has a number.
        p.setPen(QPen(choisie ? palette.accent : (actif ? palette.bordureChamp : palette.bordureDouce), 1.5));
        p.setBrush(choisie ? palette.accent : (actif ? palette.surface : palette.surfaceNeutre));
        // The inset is half of the 1.5 pen width, so the outline stays inside the 18 × 18 box
        // instead of spilling over its edge.
        p.drawRoundedRect(boite.adjusted(0.75, 0.75, -0.75, -0.75), 4, 4);
        if (choisie) {
            p.setPen(QPen(blancSurAccent(), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.drawPolyline(QPolygonF{boite.topLeft() + QPointF(4.5, 9.5), boite.topLeft() + QPointF(7.8, 12.8),
                                     boite.topLeft() + QPointF(13.5, 5.8)});
        }
        return;
    }
    case 1: {
        const QFont fixe = styleChasseFixe(12).police();
        p.setFont(fixe);
        p.setPen(ligne.bien.numero ? palette.texte : palette.texteDiscret);
        p.drawText(zone, Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetrics(fixe).elidedText(texteSurUneLigne(ligne.bien.numero.value_or(QStringLiteral("—"))),
                                                 Qt::ElideRight, zone.width()));
        return;
    }
    case 2: {
        const QFont titre = police(14, QFont::DemiBold);
        const QFont detail = police(12.5);
        const QFontMetrics mt(titre), md(detail);
        // Height of the whole block, the 2 being the gap between the lines. Without a place the
        // title alone is centred in the row.
        const int h = mt.height() + (ligne.lieu ? md.height() + 2 : 0);
        const int haut = zone.center().y() - h / 2;
        p.setFont(titre);
        p.setPen(palette.texte);
        p.drawText(QRect(zone.left(), haut, zone.width(), mt.height()), Qt::AlignLeft | Qt::AlignVCenter,
                   mt.elidedText(texteSurUneLigne(ligne.bien.designation), Qt::ElideRight, zone.width()));
        if (ligne.lieu) {
            p.setFont(detail);
            p.setPen(palette.texteDiscret);
            p.drawText(QRect(zone.left(), haut + mt.height() + 2, zone.width(), md.height()),
                       Qt::AlignLeft | Qt::AlignVCenter,
                       md.elidedText(texteSurUneLigne(*ligne.lieu), Qt::ElideRight, zone.width()));
        }
        return;
    }
    default:
        peindrePastille(p, zone, ligne.badge.texte, ligne.badge.ton, police(12, QFont::DemiBold));
        return;
    }
}
