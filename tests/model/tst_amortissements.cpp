/*
 * Exercises the readers for depreciation tables, dotation totals and recalculation results, mainly
 * to fix where each one is lenient and where it refuses. The table reader skips stray elements
 * among its assets and accepts a total of the wrong shape, but is strict about anomalies; the
 * totals and recalculation readers raise ErreurFormat on a wrong shape. Paired _data slots feed
 * JSON text that the matching slot parses and reads, and the remaining slots check the values
 * obtained from a fuller answer.
 */
#include "model/amortissements.h"
#include "outils.h"

#include <QTest>

using namespace Qt::StringLiterals;

using Montants = QList<std::pair<QString, qint64>>;

class TestAmortissements : public QObject {
    Q_OBJECT

private slots:
    // The label is looked for in "designation", then in "famille", and is otherwise empty. Null
    // moves on to the next source, but an empty designation stops the search and is kept.
    void libelleLigne_data()
    {
        QTest::addColumn<QByteArray>("objet");
        QTest::addColumn<QString>("libelle");

        QTest::addRow("désignation") << QByteArray(R"({"designation": "Bureau", "famille": "Mobilier"})")
                                     << u"Bureau"_s;
        QTest::addRow("désignation null")
            << QByteArray(R"({"designation": null, "famille": "Mobilier"})") << u"Mobilier"_s;
        QTest::addRow("désignation vide") << QByteArray(R"({"designation": "", "famille": "Mobilier"})") << QString();
        QTest::addRow("désignation en nombre") << QByteArray(R"({"designation": 12})") << u"12"_s;
        QTest::addRow("ni l'un ni l'autre") << QByteArray("{}") << QString();
    }

    void libelleLigne()
    {
        QFETCH(QByteArray, objet);
        QTEST(lireLigneTableauAmortissementJson(json(objet)).libelle, "libelle");
        // Un libellé donné l'emporte toujours.
        QCOMPARE(lireLigneTableauAmortissementJson(json(objet), u"Total"_s).libelle, u"Total"_s);
    }

    // Amounts are collected from whichever numeric keys the object has, so a new numeric field
    // sent by the server would show up as an amount unless the reader excludes it. Here 250.9 is
    // cut to 250 and -12 keeps its sign.
    void montantsLigne()
    {
        const LigneTableauAmortissement l = lireLigneTableauAmortissementJson(json(R"({"id": 4, "famille_id": 2,
            "vnc": 600, "brut": 1000, "dotation": 250.9, "duree_mois": 60, "biens": 3, "sortie": "2026-06-30",
            "numero": "IMM-4", "cumul_fin": "400", "derogatoire": -12, "note": null, "drapeau": true})"));
        // Seuls les nombres, tronqués, dans l'ordre du serveur ; ni l'id, ni la famille,
        // ni la durée, ni le nombre de biens.
        QCOMPARE(l.montants.entrees,
                 (Montants{{u"vnc"_s, 600}, {u"brut"_s, 1000}, {u"dotation"_s, 250}, {u"derogatoire"_s, -12}}));
        // Numbers left out of the amounts are not lost: the id and the asset count land in their
        // own fields.
        QCOMPARE(l.id, 4);
        QCOMPARE(l.biens, 3);
        QCOMPARE(l.numero, u"IMM-4"_s);
        // A date without a time is read as local midnight, not as UTC.
        QCOMPARE(l.sortie, QDateTime(QDate(2026, 6, 30), QTime(0, 0), Qt::LocalTime));
        // The text "400" is not taken as an amount, although the totals reader accepts "120" for
        // its fixed fiscal field: here the JSON type decides whether a key is an amount at all.
        QVERIFY(!l.montants.contient(u"cumul_fin"_s));
    }

