/*
 * Turns an asset record into a register row of ready display texts, supplies the model that gives
 * those texts out by column, and paints them. construireLigneRegistre formats the values and hides
 * the amounts once; the model and the delegate then work from the stored strings. A column is
 * known by its position alone, so the order in colonnesRegistre has to match the switches in
 * creerModeleRegistre, largeurTexteEntier and peindre. Measuring and painting take their fonts
 * from one cached set, kept in the delegate.
 */
#include "register/ligne_registre.h"

#include "model/enumerations.h"
#include "ui/formatage.h"
#include "ui/palette.h"
#include "ui/pastille_peinte.h"
#include "ui/styles_texte.h"
#include "ui/textes_surs.h"
#include "ui/theme.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace {

const QString masque = QStringLiteral("•••");

// A text made only of spaces counts as missing. The trimming serves the test alone: callers append
// the text with its own spaces.
bool present(const std::optional<QString> &texte)
{
    return texte && !texte->trimmed().isEmpty();
}

// Coupe le texte en lignes aux espaces, au plus `maximum` ; la dernière est élidée.
QStringList couperEnLignes(const QFontMetrics &mesure, const QString &brut, int largeur, int maximum)
{
    // Un saut de ligne dans une désignation ne coupe pas la rangée en deux.
    const QString texte = texteSurUneLigne(brut);
    QStringList lignes;
    // A limit of one, or less, always ends here, so the loop below can count on at least two lines
    // to fill.
    if (mesure.horizontalAdvance(texte) <= largeur || maximum <= 1) {
        lignes.append(mesure.elidedText(texte, Qt::ElideRight, largeur));
        return lignes;
    }
    const QStringList mots = texte.split(QLatin1Char(' '));
    QString courante;
    qsizetype i = 0;
    // Stops one line short of the limit, because the last line takes whatever is left. With a
    // limit of 2 and room for "Table de" but not "Table de réunion", the first line is "Table de",
    // courante becomes "réunion" and i already points at the word after it.
    for (; i < mots.size() && lignes.size() < maximum - 1; ++i) {
        const QString essai = courante.isEmpty() ? mots[i] : courante + QLatin1Char(' ') + mots[i];
        // A word wider than the zone is accepted when the line is empty, otherwise it would never
        // be placed; it is elided when its line is appended.
        if (mesure.horizontalAdvance(essai) <= largeur || courante.isEmpty()) {
            courante = essai;
            continue;
        }
        lignes.append(mesure.elidedText(courante, Qt::ElideRight, largeur));
        courante = mots[i];
    }
    // courante holds a word already passed by i, so it has to come first, before the untouched
    // words. If the loop used up all the words, it is the whole last line.
    QStringList reste{courante};
    for (; i < mots.size(); ++i)
        reste.append(mots[i]);
    lignes.append(mesure.elidedText(reste.join(QLatin1Char(' ')).trimmed(), Qt::ElideRight, largeur));
    return lignes;
}

// Des lignes centrées en hauteur dans la zone, à partir de `haut`.
void peindreLignes(QPainter &peintre, const QRect &zone, int haut, const QStringList &lignes, int interligne,
                   Qt::Alignment alignement = Qt::AlignLeft)
{
    int y = haut;
    for (const QString &ligne : lignes) {
        peintre.drawText(QRect(zone.left(), y, zone.width(), interligne), alignement | Qt::AlignVCenter, ligne);
        y += interligne;
    }
}

void peindreBloc(QPainter &peintre, const QRect &zone, const QFont &police, const QColor &couleur, const QString &texte,
                 int maximum)
{
    peintre.setFont(police);
    peintre.setPen(couleur);
    const QFontMetrics mesure(police);
    const QStringList lignes = couperEnLignes(mesure, texte, zone.width(), maximum);
    const int interligne = mesure.height();
    // QRect::center() rounds down on an even height, hence the + 1. In a zone 64 high starting at
    // 0, the centre is 31; two lines of 18 start at 31 - 18 + 1 = 14 and leave 14 free above and
    // below.
    peindreLignes(peintre, zone, zone.center().y() - int(lignes.size()) * interligne / 2 + 1, lignes, interligne);
}

} // namespace

std::optional<QString> marqueModele(const Bien &bien)
{
    QStringList parties;
    for (const std::optional<QString> &texte : {bien.marque, bien.modele})
        if (present(texte))
            parties.append(*texte);
    if (parties.isEmpty())
        return std::nullopt;
    return parties.join(QLatin1Char(' '));
}

