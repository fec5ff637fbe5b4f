/*
 * Checks how the record of a procès-verbal is read from JSON, with its signatories, its archive
 * state and its frozen content. The tests go from an object holding only "id" to a full one, and
 * separate the wrong types that are tolerated from those that fail the reading. The content gets
 * its own test because it has to come back byte for byte. Inputs are literals built in each slot,
 * and the only shared value is the constant fallback date.
 */
#include "model/proces_verbal.h"
#include "outils.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Local midnight on 1 January 2000 is what the reader gives when "etabli_le" is absent or an
// archive date cannot be read. Optional dates such as "signe_le" stay empty when absent.
const QDateTime an2000(QDate(2000, 1, 1), QTime(0, 0), Qt::LocalTime);

} // namespace

class TestProcesVerbal : public QObject {
    Q_OBJECT

private slots:
    void minimal()
    {
        const ProcesVerbal pv = lireProcesVerbalJson(json(R"({"id": 2})"));
        QCOMPARE(pv.numero, QString());
        QCOMPARE(pv.empreinte, QString());
        QVERIFY(!pv.integre);
        QCOMPARE(pv.statut, u"a_signer"_s);
        QCOMPARE(pv.etabliLe, an2000);
        QCOMPARE(pv.etabliPar, QString());
        // These three are optionals, so absence can be told apart from an empty value.
        QVERIFY(!pv.signeLe && !pv.ged && !pv.gedBox);
        QVERIFY(pv.contenu.objet == Json::object());
        QVERIFY(pv.signatures.isEmpty());
        // Une réponse sans "data" donne un objet vide, qui échoue sur "id".
        QVERIFY(echoue([] { return lireProcesVerbalJson(json("{}")); }));
    }

    // An optional text accepts a text or null and fails on a number, a boolean, a list or an
    // object. "ged" itself is looser: when it is not an object it is simply not an archive, but
    // once it is one, its own fields follow the strict rule.
    void lecture_data()
    {
        QTest::addColumn<QByteArray>("champs"); // ajoutés à {"id": 1}
        QTest::addColumn<bool>("echec");

        QTest::addRow("ged_box en texte") << QByteArray(R"("ged_box": "Boîte RH")") << false;
        QTest::addRow("ged_box null") << QByteArray(R"("ged_box": null)") << false;
        QTest::addRow("ged_box en nombre") << QByteArray(R"("ged_box": 3)") << true;
        QTest::addRow("ged_box en objet") << QByteArray(R"("ged_box": {})") << true;
        QTest::addRow("ged en texte") << QByteArray(R"("ged": "archivé")") << false;
        QTest::addRow("ged vide") << QByteArray(R"("ged": {})") << false;
        QTest::addRow("ged, document en texte")
            << QByteArray(R"("ged": {"document": "d-17", "empreinte_pdf": "ab"})") << false;
        QTest::addRow("ged, document en nombre") << QByteArray(R"("ged": {"document": 17})") << true;
        QTest::addRow("ged, empreinte_pdf vraie") << QByteArray(R"("ged": {"empreinte_pdf": true})") << true;
        QTest::addRow("ged, par en nombre") << QByteArray(R"("ged": {"par": 4})") << true;
        QTest::addRow("ged, box en liste") << QByteArray(R"("ged": {"box": ["RH"]})") << true;
        // One signatory without an id fails the whole record, even though the first one is valid.
        QTest::addRow("signataire sans id") << QByteArray(R"("signatures": [{"id": 1}, {"nom": "Awa"}])") << true;
        // An object where the list is expected does not fail, unlike a bad entry inside a real
        // list.
        QTest::addRow("signataires en objet") << QByteArray(R"("signatures": {"id": 1})") << false;
    }

    void lecture()
    {
        QFETCH(QByteArray, champs);
        QFETCH(bool, echec);
        // The row is spliced into the object, giving for example {"id": 1, "ged_box": null}. Each
        // row needs at least one key, because the comma before it is already written.
        const Json j = json(R"({"id": 1, )" + champs + "}");
        QCOMPARE(echoue([&] { return lireProcesVerbalJson(j); }), echec);
    }