    void tableau()
    {
        const TableauAmortissement t = lireTableauAmortissementJson(json(R"({
            "biens": [{"id": 1, "designation": "Bureau", "brut": 1000}, 5, {"id": 2, "designation": "Chaise"}],
            "familles": [{"famille": "Mobilier", "famille_id": 3, "biens": 2, "brut": 1500}],
            "total": {"designation": "Somme", "brut": 1500, "vnc": 900}, "anomalies": []})"));
        // The stray 5 is dropped, so two assets remain and index 1 is the chair.
        QCOMPARE(t.biens.size(), 2);
        QCOMPARE(t.biens[1].libelle, u"Chaise"_s);
        QCOMPARE(t.familles[0].libelle, u"Mobilier"_s);
        QCOMPARE(t.familles[0].biens, 2);
        // The total carries the fixed label even though the server sent "Somme", because the
        // explicit label wins over the designation.
        QCOMPARE(t.total.libelle, u"Total"_s);
        QCOMPARE(t.total.montants.entrees, (Montants{{u"brut"_s, 1500}, {u"vnc"_s, 900}}));

        // A list in place of the total object gives an empty total that still has its label, and
        // missing lists are read as empty.
        const TableauAmortissement vide = lireTableauAmortissementJson(json(R"({"total": [1]})"));
        QVERIFY(vide.biens.isEmpty() && vide.familles.isEmpty());
        QCOMPARE(vide.total.libelle, u"Total"_s);
        QVERIFY(vide.total.montants.estVide());
        // Anomalies are held to a stricter rule than the rest of the table: an object in place of
        // the list fails, and so does a number used as "numero".
        QVERIFY(echoue([] { return lireTableauAmortissementJson(json(R"({"anomalies": {"bien": 1}})")); }));
        QVERIFY(echoue([] { return lireTableauAmortissementJson(json(R"({"anomalies": [{"numero": 3}]})")); }));
    }

