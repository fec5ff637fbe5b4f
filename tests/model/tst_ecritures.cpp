/*
 * Checks how JSON replies about accounting entries are turned into EcrituresExercice, and what a
 * fresh ReglagesExportEcritures holds. Qt Test pairs each function with the one of the same name
 * ending in _data: the latter fills a table and the former runs once per row. The malformed rows
 * show which shapes make the reader fail, while lues follows one full reply down to its lines.
 */
#include "model/ecritures.h"
#include "outils.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestEcritures : public QObject {
    Q_OBJECT

private slots:
    void reponse_data()
    {
        QTest::addColumn<QByteArray>("reponse");
        QTest::addColumn<bool>("echec");

        QTest::addRow("vide") << QByteArray("{}") << false;
        // A list field that is present must be a list of the right kind. An object, or one stray
        // number among valid entries, makes the whole read fail instead of being skipped.
        QTest::addRow("ecritures en objet") << QByteArray(R"({"ecritures": {"libelle": "x"}})") << true;
        QTest::addRow("un nombre parmi les écritures") << QByteArray(R"({"ecritures": [{"libelle": "x"}, 4]})") << true;
        QTest::addRow("lignes en objet") << QByteArray(R"({"ecritures": [{"lignes": {"compte": "681"}}]})") << true;
        QTest::addRow("un texte parmi les lignes") << QByteArray(R"({"ecritures": [{"lignes": ["681"]}]})") << true;
        QTest::addRow("anomalies en objet") << QByteArray(R"({"anomalies": {}})") << true;
        // The numero of an anomaly must be text; a number is refused here, whereas the compte of a
        // line accepts 681 and becomes "681" in lues.
        QTest::addRow("anomalie, numero en nombre") << QByteArray(R"({"anomalies": [{"numero": 4}]})") << true;
    }

    void reponse()
    {
        QFETCH(QByteArray, reponse);
        QFETCH(bool, echec);
        const Json j = json(reponse);
        // The first read only tells whether the reader fails. The value is read again below,
        // outside echoue, which is why failing rows must return first.
        QCOMPARE(echoue([&] { return lireEcrituresExerciceJson(j); }), echec);
        if (echec)
            return;
        const EcrituresExercice e = lireEcrituresExerciceJson(j);
        QVERIFY(e.ecritures.isEmpty());
        QCOMPARE(e.totalDebit, 0);
        QCOMPARE(e.totalCredit, 0);
    }

    void equilibree_data()
    {
        QTest::addColumn<QByteArray>("valeur");
        QTest::addColumn<bool>("equilibree");
        // Only a JSON false marks an entry as unbalanced. Null, the text "false" and the number 0
        // all give true.
        QTest::addRow("absente") << QByteArray("null") << true;
        QTest::addRow("false") << QByteArray("false") << false;
        QTest::addRow("texte false") << QByteArray(R"("false")") << true;
        QTest::addRow("0") << QByteArray("0") << true;
    }

    void equilibree()
    {
        QFETCH(QByteArray, valeur);
        QTEST(lireEcritureJson(Json{{"equilibree", json(valeur)}}).equilibree, "equilibree");
    }

    void lues()
    {
        const EcrituresExercice e = lireEcrituresExerciceJson(json(R"({"anomalies": [{"bien": 3}],
            "ecritures": [{"date": "2026-12-31", "libelle": "Dotations 2026", "lignes": [
              {"compte": 681, "debit": 1500, "libelle": "Dotation"}, {"credit": "1500"}]},
              {"libelle": "Cession IMM-4", "equilibree": false}],
            "total_debit": 1500, "total_credit": "1500"})"));
        // QCOMPARE leaves the function on failure, so this size check also guards the indexing
        // that follows.
        QCOMPARE(e.ecritures.size(), 2);
        const Ecriture &d = e.ecritures[0];
        // A date without a time becomes midnight in local time, so the expected value is built
        // with Qt::LocalTime.
        QCOMPARE(d.date, QDateTime(QDate(2026, 12, 31), QTime(0, 0), Qt::LocalTime));
        QCOMPARE(d.libelle, u"Dotations 2026"_s);
        QVERIFY(d.equilibree);
        QCOMPARE(d.lignes[0].compte, u"681"_s);
        QCOMPARE(d.lignes[0].debit, 1500);
        // The first line gives no credit and gets 0; the second gives credit as the text "1500"
        // and gets the number 1500.
        QCOMPARE(d.lignes[0].credit, 0);
        QCOMPARE(d.lignes[0].libelle, u"Dotation"_s);
        // Une ligne sans compte a le compte « null ».
        QCOMPARE(d.lignes[1].compte, u"null"_s);
        QCOMPARE(d.lignes[1].credit, 1500);
        QCOMPARE(d.lignes[1].libelle, QString());
        QVERIFY(!e.ecritures[1].date && !e.ecritures[1].equilibree && e.ecritures[1].lignes.isEmpty());
        QCOMPARE(e.totalCredit, 1500);
    }

    void reglagesExportParDefaut()
    {
        const ReglagesExportEcritures r;
        QVERIFY(!r.du && !r.au && !r.acquisitions);
        QCOMPARE(r.format, u"csv"_s);
        QCOMPARE(r.detail, u"compte"_s);
        QCOMPARE(r.journal, u"OD"_s);
        QCOMPARE(r.separateur, u"point_virgule"_s);
        QCOMPARE(r.date, u"jj/mm/aaaa"_s);
        QCOMPARE(r.presentation, u"debit_credit"_s);
        QVERIFY(r == ReglagesExportEcritures{});
        // The designated initialiser sets au and leaves the other fields at their defaults, so au
        // alone must break the equality.
        QVERIFY(!(r == ReglagesExportEcritures{.au = u"2026-06-30"_s}));
    }
};

// Generates a main without a GUI. The .moc include that follows is needed because a class with
// Q_OBJECT is declared in a .cpp.
QTEST_GUILESS_MAIN(TestEcritures)
#include "tst_ecritures.moc"
