/*
 * Turns depreciation totals and the movement and disposal notes into ContenuRapport tables:
 * columns, lines and an optional footnote. Each builder fixes its columns first, then appends
 * lines whose cells must come in the same order, since nothing here checks that they match. Notes
 * 3A and 3C share colonnesNote and lignesNote, driven by one list of keys, while Note 3D arranges
 * disposals under the subtotals it receives. Amounts, subtotals and totals are taken from the
 * input and only formatted, never added up here.
 */
#include "closing/tables_notes.h"

#include "model/motifs_sortie.h"

#include "ui/formatage.h"

#include <QHash>

namespace {

// The table is a function-local static, so it is built on the first call and the same object is
// returned by reference afterwards. Keys are whole account numbers and some are absent, for
// example 227 and 236, so a lookup must handle a miss.
const QHash<QString, QString> &intitulesComptes()
{
    static const QHash<QString, QString> intitules{
        {QStringLiteral("211"), QStringLiteral("Frais de développement")},
        {QStringLiteral("212"), QStringLiteral("Brevets, licences, concessions et droits similaires")},
        {QStringLiteral("213"), QStringLiteral("Logiciels et sites internet")},
        {QStringLiteral("214"), QStringLiteral("Marques")},
        {QStringLiteral("215"), QStringLiteral("Fonds commercial")},
        {QStringLiteral("216"), QStringLiteral("Droit au bail")},
        {QStringLiteral("217"), QStringLiteral("Investissements de création")},
        {QStringLiteral("218"), QStringLiteral("Autres droits et valeurs incorporels")},
        {QStringLiteral("221"), QStringLiteral("Terrains agricoles et forestiers")},
        {QStringLiteral("222"), QStringLiteral("Terrains nus")},
        {QStringLiteral("223"), QStringLiteral("Terrains bâtis")},
        {QStringLiteral("224"), QStringLiteral("Travaux de mise en valeur des terrains")},
        {QStringLiteral("225"), QStringLiteral("Terrains de carrières")},
        {QStringLiteral("226"), QStringLiteral("Terrains aménagés")},
        {QStringLiteral("228"), QStringLiteral("Autres terrains")},
        {QStringLiteral("231"), QStringLiteral("Bâtiments sur sol propre")},
        {QStringLiteral("232"), QStringLiteral("Bâtiments sur sol d’autrui")},
        {QStringLiteral("233"), QStringLiteral("Ouvrages d’infrastructure")},
        {QStringLiteral("234"), QStringLiteral("Aménagements, agencements et installations techniques")},
        {QStringLiteral("235"), QStringLiteral("Aménagements de bureaux")},
        {QStringLiteral("237"), QStringLiteral("Bâtiments industriels, agricoles et commerciaux mis en concession")},
        {QStringLiteral("238"), QStringLiteral("Autres installations et agencements")},
        {QStringLiteral("241"), QStringLiteral("Matériel et outillage industriel et commercial")},
        {QStringLiteral("242"), QStringLiteral("Matériel et outillage agricole")},
        {QStringLiteral("243"), QStringLiteral("Matériel d’emballage récupérable et identifiable")},
        {QStringLiteral("244"), QStringLiteral("Matériel et mobilier")},
        {QStringLiteral("245"), QStringLiteral("Matériel de transport")},
        {QStringLiteral("246"), QStringLiteral("Actifs biologiques")},
        {QStringLiteral("247"), QStringLiteral("Agencements, aménagements du matériel et des actifs biologiques")},
        {QStringLiteral("248"), QStringLiteral("Autres matériels")},
    };
    return intitules;
}

const QString tiret = QStringLiteral("—");

// With zero false, an amount of 0 becomes the dash. With zero true, 0 goes to
// formaterNombreOuTiret like other amounts, which is how total lines keep their zeros.
QString montantOuTiret(qint64 montant, bool zero)
{
    return montant != 0 || zero ? formaterNombreOuTiret(montant) : tiret;
}

// Takes the cells by value so that a caller can move a finished list in. The last member of
// LigneRapport is left empty for the lines built here.
LigneRapport ligne(QStringList cellules, NiveauLigne niveau = NiveauLigne::normal)
{
    return LigneRapport{std::move(cellules), niveau, {}};
}

// Sous-total ou total d'une note : le poste vidé, les zéros écrits.
LigneRapport ligneTotalNote(const LigneNote &total, const QStringList &cles, NiveauLigne niveau)
{
    QStringList cellules = cellulesNote(total, cles, true);
    // cellulesNote puts the poste at index 0 whatever the keys, so this index exists. The cell is
    // emptied rather than removed, because removing it would shift the label and amounts one
    // column to the left.
    cellules[0].clear();
    return ligne(std::move(cellules), niveau);
}

// Gives two text columns plus one per label, matching the two cells plus one per key from
// cellulesNote. The labels must therefore have the same number and order as the keys given to
// lignesNote: the four labels of Note 3C make six columns.
std::vector<ColonneRapport> colonnesNote(const QString &intitule, const QStringList &libelles)
{
    std::vector<ColonneRapport> colonnes{{QStringLiteral("Poste"), 1, false}, {intitule, 5, false}};
    for (const QString &l : libelles)
        colonnes.push_back({l, 2, true});
    return colonnes;
}

} // namespace

