/*
 * Checks the reading of audit log lines, of pages of such lines and of the result of a log
 * verification, then the label shown for an action code and the lower bound on page numbers. The
 * readers share one pattern: optional fields that are missing or of the wrong kind become
 * "nothing" or a default, while a line without a usable id is an error that also fails the page
 * holding it. Table slots ending in _data supply rows to the slot of the same name. In several of
 * them an invalid QVariant or an empty byte array stands for "nothing".
 */
#include "model/journal_audit.h"
#include "model/pagination.h"
#include "outils.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestJournalAudit : public QObject {
    Q_OBJECT

private slots:
    void ligne_data()
    {
        QTest::addColumn<QByteArray>("objet");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QByteArray>("avant"); // texte JSON ; vide = rien

        QTest::addRow("minimale") << QByteArray(R"({"id": 1})") << u"null"_s << QByteArray();
        QTest::addRow("id en texte") << QByteArray(R"({"id": "12", "action": "bien.modifie"})") << u"bien.modifie"_s
                                     << QByteArray();
        // Just an object is accepted as a previous state. A list or a text is treated as absent
        // and the line is still read.
        QTest::addRow("avant en liste") << QByteArray(R"({"id": 1, "avant": [1, 2]})") << u"null"_s << QByteArray();
        QTest::addRow("avant en texte") << QByteArray(R"({"id": 1, "avant": "x"})") << u"null"_s << QByteArray();
        // L'objet est gardé tel qu'envoyé : ordre des clés et genres compris.
        QTest::addRow("avant dans l'ordre du serveur")
            << QByteArray(R"({"id": 1, "action": 5, "avant": {"lieu_id": 4, "designation": "Bureau", "vnc": 2.0}})")
            << u"5"_s << QByteArray(R"({"lieu_id":4,"designation":"Bureau","vnc":2.0})");
    }

    void ligne()
    {
        QFETCH(QByteArray, objet);
        QFETCH(QByteArray, avant);
        const LigneJournal l = lireLigneJournalJson(json(objet));
        QTEST(l.action, "action");
        // An empty cell can safely mean "nothing", because even an empty object dumps as {} and so
        // never gives an empty text.
        if (avant.isEmpty())
            QVERIFY(!l.avant);
        else
            QCOMPARE(QByteArray::fromStdString(l.avant->dump()), avant);
        // No row sends apres, so it must stay empty whatever avant contains.
        QVERIFY(!l.apres);
    }

    void ligneComplete()
    {
        const LigneJournal l = lireLigneJournalJson(json(R"({"id": 8, "quand": "2026-02-03T09:15:00Z",
            "utilisateur_nom": "Awa Koné", "action": "bien.deplace", "apres": {}, "appareil": "PDA-2",
            "motif": "Réorganisation", "rang": 41, "empreinte": "ab12", "objet_type": "Bien", "objet_id": "77",
            "objet": "IMM-77 Bureau"})"));
        QCOMPARE(l.quand, QDateTime(QDate(2026, 2, 3), QTime(9, 15), Qt::UTC));
        QCOMPARE(l.utilisateurNom, u"Awa Koné"_s);
        // An empty object is a state that was sent, so apres is present here, unlike in the lines
        // where the key is missing.
        QVERIFY(l.apres == Json::object());
        QCOMPARE(l.appareil, u"PDA-2"_s);
        QCOMPARE(l.rang, 41);
        QCOMPARE(l.objetType, u"Bien"_s);
        QCOMPARE(l.objetId, 77);
        QCOMPARE(l.objet, u"IMM-77 Bureau"_s);

        // A null user name leaves the optional empty. It does not become the word "null", which is
        // what a missing action gives in ligne_data.
        const LigneJournal systeme = lireLigneJournalJson(json(R"({"id": 9, "utilisateur_nom": null})"));
        QVERIFY(!systeme.utilisateurNom && !systeme.rang && !systeme.quand);
    }

    void ligneSansId_data()
    {
        QTest::addColumn<QByteArray>("objet");
        QTest::addRow("absent") << QByteArray(R"({"action": "bien.modifie"})");
        QTest::addRow("null") << QByteArray(R"({"id": null})");
        // An id may be sent as text, as "12" is in ligne_data, but the text has to be a number.
        QTest::addRow("texte non numérique") << QByteArray(R"({"id": "x"})");
    }

    void ligneSansId()
    {
        QFETCH(QByteArray, objet);
        const Json j = json(objet);
        QVERIFY(echoue([&] { return lireLigneJournalJson(j); }));
        // Une seule ligne fautive fait échouer toute la page.
        const Json page = Json{{"data", Json::array({Json{{"id", 1}}, j})}};
        QVERIFY(echoue([&] { return lirePageJournalJson(page); }));
    }

    void page_data()
    {
        QTest::addColumn<QByteArray>("reponse");
        QTest::addColumn<qint64>("page");
        QTest::addColumn<qint64>("derniere");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<int>("lignes");

        // The values in meta win over those beside it: the page is 2, not 9. The stray 2 in data
        // is dropped, which leaves two lines, while total stays at the 230 that was sent and is
        // not recounted.
        QTest::addRow("meta") << QByteArray(R"({"data": [{"id": 1}, 2, {"id": 3}],
            "meta": {"current_page": 2, "last_page": 5, "total": 230}, "current_page": 9})")
                              << 2LL << 5LL << 230LL << 2;
        QTest::addRow("sans meta, page 3 en haut")
            << QByteArray(R"({"data": [], "current_page": 3})") << 3LL << 1LL << 0LL << 0;
        // When meta is not an object, the reader looks at the top level instead, where the text
        // "4" is read as 4.
        QTest::addRow("meta qui n'est pas un objet")
            << QByteArray(R"({"meta": [1], "last_page": "4"})") << 1LL << 4LL << 0LL << 0;
        // An empty answer is a valid first page: page 1 of 1, with no lines.
        QTest::addRow("rien") << QByteArray("{}") << 1LL << 1LL << 0LL << 0;
        QTest::addRow("data en objet") << QByteArray(R"({"data": {"id": 1}})") << 1LL << 1LL << 0LL << 0;
    }

    void page()
    {
        QFETCH(QByteArray, reponse);
        const PageJournal p = lirePageJournalJson(json(reponse));
        QTEST(p.currentPage, "page");
        QTEST(p.lastPage, "derniere");
        QTEST(p.total, "total");
        // QTEST needs the exact type of the column, hence the cast to int.
        QTEST(int(p.data.size()), "lignes");
    }

    void verification_data()
    {
        QTest::addColumn<QByteArray>("objet");
        QTest::addColumn<bool>("integre");
        QTest::addColumn<QVariant>("ruptureId");
        QTest::addColumn<QVariant>("ruptureRaison");

        // The absence of a verdict counts as not intact, so an incomplete answer cannot pass for a
        // good one.
        QTest::addRow("objet vide") << QByteArray("{}") << false << QVariant() << QVariant();
        QTest::addRow("intègre") << QByteArray(R"({"integre": true, "lignes": 120})") << true << QVariant()
                                 << QVariant();
        // Just the JSON boolean true is accepted. The text "true" leaves the log marked as not
        // intact.
        QTest::addRow("integre en texte") << QByteArray(R"({"integre": "true"})") << false << QVariant() << QVariant();
        QTest::addRow("rupture") << QByteArray(R"({"integre": false, "rupture": {"id": "57", "raison": "empreinte"}})")
                                 << false << QVariant(57LL) << QVariant(u"empreinte"_s);
        // A break described by a plain text gives neither an id nor a reason; the text itself is
        // not kept as the reason.
        QTest::addRow("rupture en texte")
            << QByteArray(R"({"rupture": "ligne 57"})") << false << QVariant() << QVariant();
    }

    void verification()
    {
        QFETCH(QByteArray, objet);
        QFETCH(QVariant, ruptureId);
        QFETCH(QVariant, ruptureRaison);
        const VerificationJournal v = lireVerificationJournalJson(json(objet));
        QTEST(v.integre, "integre");
        // Turns an empty optional into an invalid QVariant, so that the row's "nothing" and a real
        // id go through the same comparison.
        QCOMPARE(v.ruptureId ? QVariant(*v.ruptureId) : QVariant(), ruptureId);
        QCOMPARE(v.ruptureRaison ? QVariant(*v.ruptureRaison) : QVariant(), ruptureRaison);
    }

    void verificationComplete()
    {
        const VerificationJournal v = lireVerificationJournalJson(json(R"({"integre": true, "lignes": "1200",
            "anterieures": 14, "sceau": "9f8e", "verifie_le": "2026-04-01T10:00:00+02:00"})"));
        QCOMPARE(v.lignes, 1200);
        QCOMPARE(v.anterieures, 14);
        QCOMPARE(v.sceau, u"9f8e"_s);
        // The offset is applied: 10:00 at +02:00 is 08:00 UTC.
        QCOMPARE(v.verifieLe, QDateTime(QDate(2026, 4, 1), QTime(8, 0), Qt::UTC));
        const VerificationJournal vide = lireVerificationJournalJson(json("{}"));
        QCOMPARE(vide.lignes, 0);
        QVERIFY(!vide.sceau && !vide.verifieLe);
    }

    void libelleAction_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("libelle");

        QTest::addRow("pv.signe") << u"pv.signe"_s << u"PV signé par tous"_s;
        QTest::addRow("premier") << u"journal.chaine"_s << u"Journal chaîné par empreinte"_s;
        QTest::addRow("dernier") << u"sauvegarde.restauree"_s << u"Dossier restauré d\u2019une sauvegarde"_s;
        QTest::addRow("apostrophe") << u"etiquettes.lot_cree"_s << u"Lot d\u2019étiquettes vierges créé"_s;
        // A code without a label is returned unchanged, so a new server action is still shown. The
        // rows below show that the match is exact: another case or a trailing blank makes the code
        // unknown.
        QTest::addRow("inconnu") << u"bien.teleporte"_s << u"bien.teleporte"_s;
        QTest::addRow("casse") << u"PV.SIGNE"_s << u"PV.SIGNE"_s;
        QTest::addRow("blanc") << u"pv.signe "_s << u"pv.signe "_s;
        QTest::addRow("vide") << QString() << QString();
    }

    void libelleAction()
    {
        QFETCH(QString, code);
        QTEST(libelleActionJournal(code), "libelle");
    }

    void allerALaPage_data()
    {
        QTest::addColumn<qint64>("demandee");
        QTest::addColumn<qint64>("page");

        // Zero and negative requests are brought up to page 1. There is no upper limit at this
        // level, so 7 stays 7.
        QTest::addRow("0") << 0LL << 1LL;
        QTest::addRow("négatif") << -4LL << 1LL;
        QTest::addRow("1") << 1LL << 1LL;
        QTest::addRow("7, sans borne haute") << 7LL << 7LL;
    }

    void allerALaPage()
    {
        QFETCH(qint64, demandee);
        // Starts at a value that no row expects, so a callback that is not called makes the last
        // comparison fail.
        qint64 etat = 42;
        // The leading :: is required because this slot has the same name as the free function and
        // would hide it.
        const qint64 rendue = ::allerALaPage([&](qint64 p) { etat = p; }, demandee);
        QTEST(rendue, "page");
        // The page given to the callback must be the corrected one that is returned, not the raw
        // request.
        QCOMPARE(etat, rendue);
    }
};

QTEST_GUILESS_MAIN(TestJournalAudit)
#include "tst_journal_audit.moc"
