// Travaux ZPL : textes de référence des cinq formats, nettoyage des textes, cas limites.

#include "labels/zpl.h"

#include <QTest>

namespace {

// Compares the ZPL text made by genererZpl with reference jobs rebuilt here from plain numbers, so
// a shift of one dot or a missing command shows up. For each format a ValeursFormat holds the
// expected positions, and attenduQr and attenduCode128 turn it into the complete text of one
// label. The remaining tests look for single lines in the output, mostly to prove that text from a
// label cannot become a printer command. The number, header and chair label declared at the top
// are shared constants and are not modified.
const QString numero = QStringLiteral("KFA-000001-3"); // 12 caractères
const QString entete = QStringLiteral("Société Exemple");

// Lengths are in printer dots, 8 to the millimetre, so a 50 mm roll gives W = 400. The QR text
// column ends at the right margin, so x + wd + m = W, as in 296 + 245 + 19 = 560. yNumero sits 8
// dots below the bars: 19 + 21 + 95 + 8 = 143. The rows fill the struct by position, so the field
// order must not change.
struct ValeursFormat {
    int W, H, m, mag, x, wd, yDesignation, yLieu, G, module, xBarres, yNumero;
    bool petite;
};

// Writes the QR layout in the order the generator must follow: code, header, number, description,
// location. Order counts because the strings are compared whole.
QString attenduQr(const ValeursFormat &v, bool lieu)
{
    QString z = QStringLiteral("^XA^CI28^PW%1^LL%2^LH0,0\n").arg(v.W).arg(v.H);
    // The code is placed 8 dots above the margin, for example y = 11 when m is 19. In the field
    // data, "MA," is part of the QR syntax, error correction level then input mode, and is not
    // encoded with the number.
    z += QStringLiteral("^FO%1,%2^BQN,2,%3^FDMA,%4^FS\n").arg(v.m).arg(v.m - 8).arg(v.mag).arg(numero);
    z += QStringLiteral("^FO%1,%2^A0N,16,16^FB%3,1,0,L^FD%4^FS\n").arg(v.x).arg(v.m).arg(v.wd).arg(entete);
    z += QStringLiteral("^FO%1,%2^A0N,%3,%4^FB%5,1,0,L^FD%6^FS\n")
             .arg(v.x)
             .arg(v.m + 22)
             .arg(v.petite ? 22 : 27)
             .arg(v.petite ? 21 : 25)
             .arg(v.wd)
             .arg(numero);
    // The fourth ^FB value limits the number of lines: small formats give the description one
    // line, the others two.
    z += QStringLiteral("^FO%1,%2^A0N,18,16^FB%3,%4,0,L^FDChaise de bureau^FS\n")
             .arg(v.x)
             .arg(v.yDesignation)
             .arg(v.wd)
             .arg(v.petite ? 1 : 2);
    if (lieu)
        z += QStringLiteral("^FO%1,%2^A0N,16,14^FB%3,1,0,L^FDSiège^FS\n").arg(v.x).arg(v.yLieu).arg(v.wd);
    return z + QStringLiteral("^PQ1^XZ\n");
}

// Code 128 layout, centred over the width between the margins. ^BCN is told not to print its own
// caption, so the number needs a text line of its own under the bars. This layout has no location,
// which is why there is no lieu parameter.
QString attenduCode128(const ValeursFormat &v)
{
    const int large = v.W - 2 * v.m;
    QString z = QStringLiteral("^XA^CI28^PW%1^LL%2^LH0,0\n").arg(v.W).arg(v.H);
    z += QStringLiteral("^FO%1,%1^A0N,16,16^FB%2,1,0,C^FD%3^FS\n").arg(v.m).arg(large).arg(entete);
    // %4 is used twice because the bar height goes into both ^BY and ^BCN; one arg() call replaces
    // both.
    z += QStringLiteral("^FO%1,%2^BY%3,3,%4^BCN,%4,N,N,N^FD%5^FS\n")
             .arg(v.xBarres)
             .arg(v.m + 21)
             .arg(v.module)
             .arg(v.G)
             .arg(numero);
    z += QStringLiteral("^FO%1,%2^A0N,26,24^FB%3,1,0,C^FD%4^FS\n").arg(v.m).arg(v.yNumero).arg(large).arg(numero);
    z +=
        QStringLiteral("^FO%1,%2^A0N,18,16^FB%3,1,0,C^FDChaise de bureau^FS\n").arg(v.m).arg(v.yNumero + 30).arg(large);
    return z + QStringLiteral("^PQ1^XZ\n");
}

OptionsImpression options(const QString &format, bool codeBarres)
{
    OptionsImpression o;
    o.format = format;
    o.codeBarres = codeBarres;
    return o;
}

const EtiquetteAImprimer chaise{QStringLiteral("Chaise de bureau"), QStringLiteral("Siège"), numero};

} // namespace