// The match is exact, so "241" is found but "2411" is not. Returning nothing on a miss lets
// construireTableDotationsParCompte supply its own text with value_or.
std::optional<QString> intituleCompte(const QString &compte)
{
    const auto it = intitulesComptes().constFind(compte);
    if (it == intitulesComptes().constEnd())
        return std::nullopt;
    return *it;
}

// Searches the pairs in order and stops at the first matching key. An unknown reason is shown
// under its raw code, so the reader still sees what was recorded.
QString libelleMotifSortie(const QString &motif)
{
    for (const auto &[cle, libelle] : motifsSortie())
        if (cle == motif)
            return libelle;
    return motif;
}

// Passes 0 to valeur as the default amount. Reads of note amounts in this file go through here, so
// changing the default would affect cells, totals and the optional columns of Note 3A.
qint64 lireMontantNote(const LigneNote &ligne, const QString &cle)
{
    return ligne.montants.valeur(cle, 0);
}

// The order of cles decides the order of the amount cells. ligneTotalNote relies on the poste
// being the first cell.
QStringList cellulesNote(const LigneNote &ligne, const QStringList &cles, bool zero)
{
    QStringList cellules{ligne.poste, ligne.libelle};
    for (const QString &cle : cles)
        cellules << montantOuTiret(lireMontantNote(ligne, cle), zero);
    return cellules;
}

// Any other poste, even an empty one, counts as tangible. lignesNote uses this test and its
// negation, so each line lands in exactly one of its two groups.
bool estPosteIncorporel(const LigneNote &ligne)
{
    return ligne.poste == u"AE" || ligne.poste == u"AF" || ligne.poste == u"AG" || ligne.poste == u"AH";
}

// Goes through the lines twice so that the groups come out right whatever the input order, keeping
// that order inside each group. Postes AE, AJ, AF give AE, AF, subtotal, AJ, subtotal, total. With
// no lines at all, the two subtotals and the total are still written.
std::vector<LigneRapport> lignesNote(const NoteMouvements &note, const QStringList &cles)
{
    std::vector<LigneRapport> lignes;
    for (const LigneNote &l : note.lignes)
        if (estPosteIncorporel(l))
            lignes.push_back(ligne(cellulesNote(l, cles)));
    lignes.push_back(ligneTotalNote(note.totalIncorporelles, cles, NiveauLigne::sousTotal));
    for (const LigneNote &l : note.lignes)
        if (!estPosteIncorporel(l))
            lignes.push_back(ligne(cellulesNote(l, cles)));
    lignes.push_back(ligneTotalNote(note.totalCorporelles, cles, NiveauLigne::sousTotal));
    lignes.push_back(ligneTotalNote(note.total, cles, NiveauLigne::total));
    return lignes;
}

