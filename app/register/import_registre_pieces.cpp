/*
 * Builds the widgets that show an import: a scrolling grid of the file's first rows, a table of
 * totals by account, and a row with icon, title and messages for one line of the file. Each reads
 * its data once, in its constructor, so new data calls for a new widget. The two tables record
 * their labels in cellules_ in the order of the grid, titles at row 0, and rangee reads the texts
 * back from there. Those lists hold plain pointers; the labels belong to their Qt parents.
 */
#include "register/import_registre_pieces.h"

#include "register/import_registre_etat.h"
#include "ui/carte.h"
#include "ui/formatage.h"
#include "ui/icone_peinte.h"
#include "ui/palette.h"
#include "ui/styles_texte.h"
#include "ui/texte_peint.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QPainter>
#include <QScrollArea>

#include <cmath>
#include <cstdlib>

namespace {

// Keeps the text on one line, so the rows of a table keep a regular height whatever the length of
// their contents.
TextePeint *cellule(const QString &texte, const StyleTexte &style, Qt::Alignment alignement = Qt::AlignLeft)
{
    auto *vue = new TextePeint(texte, style);
    vue->definirUneLigne(true);
    vue->definirAlignement(alignement);
    return vue;
}

// Une cellule de l'aperçu : sa largeur naturelle, au plus 220, coupée d'une ellipse au-delà.
TextePeint *celluleApercu(const QString &texte, const StyleTexte &style)
{
    TextePeint *t = cellule(texte, style);
    // Rounded up with 2 pixels to spare, so that a fractional width does not cut a text that fits:
    // 87.3 gives 88 + 2 = 90, while 300.5 gives 303 and is brought down to the limit of 220.
    const int naturelle = int(std::ceil(TextePeint::largeurNaturelle(texte, style))) + 2;
    t->setFixedWidth(qMin(naturelle, ApercuPremieresLignes::largeurCellule));
    // Une largeur fixe que la grille compte pour sa colonne (une ligne seule l'ignorerait).
    t->setSizePolicy(QSizePolicy::Fixed, t->sizePolicy().verticalPolicy());
    return t;
}

// Le fond teinté de la rangée des titres et le trait sous chaque rangée.
class FondTable : public QWidget {
public:
    // Set by TableCumulsParCompte after construction; until then paintEvent draws nothing. It is
    // the layout installed on this same widget, so it is not deleted here.
    QGridLayout *grille = nullptr;

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (!grille)
            return;
        QPainter p(this);
        const Palette &palette = paletteCourante();
        for (int r = 0; r < grille->rowCount(); ++r) {
            const QRect zone = grille->cellRect(r, 0).united(grille->cellRect(r, grille->columnCount() - 1));
            // The band takes its height from the cells and its width from the whole widget. It
            // grows by 6 pixels above and below, which fits the table's vertical spacing of 13: a
            // row 20 high at y = 10 has a band from 4 to 35, the next row starts at 43 and its
            // band at 37, so they do not overlap.
            const QRect rangee(0, zone.top() - 6, width(), zone.height() + 12);
            if (r == 0)
                p.fillRect(rangee, palette.surfaceDouce);
            // Drawn after the fill because it lies on the last pixel row of the band, which would
            // otherwise cover it under the titles.
            p.fillRect(QRect(0, rangee.bottom(), width(), 1), palette.bordure);
        }
    }
};

} // namespace

// --- ApercuPremieresLignes

