/*
 * Checks how the comparison between the register and an imported balance is read from JSON. Totals
 * are looked up by nature and keep the order of the server, while lines form a plain list. The
 * balance and the details of its reading are optional parts. The tests establish which wrong types
 * give empty results, which ones fail, and how numbers and texts are converted into each other.
 */
#include "model/rapprochement.h"
#include "outils.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestRapprochement : public QObject {
    Q_OBJECT

private slots:
    void totaux()
    {
        // Each total contradicts its key on purpose: "nature" says "autre", accounts are given,
        // and "au_registre" holds the opposite of what is expected. The key of the entry must win
        // over these fields.
        const Rapprochement r = lireRapprochementJson(json(R"({"totaux": {
            "depreciations": {"compte": "29", "nature": "autre", "au_registre": true, "balance": 300, "ecart": 300},
            "brut": {"compte": "2441", "au_registre": false, "registre": 9000, "balance": "9000"},
            "amortissements": "rien", "derogatoires": {"intitule": "Amortissements dérogatoires"}}})"));
        // L'ordre du serveur, pas l'ordre alphabétique.
        QStringList natures;
        for (const auto &[nature, ligne] : r.totaux)
            natures << nature;
        QCOMPARE(natures, (QStringList{u"depreciations"_s, u"brut"_s, u"amortissements"_s, u"derogatoires"_s}));

        const LigneRapprochement *dep = r.totaux.trouver(u"depreciations"_s);
        // trouver() returns a pointer, so it is checked before the first use.
        QVERIFY(dep);
        QCOMPARE(dep->compte, QString());
        QCOMPARE(dep->nature, u"depreciations"_s);
        // The flag sent is not followed for totals: true becomes false for depreciations, and
        // false becomes true for brut below. Ordinary lines do follow it, as lu() shows.
        QVERIFY(!dep->auRegistre);
        QCOMPARE(dep->ecart, 300);

        const LigneRapprochement *brut = r.totaux.trouver(u"brut"_s);
        QCOMPARE(brut->compte, QString());
        QVERIFY(brut->auRegistre);
        QCOMPARE(brut->balance, 9000);

        // Une valeur qui n'est pas un objet se lit comme une ligne vide de cette nature.
        const LigneRapprochement *amort = r.totaux.trouver(u"amortissements"_s);
        QCOMPARE(amort->nature, u"amortissements"_s);
        QCOMPARE(amort->registre, 0);
        QVERIFY(amort->auRegistre);
        QCOMPARE(r.totaux.trouver(u"derogatoires"_s)->intitule, u"Amortissements dérogatoires"_s);
    }

    void vide()
    {
        // An object in place of the list and a list in place of the object both give an empty
        // result and no failure.
        const Rapprochement r = lireRapprochementJson(json(R"({"lignes": {"compte": "2441"}, "totaux": [1]})"));
        QVERIFY(r.lignes.isEmpty());
        QVERIFY(r.totaux.estVide());
        QVERIFY(!r.concordant && !r.balance && !r.lecture);
        // A text or a list in place of these objects counts as absent, not as an error.
        QVERIFY(!lireRapprochementJson(json(R"({"balance": "b.xlsx", "lecture": []})")).balance);
    }

    // Inside "lecture", the heading must be a list or null, and "anomalies" does not accept a
    // text. An unreadable level or a line that is not an object is tolerated.
    void echecs_data()
    {
        QTest::addColumn<QByteArray>("reponse");
        QTest::addColumn<bool>("echec");

        QTest::addRow("anomalies en texte") << QByteArray(R"({"anomalies": "x"})") << true;
        QTest::addRow("entête en texte") << QByteArray(R"({"lecture": {"entete": "Compte;Solde"}})") << true;
        QTest::addRow("entête en objet") << QByteArray(R"({"lecture": {"entete": {}}})") << true;
        QTest::addRow("entête null") << QByteArray(R"({"lecture": {"entete": null}})") << false;
        QTest::addRow("niveau illisible") << QByteArray(R"({"niveau": "x", "lignes": [3]})") << false;
    }

    void echecs()
    {
        QFETCH(QByteArray, reponse);
        QFETCH(bool, echec);
        const Json j = json(reponse);
        QCOMPARE(echoue([&] { return lireRapprochementJson(j); }), echec);
    }

    void lu()
    {
        const Rapprochement r = lireRapprochementJson(json(R"({"niveau": 2, "concordant": true,
            "lignes": [{"compte": 2441, "intitule": "Matériel de transport", "registre": 9000, "balance": 9100,
            "ecart": 100}, {"nature": "amortissements", "au_registre": false}],
            "balance": {"fichier": "balance.xlsx", "comptes": "48", "importee_le": "2026-01-31T17:00:00Z",
            "importee_par": "Kofi"},
            "lecture": {"entete": ["Compte", 3, null], "colonnes": {"solde": 4, "compte": "0", "libelle": null},
            "comptes": 48, "ignorees": 2}})"));
        QVERIFY(r.concordant);
        QCOMPARE(r.lignes.size(), 2);
        // The account was sent as the number 2441 and is kept as text.
        QCOMPARE(r.lignes[0].compte, u"2441"_s);
        // Without a nature a line is "brut", and without a flag it counts as being in the
        // register. The second line sets both and must keep its own values.
        QCOMPARE(r.lignes[0].nature, u"brut"_s);
        QCOMPARE(r.lignes[0].intitule, u"Matériel de transport"_s);
        QVERIFY(r.lignes[0].auRegistre);
        QCOMPARE(r.lignes[1].nature, u"amortissements"_s);
        QVERIFY(!r.lignes[1].auRegistre);
        QVERIFY(!r.lignes[1].intitule);

        QVERIFY(r.balance);
        QCOMPARE(r.balance->fichier, u"balance.xlsx"_s);
        QCOMPARE(r.balance->comptes, 48);
        QCOMPARE(r.balance->importeeLe, QDateTime(QDate(2026, 1, 31), QTime(17, 0), Qt::UTC));
        QCOMPARE(r.balance->importeePar, u"Kofi"_s);

        QVERIFY(r.lecture);
        // Heading cells are all turned into text, 3 into "3" and null into "null". None is
        // dropped, so each stays at its position.
        QCOMPARE(r.lecture->entete, (QStringList{u"Compte"_s, u"3"_s, u"null"_s}));
        // The columns keep the order received, with "solde" before "compte". The text "0" and null
        // both give 0.
        QCOMPARE(r.lecture->colonnes.entrees,
                 (QList<std::pair<QString, qint64>>{{u"solde"_s, 4}, {u"compte"_s, 0}, {u"libelle"_s, 0}}));
        QCOMPARE(r.lecture->comptes, 48);
    }

    void balanceVide()
    {
        const BalanceImportee b = lireBalanceImporteeJson(json("{}"));
        QCOMPARE(b.fichier, QString());
        QCOMPARE(b.comptes, 0);
        // An import date that was not sent stays empty; no fallback date takes its place.
        QVERIFY(!b.importeeLe && !b.importeePar);
        const LectureBalance l = lireLectureBalanceJson(json(R"({"colonnes": [1, 2]})"));
        QVERIFY(l.entete.isEmpty() && l.colonnes.estVide());
    }
};

QTEST_GUILESS_MAIN(TestRapprochement)
#include "tst_rapprochement.moc"