// Returns only the five amount cells; the caller puts two text cells in front to fill the seven
// columns of Note 3D. The key order must follow those column headings. The gain or loss has its
// own formatter because its sign matters.
QStringList cellulesTotalCessions(const LigneNote &ligne)
{
    QStringList cellules;
    for (const char *cle : {"brut", "amortissements", "vnc", "prix_cession"})
        cellules << formaterNombreOuTiret(lireMontantNote(ligne, QString::fromLatin1(cle)));
    cellules << formaterEcartSigne(lireMontantNote(ligne, QStringLiteral("plus_ou_moins_value")));
    return cellules;
}

ContenuRapport construireTableDotationsParCompte(const TotauxDotations &totaux)
{
    // Without lines only the notice is filled in; columns, lines and footnote stay at their
    // defaults and the totals are not read.
    if (totaux.lignes.isEmpty())
        return {.avis = QStringLiteral("Aucune dotation pour cet exercice.")};
    ContenuRapport contenu;
    contenu.colonnes = {{QStringLiteral("Compte"), 1, false},
                        {QStringLiteral("Intitulé"), 5, false},
                        {QStringLiteral("Comptable"), 2, true},
                        {QStringLiteral("Fiscal"), 2, true},
                        {QStringLiteral("Dérogatoire"), 2, true}};
    // An account without a known name is labelled by its number, so "2411" reads "Compte 2411". A
    // derogatory amount of 0 becomes a dash on these lines, whereas the total line passes it to
    // the signed formatter.
    for (const DotationsCompte &l : totaux.lignes)
        contenu.lignes.push_back(
            ligne({l.compte, intituleCompte(l.compte).value_or(QStringLiteral("Compte ") + l.compte),
                   formaterNombre(l.comptable), formaterNombre(l.fiscal),
                   l.derogatoire == 0 ? tiret : formaterEcartSigne(l.derogatoire)}));
    contenu.lignes.push_back(
        ligne({QString(), QStringLiteral("Total"), formaterNombreOuTiret(totaux.total.comptable),
               formaterNombreOuTiret(totaux.total.fiscal), formaterEcartSigne(totaux.total.derogatoire)},
              NiveauLigne::total));
    contenu.note =
        QStringLiteral("Comptable : dotation au 681x. Fiscal : ce que la loi fiscale admet. Écart positif : "
                       "dotation aux amortissements dérogatoires (851 / 151) ; négatif : reprise (151 / 861).");
    return contenu;
}

ContenuRapport construireNote3A(const NoteMouvements &note)
{
    // The total line alone decides whether an optional column appears. Any non-zero amount counts,
    // negative ones included.
    const auto montre = [&](const char *cle) { return lireMontantNote(note.total, QString::fromLatin1(cle)) != 0; };
    // Both lists must grow together, since a label and its key are paired only by position. With a
    // revaluation and no transfers, the keys are ouverture, acquisitions, reevaluation,
    // cessions_hors_service and cloture: five amount columns, seven in all.
    QStringList cles{QStringLiteral("ouverture"), QStringLiteral("acquisitions")};
    QStringList libelles{QStringLiteral("A · Ouverture"), QStringLiteral("Acquisitions")};
    const bool plus = montre("virements_plus");
    const bool reevaluation = montre("reevaluation");
    const bool moins = montre("virements_moins");
    if (plus) {
        cles << QStringLiteral("virements_plus");
        libelles << QStringLiteral("Virements +");
    }
    if (reevaluation) {
        cles << QStringLiteral("reevaluation");
        libelles << QStringLiteral("Réévaluation");
    }
    cles << QStringLiteral("cessions_hors_service");
    libelles << QStringLiteral("Cessions, hors service");
    if (moins) {
        cles << QStringLiteral("virements_moins");
        libelles << QStringLiteral("Virements −");
    }
    cles << QStringLiteral("cloture");
    libelles << QStringLiteral("D · Clôture");

    ContenuRapport contenu;
    contenu.colonnes = colonnesNote(QStringLiteral("Immobilisations brutes"), libelles);
    contenu.lignes = lignesNote(note, cles);
    // The formula in this footnote has no term for transfers or revaluations, so it is written
    // only when none of those columns is shown.
    if (!plus && !reevaluation && !moins)
        contenu.note = QStringLiteral("D = A + acquisitions − cessions et mises hors service. Virements de poste à "
                                      "poste et réévaluations : aucun.");
    return contenu;
}