ApercuPremieresLignes::ApercuPremieresLignes(const LectureImport &lecture, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("import-apercu"));
    auto *contenu = new QWidget;
    auto *grille = new QGridLayout(contenu);
    grille->setContentsMargins(12, 10, 12, 10);
    grille->setHorizontalSpacing(16);
    grille->setVerticalSpacing(8);
    // The header decides the number of columns. A shorter data row is completed with empty cells,
    // and what a longer one holds beyond the header is not shown.
    const qsizetype colonnes = lecture.entete.size();
    QList<TextePeint *> titres;
    for (qsizetype c = 0; c < colonnes; ++c) {
        TextePeint *t = celluleApercu(titreColonne(lecture.entete, c), styleCompact().avecPoids(QFont::Bold));
        grille->addWidget(t, 0, int(c), Qt::AlignLeft);
        titres.append(t);
    }
    // With the titles at index 0, data row r is found at r + 1 both here and in the grid.
    cellules_.append(titres);
    for (qsizetype r = 0; r < lecture.apercu.size(); ++r) {
        QList<TextePeint *> rangee;
        for (qsizetype c = 0; c < colonnes; ++c) {
            const QStringList &ligne = lecture.apercu.at(r);
            TextePeint *t = celluleApercu(c < ligne.size() ? ligne.at(c) : QString(), styleCompact());
            grille->addWidget(t, int(r) + 1, int(c), Qt::AlignLeft);
            rangee.append(t);
        }
        cellules_.append(rangee);
    }
    auto *zone = new QScrollArea;
    zone->setWidget(contenu);
    // Redimensionné à la vue, jamais sous la largeur de ses colonnes : au-delà, il défile.
    zone->setWidgetResizable(true);
    zone->setFrameShape(QFrame::NoFrame);
    zone->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    zone->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The vertical bar is switched off, so the height must hold the whole grid; the extra 16
    // leaves room for the horizontal bar when the columns overflow.
    zone->setFixedHeight(grille->sizeHint().height() + 16);
    auto *colonne = new QVBoxLayout(this);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->addWidget(new Carte(zone, 0, true));
}

QStringList ApercuPremieresLignes::rangee(int rang) const
{
    // value() returns an empty list for a rank out of range, so the result is then empty too.
    QStringList textes;
    for (TextePeint *t : cellules_.value(rang))
        textes << t->texte();
    return textes;
}

// --- TableCumulsParCompte

TableCumulsParCompte::TableCumulsParCompte(const AnalyseImport &a, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("import-cumuls"));
    auto *fond = new FondTable;
    auto *grille = new QGridLayout(fond);
    fond->grille = grille;
    grille->setContentsMargins(12, 10, 12, 10);
    grille->setHorizontalSpacing(12);
    grille->setVerticalSpacing(13);
    // Stretch weights in the order of the titles below: the number of assets gets the least spare
    // width, the four amounts the most. Adding a column means changing this array, the loop bound
    // and the test on column 5 together.
    const int poids[] = {2, 1, 3, 3, 3, 3};
    for (int c = 0; c < 6; ++c)
        grille->setColumnStretch(c, poids[c]);
    const StyleTexte normal = styleCompact();
    const StyleTexte gras = styleCompact().avecPoids(QFont::Bold);
    // The row number is the size of cellules_ before the append, which keeps the grid and the list
    // in step: titles at 0, accounts from 1, total last. The flag alerte colours the gap in column
    // 5, and compte gives the account number a fixed-width font.
    const auto ajouter = [&](const QStringList &textes, const StyleTexte &style, bool alerte, bool compte) {
        QList<TextePeint *> rangee;
        const int r = int(cellules_.size());
        for (int c = 0; c < textes.size(); ++c) {
            StyleTexte s = style;
            if (c == 0 && compte)
                s = styleChasseFixe(13);
            if (c == 5 && alerte)
                s = s.avecCouleur(&Palette::alerteTexte);
            TextePeint *t = cellule(textes.at(c), s, c == 0 ? Qt::AlignLeft : Qt::AlignRight);
            grille->addWidget(t, r, c);
            rangee.append(t);
        }
        cellules_.append(rangee);
    };
    ajouter({QStringLiteral("Compte"), QStringLiteral("Biens"), QStringLiteral("Valeur d’origine"),
             QStringLiteral("Cumul du fichier"), QStringLiteral("Cumul recalculé"), QStringLiteral("Écart")},
            styleRubrique().avecCouleur(&Palette::texteSecondaire), false, false);
    // The tolerance is per asset, so the limit grows with their number: 100 for 3 assets allows
    // 300, and a gap of 300 or -300 raises no alert while 301 does. An account without a gap is
    // not flagged, and its file total is shown as a dash.
    for (const CompteImport &c : a.comptes) {
        // Au-delà de la tolérance par bien, l'écart est à rapprocher.
        const bool alerte = c.ecart && std::llabs(*c.ecart) > a.tolerance * c.biens;
        // Holds the accounts alone, without titles or total: ecartEnAlerte(0) concerns the account
        // that rangee(1) returns.
        alertes_.append(alerte);
        ajouter({c.compte, QString::number(c.biens), formaterNombre(c.valeurOrigine),
                 c.ecart ? formaterNombre(c.cumulFichier) : QStringLiteral("—"), formaterNombre(c.cumulCalcule),
                 formaterNombreOuTiret(c.ecart)},
                normal, alerte, true);
    }
    // The total gap is computed here as recalculated minus file, so 1050 against 1000 gives 50.
    // This row is not tested against the tolerance and keeps its normal colour.
    ajouter({QStringLiteral("Total"), QString::number(a.aImporter), formaterNombreOuTiret(a.valeurOrigine),
             formaterNombreOuTiret(a.cumulFichier), formaterNombreOuTiret(a.cumulCalcule),
             formaterNombreOuTiret(a.cumulCalcule - a.cumulFichier)},
            gras, false, false);
    auto *colonne = new QVBoxLayout(this);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->addWidget(new Carte(fond, 0, true));
}