// Lets QTest::addColumn and QFETCH carry the struct. The macro specialises a Qt template, so it
// has to stand outside the anonymous namespace.
Q_DECLARE_METATYPE(ValeursFormat)

class TestZpl : public QObject {
    Q_OBJECT

private slots:
    // xBarres centres the code. Twelve characters take 11 × 12 + 35 = 167 modules, so with module
    // 3 the bars are 501 dots wide and (560 - 501) / 2 = 29.5 rounds to 30. Module 4 would need
    // 668 dots, more than the 522 between the margins.
    void formats_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<ValeursFormat>("v");
        QTest::addColumn<bool>("lieu");
        // W, H, m, mag, x, wd, y désignation, y lieu, G, module, x des barres, y du numéro
        QTest::addRow("a4_24") << "a4_24" << ValeursFormat{560, 296, 19, 10, 296, 245, 75, 118, 95, 3, 30, 143, false}
                               << true;
        QTest::addRow("a4_14") << "a4_14" << ValeursFormat{793, 305, 19, 10, 304, 470, 75, 118, 98, 4, 63, 146, false}
                               << true;
        // The location is left out here, so yLieu is a placeholder 0 that attenduQr does not read.
        // The height of 238 dots is just under the 240 that make 30 mm.
        QTest::addRow("a4_40") << "a4_40" << ValeursFormat{420, 238, 13, 7, 219, 188, 62, 0, 81, 2, 43, 123, true}
                               << false;
        QTest::addRow("rouleau_50x25") << "rouleau_50x25"
                                       << ValeursFormat{400, 200, 13, 6, 200, 187, 62, 0, 68, 2, 33, 110, true}
                                       << false;
        QTest::addRow("rouleau_60x40") << "rouleau_60x40"
                                       << ValeursFormat{480, 320, 19, 8, 259, 202, 75, 118, 102, 2, 73, 150, false}
                                       << true;
    }
    void formats()
    {
        QFETCH(QString, format);
        QFETCH(ValeursFormat, v);
        QFETCH(bool, lieu);
        QCOMPARE(genererZpl({chaise}, options(format, false), entete), attenduQr(v, lieu));
        QCOMPARE(genererZpl({chaise}, options(format, true), entete), attenduCode128(v));
    }

    // No labels means no text at all, not an empty ^XA…^XZ pair, and so no bytes to send.
    void listeVide()
    {
        QCOMPARE(genererZpl({}, OptionsImpression{}, entete), QString());
        QCOMPARE(encoderOctets(genererZpl({}, OptionsImpression{}, entete)).size(), 0);
    }

    // Command characters and control codes become spaces, then runs of blanks shrink to one and
    // the ends are trimmed. That is why "^~^" becomes empty and "KFA^00~1" becomes "KFA 00 1".
    void nettoyage_data()
    {
        QTest::addColumn<QString>("brut");
        QTest::addColumn<QString>("propre");
        QTest::addRow("caret et tilde") << "KFA^00~1"
                                        << "KFA 00 1";
        QTest::addRow("seulement des commandes") << "^~^"
                                                 << "";
        QTest::addRow("sauts de ligne") << "  Chaise\n\nde   bureau \t"
                                        << "Chaise de bureau";
        QTest::addRow("tilde seul") << "KFA~001"
                                    << "KFA 001";
        QTest::addRow("caret seul") << "KFA^001"
                                    << "KFA 001";
        // 0x1E et 0x10 valent « ^ » et « ~ » pour l'imprimante : chaque contrôle, sur les deux chemins.
        QList<char16_t> controles;
        for (char16_t u = 0; u < 0x20; ++u)
            controles << u;
        controles << 0x7F << 0x85;
        for (const char16_t u : controles) {
            // Built from a QChar and not from a C string, so that U+0000 stays a real character in
            // the text instead of ending it.
            const QString c(QChar{u});
            const QString code = QString::number(u, 16).toUpper().rightJustified(4, QLatin1Char('0'));
            QTest::addRow("U+%s seul", qPrintable(code))
                << QStringLiteral("A") + c + QStringLiteral("PQ9999") << "A PQ9999";
            // Puts the same control next to a caret: the leading caret becomes a space and is
            // trimmed, and the two controls merge into one space.
            QTest::addRow("U+%s avec un caret", qPrintable(code))
                << QStringLiteral("^A") + c + c + QStringLiteral("JUF") << "A JUF";
        }
    }
    void nettoyage()
    {
        QFETCH(QString, brut);
        QFETCH(QString, propre);
        QCOMPARE(nettoyerTexteZpl(brut), propre);
    }

    // The number is written twice, in the QR data and as readable text, and both must be cleaned
    // the same way so that the scan matches what is printed.
    void numeroNettoyeDansLeCodeEtLeTexte()
    {
        const EtiquetteAImprimer e{QString(), std::nullopt, QStringLiteral("A^B~C")};
        const QString zpl = genererZpl({e}, options(QStringLiteral("a4_24"), false), entete);
        QVERIFY(zpl.contains(QStringLiteral("^FDMA,A B C^FS\n")));
        QVERIFY(zpl.contains(QStringLiteral(",1,0,L^FDA B C^FS\n")));
        QCOMPARE(zpl.count(QLatin1Char('~')), 0);
    }

    // A header that is empty after cleaning still produces its field, with nothing between ^FD and
    // ^FS. The width of 522 is 560 less two margins of 19.
    void enteteVideGardeSaLigne()
    {
        const QString zpl = genererZpl({chaise}, options(QStringLiteral("a4_24"), true), QStringLiteral(" ^ "));
        QVERIFY(zpl.contains(QStringLiteral("^FO19,19^A0N,16,16^FB522,1,0,C^FD^FS\n")));
    }

    // Without a description the location moves up from y = 118 to y = 75, the place the
    // description would have had. Turning off imprimerLieu removes it altogether.
    void sansDesignationLeLieuMonte()
    {
        const EtiquetteAImprimer e{QString(), QStringLiteral("Siège"), numero};
        const QString zpl = genererZpl({e}, options(QStringLiteral("rouleau_60x40"), false), entete);
        QVERIFY(!zpl.contains(QStringLiteral("^A0N,18,16")));
        QVERIFY(zpl.contains(QStringLiteral("^FO259,75^A0N,16,14^FB202,1,0,L^FDSiège^FS\n")));
        OptionsImpression sansLieu = options(QStringLiteral("rouleau_60x40"), false);
        sansLieu.imprimerLieu = false;
        QVERIFY(!genererZpl({e}, sansLieu, entete).contains(QStringLiteral("Siège")));
    }

    // Whether a description exists is decided on the raw text. "^" is not empty, so its line is
    // written, although cleaning leaves nothing to print in it. A truly empty description gives no
    // line.
    void designationVerifieeAvantNettoyage()
    {
        const EtiquetteAImprimer e{QStringLiteral("^"), std::nullopt, numero};
        QVERIFY(genererZpl({e}, options(QStringLiteral("a4_24"), false), entete)
                    .contains(QStringLiteral("^FO296,75^A0N,18,16^FB245,2,0,L^FD^FS\n")));
    }

    void designationNettoyeeDansLesDeuxDispositions_data()
    {
        QTest::addColumn<bool>("codeBarres");
        QTest::addColumn<QString>("ligne");
        QTest::addRow("QR") << false << "^FO296,75^A0N,18,16^FB245,2,0,L^FDChaise PQ9999 JR^FS\n";
        QTest::addRow("Code 128") << true << "^FO19,173^A0N,18,16^FB522,1,0,C^FDChaise PQ9999 JR^FS\n";
    }
    void designationNettoyeeDansLesDeuxDispositions()
    {
        QFETCH(bool, codeBarres);
        QFETCH(QString, ligne);
        // ^PQ sets the number of copies, so if it got through, this text would ask for 9999
        // labels. The \x10 escape ends at the J, which is not a hexadecimal digit, so the control
        // character stands alone.
        const EtiquetteAImprimer e{QStringLiteral("Chaise^PQ9999\x10JR"), std::nullopt, numero};
        const QString zpl = genererZpl({e}, options(QStringLiteral("a4_24"), codeBarres), entete);
        QVERIFY2(zpl.contains(ligne), qPrintable(zpl));
        QVERIFY(!zpl.contains(QStringLiteral("^PQ9999")));
        QVERIFY(!zpl.contains(QChar(0x10)));
    }

    void code128NeDitJamaisLeLieu()
    {
        QVERIFY(
            !genererZpl({chaise}, options(QStringLiteral("a4_24"), true), entete).contains(QStringLiteral("Siège")));
    }

    // Twenty characters take 11 × 20 + 35 = 255 modules. Module 2 would need 510 dots where 374
    // are free, so module 1 is used and (400 - 255) / 2 = 72.5 gives x = 73. Forty characters need
    // 475 dots, more than the label itself, so centring gives -37.5 and x = -38: the position goes
    // negative instead of being held at 0.
    void numerosLongs_data()
    {
        QTest::addColumn<int>("longueur");
        QTest::addColumn<QString>("barres");
        QTest::addRow("20 caractères") << 20 << "^FO73,34^BY1,3,68^BCN,68,N,N,N^FD";
        QTest::addRow("40 caractères, plus large que l’étiquette") << 40 << "^FO-38,34^BY1,3,68^BCN,68,N,N,N^FD";
    }
    void numerosLongs()
    {
        QFETCH(int, longueur);
        QFETCH(QString, barres);
        const EtiquetteAImprimer e{QString(), std::nullopt, QString(longueur, QLatin1Char('7'))};
        QVERIFY(genererZpl({e}, options(QStringLiteral("rouleau_50x25"), true), entete)
                    .contains(barres + QString(longueur, QLatin1Char('7')) + QStringLiteral("^FS\n")));
    }

    // The list is printed as given: the repeated label is neither merged nor moved. Splitting on
    // the closing ^PQ1^XZ line gives one block per label.
    void unBlocParEtiquetteDansLOrdre()
    {
        const EtiquetteAImprimer a{QString(), std::nullopt, QStringLiteral("A-1")};
        const EtiquetteAImprimer b{QString(), std::nullopt, QStringLiteral("B-22")};
        const QString zpl = genererZpl({a, b, a}, options(QStringLiteral("a4_24"), true), entete);
        const QStringList blocs = zpl.split(QStringLiteral("^PQ1^XZ\n"), Qt::SkipEmptyParts);
        QCOMPARE(blocs.size(), 3);
        QVERIFY(blocs[0].contains(QStringLiteral("^FDA-1^FS")));
        QVERIFY(blocs[1].contains(QStringLiteral("^FDB-22^FS")));
        QVERIFY(blocs[2].contains(QStringLiteral("^FDA-1^FS")));
        QVERIFY(!zpl.contains(QLatin1Char('\r')));
    }

    // ^CI28 in the job tells the printer to expect UTF-8, so the bytes must be UTF-8 too: è takes
    // two bytes and the curly apostrophe three.
    void utf8SansPerte()
    {
        const QByteArray octets = encoderOctets(QStringLiteral("Siège ’é"));
        QCOMPARE(octets, QByteArray("Si\xC3\xA8ge \xE2\x80\x99\xC3\xA9"));
    }

    // Halves move away from zero on both sides, so -37.5 becomes -38 and not -37. The bar
    // positions of the formats and of the long numbers depend on it.
    void arrondiLoinDeZero()
    {
        QCOMPARE(arrondirPoints(2.5), 3);
        QCOMPARE(arrondirPoints(-37.5), -38);
        QCOMPARE(arrondirPoints(792.8), 793);
    }
};

// Nothing here paints or opens a window, so the application is started without a graphical
// interface and the tests need no display.
QTEST_GUILESS_MAIN(TestZpl)
#include "tst_zpl.moc"
