/*
 * Prepares the audit log's rows and paints them in a list. Each entry is first paired with a
 * unique key, then small functions derive its texts, and the delegate lays them out in columns:
 * time, action with details, person with device, chevron. Row height and time column width are
 * both computed from the text styles, so the layout follows the fonts.
 */
#include "admin/ligne_journal_vue.h"

#include "ui/formatage.h"
#include "ui/icones.h"
#include "ui/palette.h"
#include "ui/styles_texte.h"
#include "ui/texte_peint.h"

#include <QPainter>

#include <cmath>

namespace {

// La cellule a déjà ses marges de 12 px ; la ligne en veut 20 à gauche et à droite.
constexpr int retraitH = 20 - DelegueListeBase::margeCellule;
// Applied above and below the text when the row height is computed; painting centres the block
// instead of adding it again.
constexpr int margeV = 12;
constexpr int colonneHeure = 130;

} // namespace

QList<LigneJournalListee> listerLignesJournal(const QList<LigneJournal> &lignes)
{
    QList<LigneJournalListee> listees;
    listees.reserve(lignes.size());
    // Le rang d'une ligne chaînée commence à 1 : les clés négatives ne le croisent jamais.
    for (qsizetype i = 0; i < lignes.size(); ++i) {
        const std::optional<qint64> rang = lignes[i].rang;
        // A missing, zero or negative rank is replaced by a key drawn from the position. Adding 1
        // keeps the first row off zero: positions 0 and 2 give -1 and -3.
        listees.append({lignes[i], rang && *rang > 0 ? *rang : -(i + 1)});
    }
    return listees;
}

QString texteHeureJournal(const LigneJournal &ligne)
{
    return formaterDateHeure(ligne.quand);
}

QString texteTitreJournal(const LigneJournal &ligne)
{
    return libelleActionJournal(ligne.action);
}

QString texteDetailsJournal(const LigneJournal &ligne)
{
    QStringList parties;
    if (ligne.objet)
        parties << *ligne.objet;
    if (ligne.motif)
        parties << QStringLiteral("Motif : ") + *ligne.motif;
    // Joining a list avoids a stray separator: with only one part present it appears alone, and
    // with neither the text is empty, which the painting code relies on.
    return parties.join(QStringLiteral(" · "));
}

QString textePersonneJournal(const LigneJournal &ligne)
{
    // An entry without a user name is attributed to the system.
    return ligne.utilisateurNom.value_or(QStringLiteral("Système"));
}

QString texteAppareilJournal(const LigneJournal &ligne)
{
    return ligne.appareil.value_or(QString());
}

LigneJournalVue::LigneJournalVue(QObject *parent) : DelegueEnregistrement(hauteurLigne(), parent) {}

qreal LigneJournalVue::largeurHeure()
{
    // A date pattern of zeros stands in for any real date, so the column has the same width in
    // every row.
    const qreal date = TextePeint::largeurNaturelle(QStringLiteral("00/00/0000 à 00:00"), stylePrecision());
    // 130 px is the minimum. If the pattern measures 140.3 px, the column becomes 141 + 8 = 149;
    // those 8 px are the gap that painting takes off again.
    return qMax<qreal>(colonneHeure, std::ceil(date) + 8);
}

// Always reserves two lines of text, even for rows that have one, so that all rows share one
// height. With lines of 20 and 16 px this gives 20 + 2 + 16 = 38, plus 24 of margins, so 62.
int LigneJournalVue::hauteurLigne()
{
    const qreal titre = TextePeint::hauteurLigne(styleTitreLigne());
    const qreal detail = TextePeint::hauteurLigne(stylePrecision());
    return int(std::ceil(titre + 2 + detail)) + 2 * margeV;
}

void LigneJournalVue::peindre(QPainter &peintre, const QRect &cellule, const LigneJournalListee &listee, int) const
{
    const LigneJournal &ligne = listee.ligne;
    const Palette &p = paletteCourante();
    peintre.setRenderHint(QPainter::Antialiasing);
    const StyleTexte discret = stylePrecision();
    const StyleTexte titre = styleTitreLigne();
    const qreal hTitre = TextePeint::hauteurLigne(titre);
    const qreal hDiscret = TextePeint::hauteurLigne(discret);
    const QString details = texteDetailsJournal(ligne);
    const QString appareil = texteAppareilJournal(ligne);
    // Either text is enough to make the block two lines high, so the title and the person stay
    // aligned even when only one column has a second line.
    const bool deuxLignes = !details.isEmpty() || !appareil.isEmpty();
    // Le bloc de texte centré dans la hauteur de la ligne.
    const qreal hauteurBloc = hTitre + (deuxLignes ? 2 + hDiscret : 0);
    const QRectF zone = QRectF(cellule).adjusted(retraitH, 0, -retraitH, 0);
    const qreal haut = zone.top() + (zone.height() - hauteurBloc) / 2;

    // L'heure sur la ligne du titre.
    const qreal heure = largeurHeure();
    // Half the difference in line heights centres the smaller text on the title: 20 and 16 px
    // shift it down by 2.
    TextePeint::peindre(&peintre, QRectF(zone.left(), haut + (hTitre - hDiscret) / 2, heure - 8, hDiscret),
                        texteHeureJournal(ligne), discret, 1);

    // Le reste : 6 parts pour l'action, 12 px, 3 parts pour la personne, 8 px et le chevron.
    const qreal chevron = 16;
    // Fixed widths come off first. A zone of 796 px with a 130 px time column leaves 630, shared
    // as 420 for the action and 210 for the person.
    const qreal reste = zone.width() - heure - 12 - 8 - chevron;
    // In a very narrow cell the remainder turns negative; the floor of zero keeps the rectangles
    // from having a negative width.
    const qreal largeurAction = qMax<qreal>(0, reste * 6 / 9);
    const qreal largeurPersonne = qMax<qreal>(0, reste * 3 / 9);
    const qreal xAction = zone.left() + heure;
    TextePeint::peindre(&peintre, QRectF(xAction, haut, largeurAction, hTitre), texteTitreJournal(ligne), titre, 1);
    if (!details.isEmpty())
        TextePeint::peindre(&peintre, QRectF(xAction, haut + hTitre + 2, largeurAction, hDiscret), details, discret, 1);

    // The 12 px added here are those already deducted from the remainder; changing one without the
    // other would push the person's column towards the chevron.
    const qreal xPersonne = xAction + largeurAction + 12;
    TextePeint::peindre(&peintre, QRectF(xPersonne, haut + (hTitre - hDiscret) / 2, largeurPersonne, hDiscret),
                        textePersonneJournal(ligne), discret, 1, Qt::AlignRight);
    if (!appareil.isEmpty())
        TextePeint::peindre(&peintre, QRectF(xPersonne, haut + hTitre + 2, largeurPersonne, hDiscret), appareil,
                            discret, 1, Qt::AlignRight);

    // Placed from the right edge and centred on the whole row rather than on the title, so it does
    // not move when the second line is absent.
    peindreIcone(peintre, QRectF(zone.right() - chevron, zone.center().y() - chevron / 2, chevron, chevron),
                 QStringLiteral("chevron-right"), p.texteDiscret);
}
