/*
 * Checks the reading of blank labels, of label lots and of the label counters. These readers are
 * lenient: on the replies tried here, missing fields and unexpected types give an empty text, an
 * absent optional, a zero or the status "libre", not a failure. The tables cover odd inputs, while
 * viergeComplete and lot follow fuller objects field by field.
 */
#include "model/etiquettes.h"
#include "outils.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestEtiquettes : public QObject {
    Q_OBJECT

private slots:
    void vierge_data()
    {
        QTest::addColumn<QByteArray>("objet");
        QTest::addColumn<QString>("numero");
        QTest::addColumn<QString>("statut");
        QTest::addColumn<bool>("bien");

        QTest::addRow("numéro seul") << QByteArray(R"({"numero": "SB-000012-4"})") << u"SB-000012-4"_s << u"libre"_s
                                     << false;
        // The bien is used only when it is an object. A bare number, or a text as in the next row,
        // leaves the label without one, and the status is still read on its own.
        QTest::addRow("bien en nombre") << QByteArray(R"({"numero": "A", "bien": 4, "statut": "posee"})") << u"A"_s
                                        << u"posee"_s << false;
        QTest::addRow("bien en texte") << QByteArray(R"({"numero": "A", "bien": "IMM-4"})") << u"A"_s << u"libre"_s
                                       << false;
        // A null status counts as a missing one and gives "libre".
        QTest::addRow("statut null") << QByteArray(R"({"numero": "A", "statut": null})") << u"A"_s << u"libre"_s
                                     << false;
        // A number given as numero is turned into text without added decimals: 120045 becomes
        // "120045" and 12.5 becomes "12.5".
        QTest::addRow("numéro en nombre") << QByteArray(R"({"numero": 120045})") << u"120045"_s << u"libre"_s << false;
        QTest::addRow("numéro décimal") << QByteArray(R"({"numero": 12.5})") << u"12.5"_s << u"libre"_s << false;
        QTest::addRow("vide") << QByteArray("{}") << QString() << u"libre"_s << false;
        QTest::addRow("posée") << QByteArray(R"({"numero": "A", "statut": "posee", "bien": {"id": 4}})") << u"A"_s
                               << u"posee"_s << true;
    }

    void vierge()
    {
        QFETCH(QByteArray, objet);
        QFETCH(bool, bien);
        const EtiquetteVierge e = lireEtiquetteViergeJson(json(objet));
        QTEST(e.numero, "numero");
        QTEST(e.statut, "statut");
        // The table only says whether a bien was found; its identifier and texts are compared in
        // viergeComplete.
        QCOMPARE(e.bienId.has_value(), bien);
        QVERIFY(!e.poseePar && !e.motif);
    }

    void viergeComplete()
    {
        const EtiquetteVierge e = lireEtiquetteViergeJson(json(R"({"numero": "SB-000012-4", "statut": "posee",
            "lot": 3, "posee_le": "2026-01-02", "bien": {"id": "4", "numero": "SB-000012-4", "designation": "Chaise"},
            "posee_par": "Moussa"})"));
        // The id inside bien arrives as the text "4" and is read as the number 4.
        QCOMPARE(e.bienId, 4);
        QCOMPARE(e.bienNumero, u"SB-000012-4"_s);
        QCOMPARE(e.bienDesignation, u"Chaise"_s);
        QCOMPARE(e.poseePar, u"Moussa"_s);
        const EtiquetteVierge annulee = lireEtiquetteViergeJson(json(R"({"statut": "annulee", "motif": "Abîmée"})"));
        QCOMPARE(annulee.motif, u"Abîmée"_s);
        // The three bien fields come from the same nested object, so they are absent together when
        // the reply has none.
        QVERIFY(!annulee.bienId && !annulee.bienNumero && !annulee.bienDesignation);
    }

    void lot()
    {
        const LotEtiquettes vide = lireLotEtiquettesJson(json("{}"));
        QCOMPARE(vide.lot, 0);
        QCOMPARE(vide.quantite, 0);
        QCOMPARE(vide.libres + vide.posees + vide.annulees, 0);
        // Counts fall back to 0, but the bounds, the creation date and the author stay absent,
        // which keeps "unknown" apart from an empty text.
        QVERIFY(!vide.premier && !vide.dernier && !vide.creeLe && !vide.creePar);

        // Mixes number forms on purpose: the text "3" and the decimal 97.0 must become whole
        // numbers, while the number 200 given for dernier must become the text "200".
        const LotEtiquettes l = lireLotEtiquettesJson(json(R"({"lot": "3", "quantite": 100, "libres": 97.0,
            "posees": 2, "annulees": 1, "premier": "SB-000101-2", "dernier": 200, "cree_le": "2026-01-02T08:00:00Z",
            "cree_par": "Kofi"})"));
        QCOMPARE(l.lot, 3);
        QCOMPARE(l.libres, 97);
        QCOMPARE(l.premier, u"SB-000101-2"_s);
        QCOMPARE(l.dernier, u"200"_s);
        // The trailing Z makes the time UTC, unlike a date alone, so the expected value is built
        // with Qt::UTC.
        QCOMPARE(l.creeLe, QDateTime(QDate(2026, 1, 2), QTime(8, 0), Qt::UTC));
        QCOMPARE(l.creePar, u"Kofi"_s);
    }

    void compteurs_data()
    {
        QTest::addColumn<QByteArray>("reponse");
        QTest::addColumn<QList<qint64>>("valeurs"); // dans l'ordre des champs

        QTest::addRow("vide") << QByteArray("{}") << QList<qint64>{0, 0, 0, 0, 0, 0, 0};
        // A list in place of the object is read like an empty object: seven zeros and no failure.
        QTest::addRow("liste") << QByteArray("[1, 2]") << QList<qint64>{0, 0, 0, 0, 0, 0, 0};
        // Decimals are cut, not rounded, so 4.8 gives 4. The text "120" is read as 120, while "x"
        // and null give 0.
        QTest::addRow("complet") << QByteArray(R"({"vierges_libres": 97, "etiquetables": "120", "a_imprimer": 30,
            "a_refaire": 4.8, "imprimees": 90, "non_lues": "x", "lues": null})")
                                 << QList<qint64>{97, 120, 30, 4, 90, 0, 0};
    }

    void compteurs()
    {
        QFETCH(QByteArray, reponse);
        const CompteursEtiquettes c = lireCompteursEtiquettesJson(json(reponse));
        // The outer parentheses keep the commas of the braced list from being taken as separators
        // between the arguments of the QTEST macro.
        QTEST((QList<qint64>{c.viergesLibres, c.etiquetables, c.aImprimer, c.aRefaire, c.imprimees, c.nonLues, c.lues}),
              "valeurs");
    }
};

QTEST_GUILESS_MAIN(TestEtiquettes)
#include "tst_etiquettes.moc"
