// Le PDF des étiquettes lu par de vrais lecteurs : pdfinfo (pages, tailles), pdftotext (textes
// et places), pdfimages (logo) et zbarimg (les codes des pages rastérisées).

#include "documents/document_pdf.h"
#include "documents/outils_pdf.h"
#include "labels/planche_pdf.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QSet>
#include <QTest>

#include <algorithm>

namespace {

// Builds small label lists, turns them into a PDF with construirePlanchePdf, and reads the result
// back through outside tools, so what is judged is what a reader or scanner finds on the page.
// Test data flows from etiquettes() and options() into a Pdf object, which puts the bytes on disk
// because the tools need a path. The checks then work on page counts, words with their boxes, and
// rasterised images. The label numbers tie it together: they are predictable, so the same string
// can be looked for in the text, in a cell and in a decoded code.
QList<EtiquetteAImprimer> etiquettes(int n, const QString &prefixe = QStringLiteral("KFA"))
{
    QList<EtiquetteAImprimer> liste;
    for (int i = 1; i <= n; ++i)
        liste << EtiquetteAImprimer{QStringLiteral("Bureau %1").arg(i), QStringLiteral("Siège"),
                                    QStringLiteral("%1-%2-3").arg(prefixe).arg(i, 6, 10, QLatin1Char('0'))};
    return liste;
}

// caseDepart counts cells from 1, so the default starts a sheet at its first cell. Fields not set
// here keep the defaults of OptionsImpression; tests that need a logo or outlines set them on the
// returned copy.
OptionsImpression options(const QString &format, bool codeBarres = false, int caseDepart = 1)
{
    OptionsImpression o;
    o.format = format;
    o.codeBarres = codeBarres;
    o.caseDepart = caseDepart;
    return o;
}

// Ties a PDF on disk to the lifetime of a temporary directory: once the object is destroyed the
// directory goes and chemin no longer points to a file. Keep the object alive until the last tool
// has run.
class Pdf {
public:
    explicit Pdf(const QByteArray &octets, const QString &nom)
    {
        chemin = dossier.filePath(nom + QStringLiteral(".pdf"));
        ecrireFichier(chemin, octets);
        // This second copy outlives the test. Its file name comes from nom alone, so two documents
        // given the same nom share one file here and the later one stays.
        ecrireFichier(dossierCaptures() + QStringLiteral("/etiquettes-") + nom + QStringLiteral(".pdf"), octets);
    }
    QTemporaryDir dossier;
    QString chemin;
};

// Les mots d'un numéro sur la page, triés par position de lecture.
QList<MotPdf> numeros(const QString &chemin, const QString &prefixe)
{
    // Filters without sorting, so the words stay in the order motsDuPdf returned them. A number
    // counts as long as its word begins with the prefix, which still finds one whose last
    // character is cut off.
    QList<MotPdf> mots;
    for (const MotPdf &mot : motsDuPdf(chemin))
        if (mot.texte.startsWith(prefixe))
            mots << mot;
    return mots;
}

// Points per millimetre, about 2.8346, since PDF boxes are in 1/72 inch. For example 70 * pt is
// about 198.4 points, the width of one a4_24 cell.
constexpr double pt = 72.0 / 25.4;

} // namespace