    void etatsArchive()
    {
        // "ged" and "ged_box" are read independently: a text in "ged" leaves no archive, and the
        // name of the box is kept all the same.
        const ProcesVerbal enAttente = lireProcesVerbalJson(json(R"({"id": 1, "ged": "x", "ged_box": "Boîte RH"})"));
        QVERIFY(!enAttente.ged);
        QCOMPARE(enAttente.gedBox, u"Boîte RH"_s);

        const ProcesVerbal archive = lireProcesVerbalJson(json(R"({"id": 1, "ged": {"archive_le": "nulle part",
            "par": "Kofi", "box": "Boîte RH", "document": "d-17"}})"));
        QVERIFY(archive.ged);
        // "nulle part" is present but is not a date, so the archive exists and carries the
        // fallback date; the reading does not fail.
        QCOMPARE(archive.ged->archiveLe, an2000);
        QCOMPARE(archive.ged->par, u"Kofi"_s);
        QCOMPARE(archive.ged->box, u"Boîte RH"_s);
        const ProcesVerbal date =
            lireProcesVerbalJson(json(R"({"id": 1, "ged": {"archive_le": "2026-02-01T10:00:00Z"}})"));
        // The Z suffix makes the time UTC, whatever the zone of the machine.
        QCOMPARE(date.ged->archiveLe, QDateTime(QDate(2026, 2, 1), QTime(10, 0), Qt::UTC));
        QVERIFY(!date.ged->par && !date.ged->box);
    }

    void complet()
    {
        const ProcesVerbal pv = lireProcesVerbalJson(json(R"({"id": 1, "numero": "PV-2026-001",
            "empreinte": "3A7F00C1", "integre": true, "statut": "signe", "etabli_le": "2026-01-20T09:00:00Z",
            "etabli_par": "Kofi", "signe_le": "2026-01-22",
            "signatures": [{"id": 11, "nom": "Awa", "qualite": "Président de la commission d’inventaire",
            "compte": true, "moi": true, "signe_le": "2026-01-21T10:00:00Z", "reserve": "Sous réserve"},
            {"id": 12, "nom": "M. Diallo", "mode": "papier", "enregistre_par": "Kofi"}]})"));
        QCOMPARE(pv.numero, u"PV-2026-001"_s);
        QCOMPARE(pv.empreinte, u"3A7F00C1"_s);
        QVERIFY(pv.integre);
        QCOMPARE(pv.statut, u"signe"_s);
        QCOMPARE(pv.etabliLe, QDateTime(QDate(2026, 1, 20), QTime(9, 0), Qt::UTC));
        // A date without a time is read as local midnight, unlike the dates with a Z suffix, which
        // are read as UTC.
        QCOMPARE(pv.signeLe, QDateTime(QDate(2026, 1, 22), QTime(0, 0), Qt::LocalTime));
        QCOMPARE(pv.signatures.size(), 2);
        const Signataire &s = pv.signatures[0];
        QCOMPARE(s.qualite, u"Président de la commission d\u2019inventaire"_s);
        QVERIFY(s.compte && s.moi);
        QCOMPARE(s.reserve, u"Sous réserve"_s);
        // Sans "compte" ni "moi" : un signataire extérieur, sur papier, qui n'est pas l'utilisateur.
        const Signataire &papier = pv.signatures[1];
        QVERIFY(!papier.compte && !papier.moi);
        QCOMPARE(papier.mode, u"papier"_s);
        QCOMPARE(papier.enregistrePar, u"Kofi"_s);
        QVERIFY(!papier.signeLe && !papier.reserve);
        QCOMPARE(papier.qualite, QString());
    }

    // Only the literal true counts as intact; a text or a 1 gives false and does not fail. The
    // last row sends null, while minimal() covers the key left out.
    void integre_data()
    {
        QTest::addColumn<QByteArray>("valeur");
        QTest::addColumn<bool>("integre");
        QTest::addRow("true") << QByteArray("true") << true;
        QTest::addRow("texte true") << QByteArray(R"("true")") << false;
        QTest::addRow("1") << QByteArray("1") << false;
        QTest::addRow("absent") << QByteArray("null") << false;
    }

    void integre()
    {
        QFETCH(QByteArray, valeur);
        QTEST(lireProcesVerbalJson(Json{{"id", 1}, {"integre", json(valeur)}}).integre, "integre");
    }

    void contenuGardeTelQuel()
    {
        // Le contenu figé ne doit être ni trié ni retouché : l'empreinte en dépend.
        const QByteArray contenu =
            R"({"zones":[{"libelle":"Siège","attendus":3}],"dossier":{"nom":"SARL B","code":"SB"},)"
            R"("observations":"RAS","bilan":{"transferer":2,"laisser":1},"taux":2.0})";
        const ProcesVerbal pv = lireProcesVerbalJson(json(R"({"id": 1, "contenu": )" + contenu + "}"));
        // The keys are out of alphabetical order and the rate is 2.0, so sorting the keys or
        // rewriting the number as 2 would show up here. The literal has no spaces because dump()
        // writes none.
        QCOMPARE(QByteArray::fromStdString(pv.contenu.objet.dump()), contenu);
        QVERIFY(pv.contenu["observations"] == Json("RAS"));
        // Looking up a key the content does not have gives null and does not fail.
        QVERIFY(pv.contenu["signataires"].is_null());

        QVERIFY(lireProcesVerbalJson(json(R"({"id": 1, "contenu": [1, 2]})")).contenu.objet == Json::object());
        QVERIFY(lireContenuProcesVerbalJson(json(R"("texte")")).objet == Json::object());
        // The first key must be "b", as received; a sorted object would start with "a".
        QVERIFY(lireContenuProcesVerbalJson(json(R"({"b": 1, "a": 2})")).objet.begin().key() == "b");
    }

    void signataireSansId()
    {
        QVERIFY(echoue([] { return lireSignataireJson(json(R"({"nom": "Awa"})")); }));
        // An id sent as text is converted to a number; only its absence fails, as shown just
        // above.
        QCOMPARE(lireSignataireJson(json(R"({"id": "5"})")).id, 5);
    }
};

QTEST_GUILESS_MAIN(TestProcesVerbal)
#include "tst_proces_verbal.moc"
