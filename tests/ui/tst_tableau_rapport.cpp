// Tableau de rapport : cellules par colonne, alignements, niveaux de ligne, clics et note.
#include "support/affichage_provisoire.h"
#include "ui/carte.h"
#include "ui/palette.h"
#include "ui/tableau_rapport.h"
#include "ui/theme.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// The values are the title, the share of the width and a flag for amounts. Later tests expect the
// flagged column to be right-aligned with tabular figures in the body.
std::vector<ColonneRapport> colonnes()
{
    return {{QStringLiteral("Compte"), 1, false},
            {QStringLiteral("Libellé"), 3, false},
            {QStringLiteral("Montant"), 2, true}};
}

// Only exact matches count, so the blended pixels on the edges of letters are left out. Callers
// therefore compare text colours with a low threshold rather than an expected number.
int compter(const QImage &image, const QColor &couleur)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == couleur)
                ++n;
    return n;
}

} // namespace

// The tests build a table from colonnes() and a few rows, then check it in two ways: through its
// accessors for texts, alignments and clicks, and through grabbed images for colours. Layout has
// to be settled before zones or pixels are read, hence the resize, show and wait for exposure. The
// last part compares row and note heights across widths and text scales.
class TestTableauRapport : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Fonts are loaded once before any widget is measured, since heights and line breaks depend on
    // them.
    void initTestCase() { chargerPolices(); }
    // Runs before each test and restores scale 1.0 and the light palette, because fondsDesNiveaux
    // ends on the dark one.
    void init() { AffichageProvisoire::poser(1.0, paletteClaire); }

    void sansLigneLEnteteSeul()
    {
        TableauRapport tableau(colonnes(), {});
        QVERIFY(tableau.lignes().isEmpty());
        QCOMPARE(tableau.entete()->textes(),
                 (QStringList{QStringLiteral("Compte"), QStringLiteral("Libellé"), QStringLiteral("Montant")}));
        // La carte ne tient que l'en-tête, sans marge et découpée à ses coins.
        QCOMPARE(tableau.carte()->marge(), 0);
        QVERIFY(tableau.carte()->rogner());
        // The header is itself a LigneTableauRapport, so a count of one means that there is no
        // body row.
        QCOMPARE(tableau.carte()->findChildren<LigneTableauRapport *>().size(), 1);
        QVERIFY(!tableau.note());
    }

    void cellulesParColonne_data()
    {
        QTest::addColumn<QStringList>("cellules");
        QTest::addColumn<QStringList>("affichees");
        QTest::addRow("exactes") << QStringList{"2441", "Matériel", "1 250 000 F"}
                                 << QStringList{"2441", "Matériel", "1 250 000 F"};
        // Three columns keep the first three cells: "0 F" and "x" are dropped without shifting the
        // others.
        QTest::addRow("en trop : ignorées")
            << QStringList{"2441", "Matériel", "7 F", "0 F", "x"} << QStringList{"2441", "Matériel", "7 F"};
        // A short row is padded with empty texts, so each row still has one cell per column.
        QTest::addRow("manquantes : vides") << QStringList{"2844"} << QStringList{"2844", "", ""};
        QTest::addRow("aucune") << QStringList{} << QStringList{"", "", ""};
    }

    void cellulesParColonne()
    {
        QFETCH(QStringList, cellules);
        QFETCH(QStringList, affichees);
        // The row gives only its cells; its level and click action keep their defaults.
        TableauRapport tableau(colonnes(), {{cellules}});
        QCOMPARE(tableau.lignes().size(), 1);
        QCOMPARE(tableau.lignes().first()->textes(), affichees);
    }

    void alignementsEtChiffres()
    {
        TableauRapport tableau(colonnes(), {{{"2441", "Matériel", "1 250 000 F"}}});
        // The height is asked for at the same width as the resize, because text that wraps makes
        // it depend on the width.
        tableau.resize(600, tableau.heightForWidth(600));
        const LigneTableauRapport *entete = tableau.entete();
        const LigneTableauRapport *ligne = tableau.lignes().first();
        for (const LigneTableauRapport *rangee : {entete, ligne}) {
            QCOMPARE(rangee->alignement(0), Qt::AlignLeft);
            QCOMPARE(rangee->alignement(2), Qt::AlignRight);
        }
        // Chiffres tabulaires dans le corps seulement.
        QVERIFY(!entete->chiffresTabulaires(2));
        // Column 2 carries the amount flag and column 1 does not, so the figures follow the flag
        // and not the content of the cell.
        QVERIFY(ligne->chiffresTabulaires(2));
        QVERIFY(!ligne->chiffresTabulaires(1));
    }

    void largeursSelonFlex()
    {
        // With the zero counted as 1 the shares are 1, 3 and 1: the second column gets three
        // fifths of the space and the others a fifth each.
        std::vector<ColonneRapport> c{{"A", 1, false}, {"B", 3, false}, {"C", 0, true}};
        TableauRapport tableau(c, {});
        tableau.resize(800, 200);
        tableau.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tableau));
        const auto *entete = tableau.entete();
        // Un flex nul compte pour 1.
        QCOMPARE(qRound(entete->zoneCellule(1).width()), qRound(3 * entete->zoneCellule(0).width()));
        QCOMPARE(qRound(entete->zoneCellule(2).width()), qRound(entete->zoneCellule(0).width()));
        QVERIFY(entete->zoneCellule(1).left() > entete->zoneCellule(0).right());
    }

    void fondsDesNiveaux()
    {
        TableauRapport tableau(colonnes(), {{{"2441", "Matériel", "1 250 000 F"}, NiveauLigne::normal},
                                            {{"24", "Sous-total", "1 250 000 F"}, NiveauLigne::sousTotal},
                                            {{"", "Total", "1 250 000 F"}, NiveauLigne::total}});
        tableau.resize(600, tableau.heightForWidth(600));
        tableau.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tableau));
        // The same visible table goes through both palettes, so colours must be taken from the
        // current palette at painting time and not kept from construction.
        for (const Palette *p : {&paletteClaire, &paletteSombre}) {
            appliquerPalette(*p);
            const auto lignes = tableau.lignes();
            // The whole card is grabbed once with its rows inside, so row backgrounds and the
            // clipping of its corners are seen as on screen.
            const QImage carte = tableau.carte()->grab().toImage();
            // Couleur au milieu du haut d'une rangée, vue dans la carte (une ligne normale n'a
            // pas de fond à elle : celui de la carte).
            const auto fond = [&](const QWidget *rangee) {
                // The row's point is converted to card coordinates. A height of 2 pixels stays
                // above the text, so the colour read is the background.
                return carte.pixelColor(rangee->mapTo(tableau.carte(), QPoint(rangee->width() / 2, 2)));
            };
            QCOMPARE(fond(tableau.entete()), p->surfaceDouce);
            QCOMPARE(fond(lignes.at(0)), p->surface);
            QCOMPARE(fond(lignes.at(1)), p->surfaceDouce);
            QCOMPARE(fond(lignes.at(2)), p->accentFond);
            // More than 20 exact pixels show that the text is drawn in this colour, without
            // depending on the shape of the letters.
            QVERIFY(compter(lignes.at(1)->grab().toImage(), p->texte) > 20);
            const QImage total = lignes.at(2)->grab().toImage();
            QVERIFY(compter(total, p->accentTexte) > 20);
            // Not a single pixel of the ordinary text colour may remain: all the texts of a total
            // row take the accent.
            QCOMPARE(compter(total, p->texte), 0);
            // Le fond coloré va jusqu'aux coins, découpé par l'arrondi de la carte.
            QCOMPARE(carte.pixelColor(8, carte.height() - 6), p->accentFond);
            // One pixel from the edges is outside the rounded corner, so the accent must be cut
            // off there while it is still present a few pixels further in.
            QVERIFY(carte.pixelColor(1, carte.height() - 2) != p->accentFond);
        }
    }

    void ligneCliquable()
    {
        int touches = 0;
        // The action captures the counter by reference, so the counter is declared before the
        // table and outlives it.
        TableauRapport tableau(colonnes(), {{{"2441", "Matériel", "1 F"}, NiveauLigne::normal, [&] { ++touches; }},
                                            {{"2442", "Outillage", "2 F"}}});
        tableau.resize(600, tableau.heightForWidth(600));
        tableau.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tableau));
        auto *cliquable = tableau.lignes().at(0);
        auto *inerte = tableau.lignes().at(1);
        QVERIFY(cliquable->cliquable());
        QVERIFY(!inerte->cliquable());
        // Toute la bande réagit, même hors du texte.
        QTest::mouseClick(cliquable, Qt::LeftButton, {}, QPoint(cliquable->width() - 3, cliquable->height() / 2));
        QCOMPARE(touches, 1);
        // The counter stays at 1: a row without an action ignores the click and does not trigger
        // its neighbour's.
        QTest::mouseClick(inerte, Qt::LeftButton, {}, QPoint(20, inerte->height() / 2));
        QCOMPARE(touches, 1);
    }

    void noteEtLienDuGlossaire()
    {
        TableauRapport tableau(colonnes(), {}, QStringLiteral("Montants en francs CFA."));
        QSignalSpy glossaire(&tableau, &TableauRapport::glossaireDemande);
        tableau.resize(600, tableau.heightForWidth(600));
        tableau.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tableau));
        auto *note = qobject_cast<NoteRapport *>(tableau.note());
        QVERIFY(note);
        // The widget appends the link text to the note it was given, separated by a space.
        QCOMPARE(note->texte(), QStringLiteral("Montants en francs CFA. Glossaire des termes (F1)"));
        // The note lies below the card and does not overlap it.
        QVERIFY(note->geometry().top() >= tableau.carte()->geometry().bottom());
        // Le texte de la note n'ouvre rien ; le lien ouvre le glossaire.
        QTest::mouseClick(note, Qt::LeftButton, {}, QPoint(4, note->height() / 2));
        QCOMPARE(glossaire.size(), 0);
        // The widget gives the position of its link, which moves with the font and the line
        // breaks, so no fixed coordinates are used.
        QTest::mouseClick(note, Qt::LeftButton, {}, note->pointDuLien().toPoint());
        QCOMPARE(glossaire.size(), 1);
        // Le lien est dans la couleur de l'accent, le reste discret.
        const QImage image = note->grab().toImage();
        QVERIFY(compter(image, paletteClaire.accentTexte) > 10);
        QVERIFY(compter(image, paletteClaire.texteDiscret) > 10);
    }

    // Les hauteurs gardées répondent à chaque largeur comme une mesure neuve, et suivent la
    // taille du texte.
    void hauteursGardeesParLargeurEtTaille()
    {
        const LigneRapport ligne{
            {QStringLiteral("2442"),
             QStringLiteral("Matériel informatique et de bureau du siège, acquis en plusieurs lots"),
             QStringLiteral("12 850 000 F")}};
        const QString note = QStringLiteral("Dotations calculées par le serveur, exercice par exercice, selon le plan "
                                            "de chaque bien et la date de sa mise en service.");
        // These two objects live through the whole test and answer from what they keep, while new
        // ones built at each step give the reference.
        const LigneTableauRapport gardee(colonnes(), ligne, false);
        const NoteRapport noteGardee(note);
        // 160, 700 and 240 come back after other widths, so a height kept for the wrong width
        // would show up on their second visit.
        const int largeurs[] = {160, 700, 240, 160, 420, 700, 240};
        // Returning to 1.0 after 1.3 catches heights left over from the larger text.
        for (const double facteur : {1.0, 1.3, 1.0}) {
            AffichageProvisoire affichage(facteur);
            const LigneTableauRapport neuve(colonnes(), ligne, false);
            const NoteRapport noteNeuve(note);
            QCOMPARE(gardee.sizeHint(), neuve.sizeHint());
            QCOMPARE(noteGardee.sizeHint(), noteNeuve.sizeHint());
            for (const int largeur : largeurs) {
                // The reference row is new for each width, so it cannot answer from an earlier
                // measurement.
                QCOMPARE(gardee.heightForWidth(largeur),
                         LigneTableauRapport(colonnes(), ligne, false).heightForWidth(largeur));
                QCOMPARE(noteGardee.heightForWidth(largeur), NoteRapport(note).heightForWidth(largeur));
            }
            // La ligne étroite passe à la ligne : la mesure compte vraiment.
            QVERIFY(gardee.heightForWidth(160) > gardee.heightForWidth(700));
            QVERIFY(noteGardee.heightForWidth(160) > noteGardee.heightForWidth(700));
        }
        AffichageProvisoire grand(1.3);
        const int aGrandeTaille = gardee.heightForWidth(240);
        // The scale changes here while the object is alive, and the same width must then give a
        // smaller height.
        grand.taille(1.0);
        QVERIFY(gardee.heightForWidth(240) < aGrandeTaille);
    }

    // Les hauteurs gardées d'une rangée et de la note suivent la largeur et la taille du texte :
    // plus étroit, plus haut ; plus grand texte, plus haut ; revenu, les premières hauteurs.
    void hauteursGardeesSuiventLargeurEtTaille()
    {
        const std::vector<ColonneRapport> cols = colonnes();
        QStringList cellules;
        // One long text per column makes each cell wrap when the row is narrow, whatever the
        // number of columns.
        for (size_t i = 0; i < cols.size(); ++i)
            cellules << QStringLiteral("Aménagements, agencements et installations techniques");
        LigneTableauRapport ligne(cols, LigneRapport{.cellules = cellules}, false);
        NoteRapport note(QStringLiteral("Comptable : dotation au 681x. Fiscal : ce que la loi fiscale admet."));
        const int ligneLarge = ligne.heightForWidth(1200);
        const int noteLarge = note.heightForWidth(1200);
        const int ligneEtroite = ligne.heightForWidth(400);
        const int noteEtroite = note.heightForWidth(200);
        QVERIFY(ligneEtroite > ligneLarge);
        QVERIFY(noteEtroite > noteLarge);
        // Five other widths are measured in between, so the height for 400 must survive them or be
        // computed again identically.
        for (int largeur : {300, 500, 700, 900, 1100})
            ligne.heightForWidth(largeur);
        QCOMPARE(ligne.heightForWidth(400), ligneEtroite);
        {
            // The larger scale lasts only for this block. The checks after it rely on the original
            // scale being back.
            AffichageProvisoire grand(1.3);
            // Width 1200 was already measured at scale 1.0, so a higher result proves that the
            // change of scale was taken into account.
            QVERIFY(ligne.heightForWidth(1200) > ligneLarge);
            QVERIFY(note.heightForWidth(1200) > noteLarge);
        }
        QCOMPARE(ligne.heightForWidth(1200), ligneLarge);
        QCOMPARE(note.heightForWidth(200), noteEtroite);
    }

    void sansNotePasDeLien()
    {
        TableauRapport tableau(colonnes(), {{{"1", "a", "2 F"}}});
        QVERIFY(!tableau.note());
        // The search covers all descendants, so a note that was created but left hidden would be
        // found too.
        QVERIFY(!tableau.findChild<NoteRapport *>());
    }
};

// Provides main with the application object needed by widgets, fonts and grabbed images.
QTEST_MAIN(TestTableauRapport)
#include "tst_tableau_rapport.moc"