LigneRegistre construireLigneRegistre(const Bien &bien, const QString &lieu, const std::optional<QString> &famille,
                                      bool voirMontants)
{
    LigneRegistre ligne;
    ligne.id = bien.id;
    ligne.numero = bien.numero;
    ligne.designation = bien.designation;
    // The parts keep this order, and absent ones leave no separator behind: 3 components, a
    // quantity of 2 and a holder give "3 composants · Lot de 2 · " followed by the holder.
    QStringList detail;
    if (bien.composants > 0)
        detail.append(QString::number(bien.composants) +
                      (bien.composants >= 2 ? QStringLiteral(" composants") : QStringLiteral(" composant")));
    if (bien.quantite > 1)
        detail.append(QStringLiteral("Lot de ") + QString::number(bien.quantite));
    // The holder takes precedence over brand and model, which appear only when there is neither a
    // holder nor a component. The else belongs to this test, not to the quantity test above.
    if (present(bien.detenteur))
        detail.append(*bien.detenteur);
    else if (bien.composants == 0)
        if (const std::optional<QString> mm = marqueModele(bien))
            detail.append(*mm);
    ligne.detail = detail.join(QStringLiteral(" · "));
    QStringList compte;
    if (bien.compte)
        compte.append(*bien.compte);
    if (famille)
        compte.append(*famille);
    ligne.compte = compte.join(QLatin1Char(' '));
    ligne.lieu = lieu;
    ligne.miseEnService = formaterDate(bien.dateMiseEnService);
    ligne.valeurOrigine = voirMontants ? formaterNombreOuTiret(bien.valeurOrigine) : masque;
    // The mask is decided before the status, so without the right to see amounts a draft or a
    // disposed asset shows the mask too, not a dash. With that right, only an active asset shows
    // its net value.
    if (!voirMontants)
        ligne.vnc = masque;
    else
        ligne.vnc = bien.statut == StatutBien::actif ? formaterNombreOuTiret(bien.vnc) : QStringLiteral("—");
    // Only an active asset shows its physical condition; for the other two statuses, the status
    // itself takes the place of the condition. Any condition other than moyen or horsService gets
    // the ok tone.
    switch (bien.statut) {
    case StatutBien::brouillon:
        ligne.etat = QStringLiteral("À compléter");
        ligne.ton = Ton::marque;
        break;
    case StatutBien::sorti:
        ligne.etat = QStringLiteral("Sorti");
        ligne.ton = Ton::neutre;
        break;
    case StatutBien::actif:
        ligne.etat = libelle(bien.etat);
        ligne.ton = bien.etat == EtatBien::moyen ? Ton::warn : bien.etat == EtatBien::horsService ? Ton::err : Ton::ok;
        break;
    }
    return ligne;
}

QList<ColonneListe> colonnesRegistre()
{
    // The numbers are shares, not percentages: they add up to 104. The two amount columns, at
    // positions 5 and 6, are the ones that carry the extra true, and peindre aligns them to the
    // right.
    return {
        {QStringLiteral("N° d’étiquette"), 12},  {QStringLiteral("Désignation"), 23},
        {QStringLiteral("Compte"), 15},          {QStringLiteral("Lieu"), 17},
        {QStringLiteral("Mise en service"), 10}, {QStringLiteral("Valeur d’origine"), 10, true},
        {QStringLiteral("VNC"), 9, true},        {QStringLiteral("État"), 8},
    };
}

ModeleRegistre *creerModeleRegistre()
{
    // The 8 must stay equal to the number of entries in colonnesRegistre. The first function gives
    // the row its identity through the asset id, since the label number may be absent. The model
    // is created with no parent passed here.
    return new ModeleRegistre(
        8, [](const LigneRegistre &l) { return l.id; },
        [](const LigneRegistre &l, int colonne) -> QString {
            switch (colonne) {
            case 0:
                return l.numero.value_or(QStringLiteral("Fiche terrain"));
            case 1:
                // The text carries the full designation and detail on two lines, whereas the
                // painted cell may elide them.
                return l.detail.isEmpty() ? l.designation : l.designation + QLatin1Char('\n') + l.detail;
            case 2:
                return l.compte;
            case 3:
                return l.lieu;
            case 4:
                return l.miseEnService;
            case 5:
                return l.valeurOrigine;
            case 6:
                return l.vnc;
            default:
                return l.etat;
            }
        });
}

DelegueRegistre::DelegueRegistre(QObject *parent) : DelegueEnregistrement(hauteurLigneRegistre, parent) {}

// Const, yet it refills the mutable cache, so that peindre and largeurTexteEntier can both call
// it. The stored factor starts at 0, so the first call with a nonzero text factor builds the
// fonts.
const DelegueRegistre::Polices &DelegueRegistre::polices() const
{
    // Refaites seulement quand le facteur de texte change : la peinture d'une ligne n'en crée aucune.
    if (polices_.facteur != facteurTexte()) {
        polices_.facteur = facteurTexte();
        polices_.fixe = styleChasseFixe(12).police();
        polices_.designation = police(14, QFont::DemiBold);
        polices_.detail = police(12.5);
        polices_.normale = police(13);
        polices_.montant = police(13, QFont::Medium);
        polices_.pastille = police(12, QFont::DemiBold);
    }
    return polices_;
}