ContenuRapport construireNote3C(const NoteMouvements &note)
{
    ContenuRapport contenu;
    contenu.colonnes = colonnesNote(QStringLiteral("Amortissements"),
                                    {QStringLiteral("A · Cumul à l’ouverture"), QStringLiteral("B · Dotations"),
                                     QStringLiteral("C · Sur les sorties"), QStringLiteral("D · Clôture")});
    // These keys are in the same order as the four labels above. Changing one list without the
    // other would put amounts under the wrong heading.
    contenu.lignes = lignesNote(note, {QStringLiteral("ouverture"), QStringLiteral("dotations"),
                                       QStringLiteral("sorties"), QStringLiteral("cloture")});
    contenu.note =
        QStringLiteral("D = A + B − C. Amortissements comptables (le dérogatoire est au passif, compte 151).");
    return contenu;
}

ContenuRapport construireNote3D(const NoteCessions &note)
{
    if (note.biens.isEmpty())
        return {.avis = QStringLiteral("Aucun bien n’est sorti du registre pendant cet exercice.")};
    ContenuRapport contenu;
    contenu.colonnes = {{QStringLiteral("Bien"), 5, false},
                        {QStringLiteral("Sortie"), 2, false},
                        {QStringLiteral("Brut"), 2, true},
                        {QStringLiteral("Amortissements"), 2, true},
                        {QStringLiteral("VNC"), 2, true},
                        {QStringLiteral("Prix de cession"), 2, true},
                        {QStringLiteral("Plus ou moins-value"), 2, true}};
    // The subtotals drive the grouping: their order is the order of the groups, and each one picks
    // the disposals with its poste from the full list. A disposal therefore needs a subtotal with
    // the same poste in order to be listed.
    for (const LigneNote &sousTotal : note.sousTotaux) {
        for (const LigneCession &c : note.biens) {
            if (c.poste != sousTotal.poste)
                continue;
            QString sortie = c.dateSortie ? formaterDate(c.dateSortie) : tiret;
            // The reason goes on a second line of the same cell, under the date or under the dash
            // that replaces a missing date.
            if (c.motif)
                sortie += u'\n' + libelleMotifSortie(*c.motif);
            contenu.lignes.push_back(
                ligne({c.numero.value_or(tiret) + u'\n' + c.designation, sortie, formaterNombre(c.brut),
                       formaterNombre(c.amortissements), formaterNombre(c.vnc),
                       c.prixCession == 0 ? tiret : formaterNombreOuTiret(c.prixCession),
                       formaterEcartSigne(c.plusOuMoinsValue)}));
        }
        // The empty string fills the "Sortie" column. Two text cells and the five from
        // cellulesTotalCessions make the seven columns.
        contenu.lignes.push_back(
            ligne(QStringList{sousTotal.poste + QStringLiteral(" · ") + sousTotal.libelle, QString()} +
                      cellulesTotalCessions(sousTotal),
                  NiveauLigne::sousTotal));
    }
    contenu.lignes.push_back(
        ligne(QStringList{QStringLiteral("Total"), QString()} + cellulesTotalCessions(note.total), NiveauLigne::total));
    contenu.note =
        QStringLiteral("Plus ou moins-value = prix de cession − valeur nette comptable à la date de sortie.");
    return contenu;
}