// Slots whose name ends in _data fill a table, and Qt Test then runs the slot of the same name
// once per row. A failed QCOMPARE or QVERIFY returns from the slot at once, so the checks that
// follow may rely on the earlier ones.
class TestPlanchePdf : public QObject {
    Q_OBJECT

private slots:
    // Each row is streamed in the order of the addColumn calls. The A4 rows stay below one sheet's
    // capacity and give one page, while the rolls give one page per label, hence 2 labels and 2
    // pages. Sizes are in points: 50 mm × 72 / 25.4 = 141.732.
    void chaqueFormatSeLit_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<bool>("codeBarres");
        QTest::addColumn<int>("n");
        QTest::addColumn<int>("pages");
        QTest::addColumn<double>("largeur");
        QTest::addColumn<double>("hauteur");
        for (const bool code : {false, true}) {
            const char *sorte = code ? "code 128" : "qr";
            QTest::addRow("a4_24 %s", sorte) << "a4_24" << code << 5 << 1 << 595.276 << 841.89;
            QTest::addRow("a4_14 %s", sorte) << "a4_14" << code << 4 << 1 << 595.276 << 841.89;
            QTest::addRow("a4_40 %s", sorte) << "a4_40" << code << 6 << 1 << 595.276 << 841.89;
            QTest::addRow("rouleau_50x25 %s", sorte) << "rouleau_50x25" << code << 2 << 2 << 141.732 << 70.866;
            QTest::addRow("rouleau_60x40 %s", sorte) << "rouleau_60x40" << code << 2 << 2 << 170.079 << 113.386;
        }
    }
    // Checks one document in three layers: metadata and page size, then the text, then the codes
    // as a scanner sees them. The last layer is the strictest, because the decoded numbers must
    // match the list exactly, with none missing, extra or repeated.
    void chaqueFormatSeLit()
    {
        QFETCH(QString, format);
        QFETCH(bool, codeBarres);
        QFETCH(int, n);
        QFETCH(int, pages);
        QFETCH(double, largeur);
        QFETCH(double, hauteur);
        const QList<EtiquetteAImprimer> liste = etiquettes(n);
        const Pdf pdf(construirePlanchePdf(liste, options(format, codeBarres), QStringLiteral("Société Exemple")),
                      format + (codeBarres ? QStringLiteral("-code128") : QStringLiteral("-qr")));
        const QHash<QString, QString> infos = infosDuPdf(pdf.chemin);
        QCOMPARE(infos.value(QStringLiteral("Pages")).toInt(), pages);
        QCOMPARE(infos.value(QStringLiteral("Title")), QStringLiteral("Étiquettes Tavelin"));
        QCOMPARE(infos.value(QStringLiteral("Creator")), QStringLiteral("Tavelin"));
        // value() returns an empty string for a missing key too, so this passes whether the author
        // is absent or blank.
        QVERIFY(infos.value(QStringLiteral("Author")).isEmpty());
        // pdfinfo prints the size as "595 x 842 pts", so after the split the width is at index 0,
        // the "x" at 1 and the height at 2. value() gives an empty string when a field is missing,
        // which becomes 0 and fails the comparison instead of crashing.
        const QStringList taille = infos.value(QStringLiteral("Page size")).split(QLatin1Char(' '));
        // QPdfWriter écrit la page en points entiers : 170 × 113 pour 170,08 × 113,39.
        QVERIFY2(qAbs(taille.value(0).toDouble() - largeur) < 0.5, qPrintable(taille.join(' ')));
        QVERIFY2(qAbs(taille.value(2).toDouble() - hauteur) < 0.5, qPrintable(taille.join(' ')));

        const QString texte = texteDuPdf(pdf.chemin);
        QStringList attendus;
        for (const EtiquetteAImprimer &e : liste) {
            // À côté du QR du grand rouleau, la colonne de texte (25,2 mm) coupe le dernier caractère
            // d'un numéro de 12 en gras de 9,5 pt : le code, lui, le porte entier.
            const bool etroit = format == QLatin1String("rouleau_60x40") && !codeBarres;
            // On the narrow layout "KFA-000001-3" is looked for as "KFA-000001-", and the complete
            // number is still required from the decoded codes further down.
            QVERIFY2(texte.contains(etroit ? e.numero.chopped(1) : e.numero), qPrintable(e.numero));
            QVERIFY2(texte.contains(e.designation), qPrintable(e.designation));
            attendus << e.numero;
        }
        QVERIFY(texte.contains(QStringLiteral("Société Exemple")));
        // Le lieu seulement sur les étiquettes d'au moins 30 mm de haut.
        QCOMPARE(texte.contains(QStringLiteral("Siège")), format == QLatin1String("a4_24") ||
                                                              format == QLatin1String("a4_14") ||
                                                              format == QLatin1String("rouleau_60x40"));

        // A page can hold several codes and the decoder need not report them in label order, so
        // the results are sorted. attendus needs no sort: the zero-padded numbers were added in
        // rising order, which is also their alphabetical order.
        QStringList lus;
        for (const QString &image : rasteriser(pdf.chemin, pdf.dossier.filePath(QStringLiteral("page")), 300))
            lus << decoderCodes(image);
        std::sort(lus.begin(), lus.end());
        QCOMPARE(lus, attendus);
    }

    // A sheet of a4_24 holds 24 labels, so the 25th must open a second page in its top left cell.
    void vingtCinqSurDeuxPlanches()
    {
        const Pdf pdf(construirePlanchePdf(etiquettes(25), options(QStringLiteral("a4_24")), QStringLiteral("X")),
                      QStringLiteral("25"));
        QCOMPARE(infosDuPdf(pdf.chemin).value(QStringLiteral("Pages")).toInt(), 2);
        const QList<MotPdf> mots = numeros(pdf.chemin, QStringLiteral("KFA-"));
        QCOMPARE(mots.size(), 25);
        const MotPdf &dernier = *std::find_if(mots.begin(), mots.end(),
                                              [](const MotPdf &m) { return m.texte == QLatin1String("KFA-000025-3"); });
        QCOMPARE(dernier.page, 2);
        // The first cell is 70 mm wide and 37 mm high, so the word must begin less than about
        // 198.4 points from the left and 104.9 from the top.
        QVERIFY(dernier.boite.left() < 70 * pt && dernier.boite.top() < 37 * pt);
    }

    // Starting at cell 23 of 24 leaves two free cells: labels 1 and 2 take them and label 3 goes
    // to the first cell of page 2. With 3 columns, cell 23 has index 22, and 22 = 7 × 3 + 1 gives
    // row 7, column 1, both counted from 0.
    void planceEntameeCommenceALaCaseDonnee()
    {
        const Pdf pdf(
            construirePlanchePdf(etiquettes(3), options(QStringLiteral("a4_24"), false, 23), QStringLiteral("X")),
            QStringLiteral("case-23"));
        QCOMPARE(infosDuPdf(pdf.chemin).value(QStringLiteral("Pages")).toInt(), 2);
        for (const MotPdf &m : numeros(pdf.chemin, QStringLiteral("KFA-"))) {
            const int colonne = int(m.boite.left() / (70 * pt));
            // Eight rows of 37 mm fill 296 of the 297 mm, so the grid begins half a millimetre
            // down. That margin is removed before dividing, and the cast drops the fraction to
            // leave the row index.
            const int ligne = int((m.boite.top() - 0.5 * pt) / (37 * pt));
            if (m.texte == QLatin1String("KFA-000001-3"))
                QCOMPARE(std::pair(m.page, std::pair(ligne, colonne)), std::pair(1, std::pair(7, 1)));
            else if (m.texte == QLatin1String("KFA-000002-3"))
                QCOMPARE(std::pair(m.page, std::pair(ligne, colonne)), std::pair(1, std::pair(7, 2)));
            else
                QCOMPARE(std::pair(m.page, std::pair(ligne, colonne)), std::pair(2, std::pair(0, 0)));
        }
    }

    // The starting cell is set to 9 on purpose: a roll has no grid, so it must add no blank pages
    // and three labels must still give three.
    void rouleauUnePageParEtiquette()
    {
        const Pdf pdf(construirePlanchePdf(etiquettes(3), options(QStringLiteral("rouleau_60x40"), false, 9),
                                           QStringLiteral("X")),
                      QStringLiteral("rouleau"));
        QCOMPARE(infosDuPdf(pdf.chemin).value(QStringLiteral("Pages")).toInt(), 3);
        const QStringList taille = infosDuPdf(pdf.chemin).value(QStringLiteral("Page size")).split(QLatin1Char(' '));
        QVERIFY(qAbs(taille.value(0).toDouble() - 170.08) < 0.5 && qAbs(taille.value(2).toDouble() - 113.39) < 0.5);
    }

    // The second cell lies to the right of the first. Its left edge is 301.18 points, or 106.25
    // mm, and it is 99.1 mm wide. Seven rows of 38.1 mm take 266.7 of the 297 mm, which leaves
    // 15.15 mm above the first row. The whole word must fall inside that box.
    void secondeCaseDeA4_14()
    {
        const Pdf pdf(construirePlanchePdf(etiquettes(2), options(QStringLiteral("a4_14")), QStringLiteral("X")),
                      QStringLiteral("a4_14-places"));
        const QList<MotPdf> mots = numeros(pdf.chemin, QStringLiteral("KFA-000002"));
        QCOMPARE(mots.size(), 1);
        QVERIFY(mots[0].boite.left() > 301.18 && mots[0].boite.right() < 301.18 + 99.1 * pt);
        QVERIFY(mots[0].boite.top() > 15.15 * pt && mots[0].boite.bottom() < (15.15 + 38.1) * pt);
    }

    void contoursSeulementQuandDemandes_data()
    {
        QTest::addColumn<bool>("contours");
        QTest::addRow("sans") << false;
        QTest::addRow("avec") << true;
    }
    void contoursSeulementQuandDemandes()
    {
        QFETCH(bool, contours);
        OptionsImpression o = options(QStringLiteral("a4_24"));
        o.tracerContours = contours;
        const Pdf pdf(construirePlanchePdf(etiquettes(1), o, QStringLiteral("X")), QStringLiteral("contours"));
        const QStringList pages = rasteriser(pdf.chemin, pdf.dossier.filePath(QStringLiteral("p")), 300);
        QCOMPARE(pages.size(), 1);
        const QImage image(pages[0]);
        // Le bord droit de la première case, à mi-hauteur : 70 mm.
        const int x = int(70 / 25.4 * 300);
        const int y = int(19 / 25.4 * 300);
        int plusSombre = 255;
        // The line may land a few pixels off after rounding and smoothing, so the darkest of nine
        // pixels is kept, about 0.34 mm either side. A value under 240 counts as ink, and
        // comparing with contours makes the row without outlines prove that the edge stays white.
        for (int dx = -4; dx <= 4; ++dx)
            plusSombre = std::min(plusSombre, qGray(image.pixel(x + dx, y)));
        QCOMPARE(plusSombre < 240, contours);
    }

    // Thirty labels cover two pages, 24 then 6, which shows whether the image is stored again for
    // a new page. The logo is a plain PNG made in memory through a buffer that writes into png.
    void logoSurChaqueEtiquetteEmbarqueUneFois()
    {
        QImage logo(60, 20, QImage::Format_RGB32);
        logo.fill(QColor(0x1E, 0x40, 0xAF));
        QByteArray png;
        QBuffer tampon(&png);
        tampon.open(QIODevice::WriteOnly);
        logo.save(&tampon, "PNG");
        OptionsImpression o = options(QStringLiteral("a4_24"));
        o.logo = png;
        const Pdf pdf(construirePlanchePdf(etiquettes(30), o, QStringLiteral("Société Exemple")),
                      QStringLiteral("logo"));
        const SortieOutil s = lancerOutil(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf.chemin});
        // pdfimages -list begins with two heading lines, which mid(2) drops. In the rows that
        // follow, field 2 is the type and field 10 the object number, so equal values in field 10
        // mean that one stored image is being reused.
        const QStringList lignes = QString::fromUtf8(s.sortie).split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(2);
        QSet<QString> objets;
        int poses = 0;
        for (const QString &ligne : lignes) {
            const QStringList champs = ligne.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            if (champs.size() > 11 && champs[2] == QLatin1String("image")) {
                ++poses;
                objets.insert(champs[10]);
            }
        }
        QCOMPARE(objets.size(), 1); // un seul objet image, posé sur les deux pages
        QVERIFY2(poses >= 2, qPrintable(QString::fromUtf8(s.sortie)));
        // Le logo remplace le nom du dossier.
        QVERIFY(!texteDuPdf(pdf.chemin).contains(QStringLiteral("Société Exemple")));
    }

    // Bytes that do not decode as an image must raise ErreurDocument and stop the whole document,
    // so the caller learns of it instead of getting labels without their logo.
    void logoIlisibleFaitEchouerLeDocument()
    {
        OptionsImpression o = options(QStringLiteral("a4_24"));
        o.logo = QByteArray("pas une image");
        QVERIFY_THROWS_EXCEPTION(pdf::ErreurDocument, construirePlanchePdf(etiquettes(1), o, QStringLiteral("X")));
    }

    // A blank label has an empty description and no location. Comparing the complete text, once
    // simplified() has folded line and page breaks into single spaces, proves that no filler is
    // printed in their place.
    void etiquetteViergeSansDesignationNiLieu()
    {
        const EtiquetteAImprimer vierge{QString(), std::nullopt, QStringLiteral("KFA-000900-1")};
        const Pdf pdf(construirePlanchePdf({vierge}, options(QStringLiteral("a4_24"), true), QStringLiteral("Dossier")),
                      QStringLiteral("vierge"));
        const QString texte = texteDuPdf(pdf.chemin).simplified();
        QCOMPARE(texte, QStringLiteral("Dossier KFA-000900-1"));
    }
};

// QTEST_MAIN creates the application object before the slots run, which Qt needs in order to load
// fonts and paint text.
QTEST_MAIN(TestPlanchePdf)
#include "tst_planche_pdf.moc"
