// Formats des planches et des rouleaux : pages comptées, cases placées, géométrie partagée.

#include "labels/formats_planche.h"

#include <QTest>

// Pins down the arithmetic behind label printing: how many pages a job takes, where each cell
// starts on a sheet, and the margin and QR size shared by a format. The tests call plain functions
// on values, with no server or window. They reach formats by position in formatsPlanche(), so
// reordering that table breaks them: 0 is a4_24, 1 is a4_14, 2 is a4_40, 3 and 4 are the rolls.
class TestFormatsPlanche : public QObject {
    Q_OBJECT

private slots:
    void formatInconnuCommeA4_24()
    {
        OptionsImpression options;
        options.format = QStringLiteral("inconnu");
        QCOMPARE(trouverFormatPlanche(options).code, QStringLiteral("a4_24"));
        // The fallback also governs the count: 25 labels at 24 per sheet need 2 sheets.
        QCOMPARE(compterPlanches(options, 25), 2);
    }

    void planches_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<int>("caseDepart");
        QTest::addColumn<int>("etiquettes");
        QTest::addColumn<int>("pages");
        // Pages are the skipped cells plus the labels, divided by the cells per sheet and rounded
        // up, but no labels means no page. Starting at cell 20 skips 19, so 30 labels fill up to
        // 49 and need 3 sheets of 24. A start outside 1 to 24 is brought back to the nearest
        // bound. On a roll each label is its own page and the start cell is ignored.
        QTest::addRow("rien") << "a4_24" << 1 << 0 << 0;
        QTest::addRow("une en case 24") << "a4_24" << 24 << 1 << 1;
        QTest::addRow("deux dès la case 24") << "a4_24" << 24 << 2 << 2;
        QTest::addRow("case 30 ramenée à 24") << "a4_24" << 30 << 2 << 2;
        QTest::addRow("case 0 comme 1") << "a4_24" << 0 << 24 << 1;
        QTest::addRow("case négative") << "a4_24" << -5 << 25 << 2;
        QTest::addRow("trente dès la case 20") << "a4_24" << 20 << 30 << 3;
        QTest::addRow("rouleau sans décalage") << "rouleau_50x25" << 7 << 5 << 5;
        QTest::addRow("quarante") << "a4_40" << 1 << 41 << 2;
    }
    void planches()
    {
        QFETCH(QString, format);
        QFETCH(int, caseDepart);
        QFETCH(int, etiquettes);
        QFETCH(int, pages);
        OptionsImpression options;
        options.format = format;
        options.caseDepart = caseDepart;
        QCOMPARE(compterPlanches(options, etiquettes), pages);
    }

    void decalage()
    {
        const FormatPlanche &a4 = formatsPlanche().at(0);
        // The offset counts skipped cells, so it is one less than the start cell: 30 is capped at
        // 24 and gives 23. A roll gives 0 for any start.
        QCOMPARE(decalageDepart(a4, 30), 23);
        QCOMPARE(decalageDepart(a4, 0), 0);
        QCOMPARE(decalageDepart(formatsPlanche().at(3), 12), 0);
    }

    void placementA4_14()
    {
        const FormatPlanche &f = formatsPlanche().at(1);
        QCOMPARE(f.code, QStringLiteral("a4_14"));
        const QPointF deuxieme = origineCase(f, 1);
        QVERIFY(qFuzzyCompare(deuxieme.x(), 106.25));
        QVERIFY(qFuzzyCompare(deuxieme.y(), 15.15));
        // Cell indexes start at 0 and run across two columns: 12 is row 6, column 0, so y is 15.15
        // + 6 × 38.1 = 243.75.
        const QPointF septiemeLigne = origineCase(f, 12);
        QVERIFY(qFuzzyCompare(septiemeLigne.y(), 243.75));
        QVERIFY(qFuzzyCompare(septiemeLigne.x(), 4.65));
    }

    void geometrie_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("petite");
        QTest::addColumn<double>("marge");
        QTest::addColumn<double>("coteQr");
        QTest::addRow("a4_24") << 0 << false << 2.4 << 32.2;
        QTest::addRow("a4_40 petite") << 2 << true << 1.6 << 24.15;
        QTest::addRow("rouleau_50x25") << 3 << true << 1.6 << 21.8;
        // On rouleau_50x25 the side is the height less two margins, 25 - 2 × 1.6 = 21.8. Here the
        // same sum would give 35.2, so a tighter limit applies.
        QTest::addRow("rouleau_60x40") << 4 << false << 2.4 << 27.6;
    }
    void geometrie()
    {
        QFETCH(int, index);
        QFETCH(bool, petite);
        QFETCH(double, marge);
        QFETCH(double, coteQr);
        const GeometrieEtiquette g = geometrieEtiquette(formatsPlanche().at(index));
        QCOMPARE(g.petite, petite);
        QCOMPARE(g.marge, marge);
        QVERIFY2(qAbs(g.coteQr - coteQr) < 1e-9, qPrintable(QString::number(g.coteQr)));
    }

    void trenteMillimetresNestPasPetit()
    {
        // A copy, so that changing the height leaves the shared table alone; the limit is strict,
        // 30 mm is not small and 29.9 mm is.
        FormatPlanche f = formatsPlanche().at(0);
        f.hauteur = 30;
        QVERIFY(!geometrieEtiquette(f).petite);
        f.hauteur = 29.9;
        QVERIFY(geometrieEtiquette(f).petite);
    }

    void lieuSelonLaHauteur()
    {
        const EtiquetteAImprimer e{QStringLiteral("Chaise"), QStringLiteral("Siège"), QStringLiteral("A-1")};
        OptionsImpression options;
        // Small formats leave the place out even though the option is on by default; on a large
        // one the option decides.
        QVERIFY(!lieuImprime(options, formatsPlanche().at(2), e));
        QVERIFY(!lieuImprime(options, formatsPlanche().at(3), e));
        QVERIFY(lieuImprime(options, formatsPlanche().at(4), e));
        options.imprimerLieu = false;
        QVERIFY(!lieuImprime(options, formatsPlanche().at(4), e));
    }

    void millimetres()
    {
        QCOMPARE(formaterMillimetres(29.7), QStringLiteral("29,7"));
        QCOMPARE(formaterMillimetres(25), QStringLiteral("25"));
        QCOMPARE(decrireFormat(formatsPlanche().at(4)), QStringLiteral("60 × 40 mm"));
        QCOMPARE(decrireFormat(formatsPlanche().at(1)), QStringLiteral("99,1 × 38,1 mm"));
    }

    void pageDuDialogue()
    {
        const FormatPage rouleau = formatPage(formatsPlanche().at(4));
        // Sizes are in points, 72 to the inch: 60 mm / 25.4 × 72 = 170.0787.
        QVERIFY(qAbs(rouleau.taille.width() - 170.0787) < 1e-3);
        QVERIFY(qAbs(rouleau.taille.height() - 113.3858) < 1e-3);
        QCOMPARE(rouleau.marges, QMarginsF(0, 0, 0, 0));
        const FormatPage a4 = formatPage(formatsPlanche().at(0));
        QVERIFY(qAbs(a4.taille.width() - 595.2756) < 1e-3);
        QVERIFY(qAbs(a4.taille.height() - 841.8898) < 1e-3);
    }

    void copieDesOptions()
    {
        OptionsImpression o;
        o = o.copier({.logo = QByteArray("png"), .caseDepart = 12});
        o = o.copier({.codeBarres = true});
        QCOMPARE(o.logo, std::optional<QByteArray>(QByteArray("png")));
        QCOMPARE(o.caseDepart, 12);
        // An omitted field keeps its old value, whereas an explicitly empty optional erases the
        // logo; that is why the field needs two levels of absence.
        o = o.copier({.logo = std::optional<QByteArray>()});
        QVERIFY(!o.logo);
        QVERIFY(o.codeBarres);
    }
};

QTEST_GUILESS_MAIN(TestFormatsPlanche)
#include "tst_formats_planche.moc"
