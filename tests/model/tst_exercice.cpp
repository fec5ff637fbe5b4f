/*
 * Checks the reading of a financial year, of a year that can be opened and of a list of anomalies.
 * Unlike a label or a status, the identifier and the two dates of a year are required, and a reply
 * without them makes the read fail. The tables separate what fails from what falls back to a
 * default, and the single tests look at the exact dates and fields.
 */
#include "model/exercice.h"
#include "outils.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestExercice : public QObject {
    Q_OBJECT

private slots:
    void exercice_data()
    {
        QTest::addColumn<QByteArray>("objet");
        QTest::addColumn<bool>("echec");
        QTest::addColumn<QString>("libelle");
        QTest::addColumn<bool>("cloture");

        QTest::addRow("ouvert") << QByteArray(R"({"id": 1, "libelle": "2026", "debut": "2026-01-01",
            "fin": "2026-12-31", "statut": "ouvert"})")
                                << false << u"2026"_s << false;
        // A numeric libelle is turned into text, so 2025 gives "2025".
        QTest::addRow("clos") << QByteArray(R"({"id": 1, "libelle": 2025, "debut": "2025-01-01", "fin": "2025-12-31",
            "statut": "cloture", "cloture_le": "2026-02-15T16:00:00Z"})")
                              << false << u"2025"_s << true;
        // A missing libelle does not fail: it becomes the text "null". A missing status leaves the
        // year open.
        QTest::addRow("sans libellé ni statut")
            << QByteArray(R"({"id": 1, "debut": "2026-01-01", "fin": "2026-12-31"})") << false << u"null"_s << false;
        // The status is compared with its exact case, so "Cloture" does not close the year.
        QTest::addRow("Cloture, majuscule") << QByteArray(R"({"id": 1, "debut": "2026-01-01", "fin": "2026-12-31",
            "statut": "Cloture"})") << false << u"null"_s
                                            << false;
        // Failing rows still need a value in the last two columns; the empty text and false are
        // fillers that exercice does not reach.
        QTest::addRow("sans début") << QByteArray(R"({"id": 1, "fin": "2026-12-31"})") << true << QString() << false;
        QTest::addRow("début null") << QByteArray(R"({"id": 1, "debut": null, "fin": "2026-12-31"})") << true
                                    << QString() << false;
        // Only the year-first form is accepted in these rows: "31/12/2026" cannot be read as a
        // date, and since fin is required the whole read fails.
        QTest::addRow("fin jour d'abord")
            << QByteArray(R"({"id": 1, "debut": "2026-01-01", "fin": "31/12/2026"})") << true << QString() << false;
        QTest::addRow("sans id") << QByteArray(R"({"debut": "2026-01-01", "fin": "2026-12-31"})") << true << QString()
                                 << false;
    }

    void exercice()
    {
        QFETCH(QByteArray, objet);
        QFETCH(bool, echec);
        const Json j = json(objet);
        QCOMPARE(echoue([&] { return lireExerciceJson(j); }), echec);
        // Reading again would fail outside echoue, so the row ends here once the failure is
        // confirmed.
        if (echec)
            return;
        const Exercice e = lireExerciceJson(j);
        QTEST(e.libelle, "libelle");
        QTEST(e.estCloture(), "cloture");
        // These two checks are not in the table. A new row that succeeds must therefore start in
        // January and end on a 31st.
        QCOMPARE(e.debut.date().month(), 1);
        QCOMPARE(e.fin.date().day(), 31);
    }

    void clotureLe()
    {
        const Exercice e = lireExerciceJson(json(R"({"id": 3, "debut": "2025-01-01", "fin": "2025-12-31",
            "statut": "cloture", "cloture_le": "2026-02-15T16:00:00Z"})"));
        // A closing time ending in Z is in UTC, while the bounds of the year, given as bare dates,
        // are midnight in local time.
        QCOMPARE(e.clotureLe, QDateTime(QDate(2026, 2, 15), QTime(16, 0), Qt::UTC));
        QCOMPARE(e.fin, QDateTime(QDate(2025, 12, 31), QTime(0, 0), Qt::LocalTime));
    }

    void ouvrable()
    {
        const ExerciceOuvrable o = lireExerciceOuvrableJson(json(R"({"debut": "2027-01-01", "fin": "2027-12-31"})"));
        QCOMPARE(o.libelle, u"null"_s);
        QCOMPARE(o.debut.date(), QDate(2027, 1, 1));
        // The libelle is present and only fin is missing, so the failure can only come from the
        // missing date.
        QVERIFY(echoue([] { return lireExerciceOuvrableJson(json(R"({"libelle": "2027", "debut": "2027-01-01"})")); }));
    }

    void anomalies_data()
    {
        QTest::addColumn<QByteArray>("valeur");
        QTest::addColumn<bool>("echec");
        QTest::addColumn<int>("nombre");

        // Null counts as no anomaly at all and gives the same result as an empty list.
        QTest::addRow("null") << QByteArray("null") << false << 0;
        QTest::addRow("liste vide") << QByteArray("[]") << false << 0;
        // An empty object is still an anomaly, so the expected count is 2.
        QTest::addRow("deux") << QByteArray(R"([{"bien": 4, "numero": "IMM-4", "message": "Sans date"}, {}])") << false
                              << 2;
        QTest::addRow("objet") << QByteArray(R"({"bien": 4})") << true << 0;
        QTest::addRow("texte") << QByteArray(R"("aucune")") << true << 0;
        // One element that is not an object makes the whole list fail; the valid anomaly before it
        // is not returned.
        QTest::addRow("un nombre dans la liste") << QByteArray(R"([{"bien": 4}, 3])") << true << 0;
        // The numero must be text or absent. 1004 and true are refused, although a numeric message
        // is accepted in the test below.
        QTest::addRow("numero en nombre") << QByteArray(R"([{"bien": 4, "numero": 1004}])") << true << 0;
        QTest::addRow("numero en vrai") << QByteArray(R"([{"numero": true}])") << true << 0;
    }

    void anomalies()
    {
        QFETCH(QByteArray, valeur);
        QFETCH(bool, echec);
        const Json j = json(valeur);
        QCOMPARE(echoue([&] { return lireAnomalies(j); }), echec);
        if (!echec)
            QTEST(int(lireAnomalies(j).size()), "nombre");
    }

    void anomalie()
    {
        const QList<Anomalie> a = lireAnomalies(json(R"([{"bien": "7", "numero": "IMM-7"}, {"message": 12}])"));
        // The bien given as the text "7" is read as the number 7.
        QCOMPARE(a[0].bien, 7);
        QCOMPARE(a[0].numero, u"IMM-7"_s);
        // A missing message becomes an empty text, whereas bien and numero stay absent; the number
        // 12 becomes "12".
        QCOMPARE(a[0].message, QString());
        QVERIFY(!a[1].bien && !a[1].numero);
        QCOMPARE(a[1].message, u"12"_s);
    }
};

QTEST_GUILESS_MAIN(TestExercice)
#include "tst_exercice.moc"