// Gives the width a text needs to show uncut, with one pixel to spare. The designation, account
// and place columns return 0 because they wrap or elide instead, and so does a row without a
// number.
int DelegueRegistre::largeurTexteEntier(const LigneRegistre &ligne, int colonne) const
{
    const Polices &p = polices();
    switch (colonne) {
    case 0:
        return ligne.numero ? QFontMetrics(p.fixe).horizontalAdvance(*ligne.numero) + 1 : 0;
    case 4:
        return QFontMetrics(p.normale).horizontalAdvance(ligne.miseEnService) + 1;
    case 5:
        return QFontMetrics(p.montant).horizontalAdvance(ligne.valeurOrigine) + 1;
    case 6:
        return QFontMetrics(p.montant).horizontalAdvance(ligne.vnc) + 1;
    case 7:
        return QFontMetrics(p.pastille).horizontalAdvance(ligne.etat) + 20 + 1;
    default:
        return 0;
    }
}

void DelegueRegistre::peindre(QPainter &peintre, const QRect &zone, const LigneRegistre &ligne, int colonne) const
{
    const Palette &palette = paletteCourante();
    const Polices &p = polices();
    switch (colonne) {
    case 0:
        if (ligne.numero)
            peindreBloc(peintre, zone, p.fixe, palette.texte, *ligne.numero, 1);
        else
            peindreBloc(peintre, zone, p.detail, palette.texteDiscret, QStringLiteral("Fiche terrain"), 1);
        return;
    case 1: {
        const QFontMetrics mesureTitre(p.designation);
        const QStringList titre = couperEnLignes(mesureTitre, ligne.designation, zone.width(), 2);
        const QFontMetrics mesureDetail(p.detail);
        const int hTitre = int(titre.size()) * mesureTitre.height();
        const int hDetail = ligne.detail.isEmpty() ? 0 : mesureDetail.height() + 2;
        // Title and detail are centred as one block. In a zone 64 high from 0, two title lines of
        // 19 and a detail of 17 + 2 make 57: the block starts at 31 - 28 + 1 = 4 and the detail at
        // 4 + 38 + 2 = 44.
        const int haut = zone.center().y() - (hTitre + hDetail) / 2 + 1;
        peintre.setFont(p.designation);
        peintre.setPen(palette.texte);
        peindreLignes(peintre, zone, haut, titre, mesureTitre.height());
        if (hDetail > 0) {
            peintre.setFont(p.detail);
            peintre.setPen(palette.texteDiscret);
            peintre.drawText(QRect(zone.left(), haut + hTitre + 2, zone.width(), mesureDetail.height()),
                             Qt::AlignLeft | Qt::AlignVCenter,
                             mesureDetail.elidedText(texteSurUneLigne(ligne.detail), Qt::ElideRight, zone.width()));
        }
        return;
    }
    case 2:
        peindreBloc(peintre, zone, p.normale, palette.texte, ligne.compte, 2);
        return;
    case 3:
        peindreBloc(peintre, zone, p.normale, palette.texte, ligne.lieu, 2);
        return;
    case 4: {
        // Rétrécie pour tenir sur une ligne, jamais agrandie.
        QFont police = p.normale;
        const QFontMetrics mesure(police);
        const int largeur = mesure.horizontalAdvance(ligne.miseEnService);
        // Works on a copy, so the cached font keeps its size. Multiplying before dividing keeps
        // the integer ratio: 17 pixels for a text 90 wide in a zone of 75 gives 14. The size never
        // goes below 6, and the test on largeur rules out a division by zero.
        if (largeur > zone.width() && largeur > 0)
            police.setPixelSize(qMax(6, police.pixelSize() * zone.width() / largeur));
        peintre.setFont(police);
        peintre.setPen(palette.texte);
        peintre.drawText(zone, Qt::AlignLeft | Qt::AlignVCenter, ligne.miseEnService);
        return;
    }
    case 5:
    case 6:
        // Both amounts share this branch. One that is too wide is cut at its start, so its last
        // digits stay lined up on the right edge.
        peintre.setFont(p.montant);
        peintre.setPen(palette.texte);
        peintre.drawText(zone, Qt::AlignRight | Qt::AlignVCenter,
                         QFontMetrics(p.montant).elidedText(colonne == 5 ? ligne.valeurOrigine : ligne.vnc,
                                                            Qt::ElideLeft, zone.width()));
        return;
    default:
        peintre.setRenderHint(QPainter::Antialiasing);
        peindrePastille(peintre, zone, ligne.etat, ligne.ton, p.pastille);
        return;
    }
}