QStringList TableCumulsParCompte::rangee(int rang) const
{
    QStringList textes;
    for (TextePeint *t : cellules_.value(rang))
        textes << t->texte();
    return textes;
}

bool TableCumulsParCompte::ecartEnAlerte(int compte) const
{
    // A rank out of range gives false.
    return alertes_.value(compte);
}

// --- LigneARegarder

LigneARegarder::LigneARegarder(const LigneImport &ligne, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("import-ligne-") + QString::number(ligne.rang));
    // The colour is passed as a function, so it reads the current palette when called instead of
    // freezing the one in force at construction.
    std::function<QColor()> couleur;
    if (ligne.statut == QStringLiteral("erreur")) {
        icone_ = QStringLiteral("circle-x");
        couleur = [] { return paletteCourante().danger; };
    } else if (ligne.statut == QStringLiteral("sortie")) {
        icone_ = QStringLiteral("info");
        couleur = [] { return paletteCourante().texteDiscret; };
    } else {
        // Catches whatever status is neither « erreur » nor « sortie », so an unfamiliar one is
        // shown as a warning.
        icone_ = QStringLiteral("triangle-exclamation-point");
        couleur = [] { return paletteCourante().alerteTexte; };
    }
    // Absent parts are skipped before joining, which avoids doubled separators: « Ligne 12 · A4 ·
    // Bureau · → INV7 », or « Ligne 12 » when nothing else is known.
    QStringList parties{QStringLiteral("Ligne ") + QString::number(ligne.rang)};
    if (ligne.ancienNumero)
        parties << *ligne.ancienNumero;
    if (!ligne.designation.isEmpty())
        parties << ligne.designation;
    if (ligne.numero)
        parties << QStringLiteral("→ ") + *ligne.numero;
    auto *rangee = new QHBoxLayout(this);
    rangee->setContentsMargins(0, 4, 0, 4);
    rangee->setSpacing(10);
    // Aligned to the top so that the icon stays level with the title when messages make the row
    // taller.
    rangee->addWidget(new IconePeinte(icone_, couleur, 16), 0, Qt::AlignTop);
    auto *textes = new QVBoxLayout;
    textes->setSpacing(2);
    titre_ = new TextePeint(parties.join(QStringLiteral(" · ")), styleIntitule());
    textes->addWidget(titre_);
    // Errors come before warnings, whatever the status that chose the icon.
    for (const QString &e : ligne.erreurs)
        textes->addWidget(new TextePeint(e, styleCompact().avecCouleur(&Palette::danger)));
    for (const QString &w : ligne.avertissements)
        textes->addWidget(new TextePeint(w, styleCompact().avecCouleur(&Palette::texteSecondaire)));
    rangee->addLayout(textes, 1);
}

QString LigneARegarder::titre() const
{
    return titre_->texte();
}