    void totaux_data()
    {
        QTest::addColumn<QByteArray>("reponse");
        QTest::addColumn<bool>("echec");

        QTest::addRow("complet") << QByteArray(R"({"lignes": [{"compte": "2441", "comptable": 100}],
            "total": {"compte": "9999", "comptable": 100, "fiscal": "120", "derogatoire": 20}})")
                                 << false;
        QTest::addRow("vide") << QByteArray("{}") << false;
        // Unlike the table above, where a total of [1] is accepted, this reader refuses a total
        // that is not an object.
        QTest::addRow("total en liste") << QByteArray(R"({"total": [{"comptable": 1}]})") << true;
        QTest::addRow("total en texte") << QByteArray(R"({"total": "100"})") << true;
        QTest::addRow("lignes en objet") << QByteArray(R"({"lignes": {"compte": "2441"}})") << true;
        // One foreign element fails the whole read here instead of being skipped.
        QTest::addRow("un nombre parmi les lignes") << QByteArray(R"({"lignes": [{"compte": "2441"}, 3]})") << true;
    }

    void totaux()
    {
        QFETCH(QByteArray, reponse);
        QFETCH(bool, echec);
        const Json j = json(reponse);
        QCOMPARE(echoue([&] { return lireTotauxDotationsJson(j); }), echec);
    }

    void totauxLus()
    {
        // The account arrives once as the number 2441 and once not at all: the first becomes the
        // text "2441", the second an empty string, and a missing amount counts as 0.
        const TotauxDotations t = lireTotauxDotationsJson(json(R"({"lignes": [{"compte": 2441, "comptable": 100},
            {"fiscal": 3}], "total": {"compte": "9999", "comptable": 100, "fiscal": "120", "derogatoire": 20}})"));
        QCOMPARE(t.lignes.size(), 2);
        QCOMPARE(t.lignes[0].compte, u"2441"_s);
        QCOMPARE(t.lignes[1].compte, QString());
        QCOMPARE(t.lignes[1].comptable, 0);
        // La ligne de total ne porte jamais de compte.
        QCOMPARE(t.total.compte, QString());
        QCOMPARE(t.total.fiscal, 120);
        QCOMPARE(t.total.derogatoire, 20);
    }

    // Each refused row spoils a single section, so a failure points to the rule that changed. The
    // empty object passes: no section is compulsory.
    void recalcul_data()
    {
        QTest::addColumn<QByteArray>("reponse");
        QTest::addColumn<bool>("echec");

        QTest::addRow("vide") << QByteArray("{}") << false;
        QTest::addRow("ecarts en objet") << QByteArray(R"({"ecarts": {"bien": 1}})") << true;
        QTest::addRow("anomalies avec un nombre") << QByteArray(R"({"anomalies": [{"bien": 1}, 2]})") << true;
        QTest::addRow("changements en texte") << QByteArray(R"({"changements": "aucun"})") << true;
        QTest::addRow("totaux avec un texte") << QByteArray(R"({"totaux": ["2026"]})") << true;
        // "numero" and "designation" must be text when present; they are not converted from a
        // number as "exercice" is in recalculLu(). Null is accepted and means absent.
        QTest::addRow("écart, numero en nombre") << QByteArray(R"({"ecarts": [{"numero": 4}]})") << true;
        QTest::addRow("changement, désignation en nombre")
            << QByteArray(R"({"changements": [{"designation": 4}]})") << true;
        QTest::addRow("changement, numero null") << QByteArray(R"({"changements": [{"numero": null}]})") << false;
    }

    void recalcul()
    {
        QFETCH(QByteArray, reponse);
        QFETCH(bool, echec);
        const Json j = json(reponse);
        QCOMPARE(echoue([&] { return lireRecalculDotationsJson(j); }), echec);
    }

    void recalculLu()
    {
        const RecalculDotations r = lireRecalculDotationsJson(json(R"({"simulation": true, "biens": 42,
            "anomalies": [{"bien": 9, "message": "Sans date de mise en service"}],
            "ecarts": [{"bien": 3, "numero": "IMM-3", "exercice": "2024", "nature": "comptable", "enregistre": 100,
            "calcule": "110"}], "nb_changements": 7,
            "totaux": [{"exercice": "2025", "comptable_avant": 1000, "comptable_apres": 1100, "fiscal_avant": 900,
            "fiscal_apres": 950}]})"));
        QCOMPARE(r.biens, 42);
        QCOMPARE(r.anomalies.size(), 1);
        QCOMPARE(r.anomalies[0].message, u"Sans date de mise en service"_s);
        QCOMPARE(r.ecarts[0].numero, u"IMM-3"_s);
        // "calcule" was sent as the text "110" and is read as a number.
        QCOMPARE(r.ecarts[0].calcule, 110);
        // Sans "changements" : aucune ligne, mais le nombre tel que le serveur l'a donné.
        QVERIFY(r.changements.isEmpty());
        // The count is not derived from the list: 7 is kept although the list is empty, so the two
        // may differ and code must not use one as the size of the other.
        QCOMPARE(r.nbChangements, 7);
        QCOMPARE(r.totaux[0].comptableApres, 1100);
        QCOMPARE(r.totaux[0].fiscalApres, 950);

        // Conversions go both ways: the text "5" becomes the id 5, the number 2026 becomes the
        // text "2026", and 12.7 is cut to 12. The missing number stays unset, while the missing
        // nature becomes an empty string.
        const ChangementDotation c = lireChangementDotationJson(json(R"({"bien": "5", "designation": "Bureau",
            "exercice": 2026, "avant": 10, "apres": 12.7})"));
        QCOMPARE(c.bien, 5);
        QVERIFY(!c.numero);
        QCOMPARE(c.designation, u"Bureau"_s);
        QCOMPARE(c.exercice, u"2026"_s);
        QCOMPARE(c.nature, QString());
        QCOMPARE(c.apres, 12);
    }
};

QTEST_GUILESS_MAIN(TestAmortissements)
#include "tst_amortissements.moc"
