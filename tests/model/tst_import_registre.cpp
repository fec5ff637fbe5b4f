/*
 * Checks the two replies of a register import: the first reading of the file, with its headers,
 * guessed columns, roles and preview, and the analysis, with its totals, messages, accounts and
 * lines. Scalars that are missing or unreadable get a default, but a list field of the wrong type
 * makes the whole read fail. Inside a list the treatment of a bad element depends on the field:
 * some are dropped, others are turned into text.
 */
#include "model/import_registre.h"
#include "outils.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestImportRegistre : public QObject {
    Q_OBJECT

private slots:
    void lecture()
    {
        const LectureImport l = lireLectureImportJson(json(R"({"ligne_entete": 2,
            "entete": ["Désignation", null, 3],
            "colonnes": {"designation": 4, "valeur_origine": "7", "compte": null, "date": "x"},
            "roles": [{"cle": "designation", "libelle": "Désignation", "obligatoire": true}, {"cle": "note"}, 4],
            "apercu": [["Bureau", null, 12.5], "ligne perdue", ["Chaise"]],
            "lignes": 120, "date_cumul": "2023-12-31"})"));
        // From here on the values trace how mixed types are read from one reply.
        QCOMPARE(l.ligneEntete, 2);
        // Header cells keep their position: a null becomes an empty text instead of being removed,
        // and the number 3 becomes "3". Dropping the null would shift the later columns.
        QCOMPARE(l.entete, (QStringList{u"Désignation"_s, QString(), u"3"_s}));
        // Ordre du serveur, pas ordre alphabétique.
        QCOMPARE(l.colonnes.entrees,
                 (QList<std::pair<QString, qint64>>{
                     {u"designation"_s, 4}, {u"valeur_origine"_s, 7}, {u"compte"_s, 0}, {u"date"_s, 0}}));
        // The lookup by key gives the number read from the text "7". In the list above, null and
        // the unreadable "x" both became 0.
        QCOMPARE(l.colonnes.valeur(u"valeur_origine"_s), 7);
        // The third element, the number 4, is not an object and is left out without a failure.
        QCOMPARE(l.roles.size(), 2);
        QVERIFY(l.roles[0].obligatoire);
        // A role without a libelle gets the text "null", and without obligatoire it is optional.
        QCOMPARE(l.roles[1].libelle, u"null"_s);
        QVERIFY(!l.roles[1].obligatoire);
        // The text among the preview rows is not a list and is dropped, so three elements give two
        // rows and "Chaise" moves to index 1.
        QCOMPARE(l.apercu.size(), 2);
        QCOMPARE(l.apercu[0], (QStringList{u"Bureau"_s, QString(), u"12.5"_s}));
        QCOMPARE(l.lignes, 120);
        QCOMPARE(l.dateCumul, QDateTime(QDate(2023, 12, 31), QTime(0, 0), Qt::LocalTime));
    }

    void lectureVide()
    {
        const LectureImport l = lireLectureImportJson(json("{}"));
        QVERIFY(l.entete.isEmpty() && l.colonnes.estVide() && l.roles.isEmpty() && l.apercu.isEmpty());
        QCOMPARE(l.ligneEntete, 0);
        QCOMPARE(l.lignes, 0);
        // A missing date leaves the optional empty, while the missing numbers above become 0.
        QVERIFY(!l.dateCumul);
    }

    void listesRefusees_data()
    {
        QTest::addColumn<QByteArray>("reponse");
        QTest::addColumn<bool>("lecture"); // sinon analyse

        QTest::addRow("entete en texte") << QByteArray(R"({"entete": "A;B"})") << true;
        QTest::addRow("apercu en objet") << QByteArray(R"({"apercu": {}})") << true;
        QTest::addRow("bloquants en texte") << QByteArray(R"({"bloquants": "x"})") << false;
        QTest::addRow("lieux_crees en nombre") << QByteArray(R"({"lieux_crees": 2})") << false;
        // The faulty list sits inside a line, yet it makes the whole analysis fail, as one at the
        // top level does.
        QTest::addRow("erreurs d’une ligne") << QByteArray(R"({"lignes": [{"rang": 1, "erreurs": "x"}]})") << false;
        QTest::addRow("avertissements d’une ligne") << QByteArray(R"({"lignes": [{"avertissements": {}}]})") << false;
    }

    void listesRefusees()
    {
        QFETCH(QByteArray, reponse);
        QFETCH(bool, lecture);
        const Json j = json(reponse);
        // The flag picks the reader that knows the field of the row; the other one is not called.
        if (lecture)
            QVERIFY(echoue([&] { return lireLectureImportJson(j); }));
        else
            QVERIFY(echoue([&] { return lireAnalyseImportJson(j); }));
    }

    void analyse()
    {
        const AnalyseImport a = lireAnalyseImportJson(json(R"({"importe": false, "date_cumul": "2023-12-31",
            "tolerance": "100", "resume": {"lignes": 12, "a_importer": 10, "en_erreur": 2, "valeur_origine": 5000000,
            "cumul_calcule": 2100000}, "bloquants": ["Colonne absente", null, 3], "lieux_crees": ["Annexe"],
            "comptes": [{"compte": "2441", "biens": 3, "cumul_fichier": 90}],
            "lignes": [{"rang": 4, "designation": "Bureau", "statut": "erreur", "erreurs": ["Date illisible"]}],
            "lignes_tronquees": 12})"));
        // Tolerance arrives as the text "100" and is read as a number.
        QCOMPARE(a.tolerance, 100);
        // The totals come from the nested resume object but are exposed directly on the analysis.
        QCOMPARE(a.aImporter, 10);
        QCOMPARE(a.enErreur, 2);
        // Sorties and cumul_fichier are missing from resume and count as 0.
        QCOMPARE(a.sorties, 0);
        QCOMPARE(a.cumulFichier, 0);
        QCOMPARE(a.cumulCalcule, 2100000);
        // In this list a null becomes the text "null", not an empty text as in the headers of the
        // first reading, and 3 becomes "3".
        QCOMPARE(a.bloquants, (QStringList{u"Colonne absente"_s, u"null"_s, u"3"_s}));
        QCOMPARE(a.lieuxCrees, QStringList{u"Annexe"_s});
        QCOMPARE(a.comptes[0].biens, 3);
        // A missing ecart stays absent, so it can be told apart from a difference of 0; a missing
        // original value simply becomes 0.
        QCOMPARE(a.comptes[0].ecart, std::nullopt);
        QCOMPARE(a.comptes[0].valeurOrigine, 0);
        QCOMPARE(a.lignes[0].erreurs, QStringList{u"Date illisible"_s});
        QVERIFY(a.lignes[0].avertissements.isEmpty());
        QVERIFY(!a.lignes[0].numero);
        QCOMPARE(a.lignesTronquees, 12);
    }

    void analyseVide()
    {
        const AnalyseImport a = lireAnalyseImportJson(json(R"({"date_cumul": 2023})"));
        // A number is not read as a date: 2023 leaves the date absent, and the read does not fail.
        QVERIFY(!a.dateCumul);
        QCOMPARE(a.aImporter + a.enErreur + a.sorties + a.ecartsCumul + a.valeurOrigine + a.cumulFichier +
                     a.cumulCalcule,
                 0);
        QVERIFY(a.comptes.isEmpty() && a.lignes.isEmpty() && a.bloquants.isEmpty() && a.lieuxCrees.isEmpty());
        const LigneImport l = lireLigneImportJson(json("{}"));
        // A line without designation or status gets empty texts, while an account without compte
        // gets the text "null" below. Code that tests for a missing value must know which of the
        // two applies.
        QCOMPARE(l.designation, QString());
        QCOMPARE(l.statut, QString());
        QCOMPARE(lireCompteImportJson(json("{}")).compte, u"null"_s);
    }
};

QTEST_GUILESS_MAIN(TestImportRegistre)
#include "tst_import_registre.moc"
