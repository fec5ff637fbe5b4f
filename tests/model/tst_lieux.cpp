/*
 * Passes small JSON objects to the readers for places, place types and families, then compares the
 * fields obtained with expected values. Qt Test runs each private slot, and a slot with a _data
 * twin runs once per row of that table. Together the cases fix the defaults, the conversions
 * accepted between JSON types, and the refusal of an object whose id is unusable.
 */
#include "model/lieux.h"
#include "outils.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestLieux : public QObject {
    Q_OBJECT

private slots:
    // With the id alone, actif must come out true and zoneInventaire false. Comparing with
    // QString() does not tell a null string from an empty one, as Qt treats them as equal.
    void lieuMinimal()
    {
        const Lieu l = lireLieuJson(json(R"({"id": 3})"));
        QCOMPARE(l.libelle, QString());
        QCOMPARE(l.chemin, QString());
        QVERIFY(!l.zoneInventaire);
        QVERIFY(l.actif);
        QVERIFY(!l.parentId && !l.code && !l.codeComplet && !l.typeLieuId && !l.biens);
    }

    // In these rows only a real JSON boolean moves a flag. The number 0 and the text "false" leave
    // actif at true, and the number 1 leaves zoneInventaire at false.
    void drapeaux_data()
    {
        QTest::addColumn<QByteArray>("objet");
        QTest::addColumn<bool>("actif");
        QTest::addColumn<bool>("zone");

        QTest::addRow("actif 0") << QByteArray(R"({"id": 1, "actif": 0})") << true << false;
        QTest::addRow("actif en texte false") << QByteArray(R"({"id": 1, "actif": "false"})") << true << false;
        QTest::addRow("actif false") << QByteArray(R"({"id": 1, "actif": false})") << false << false;
        QTest::addRow("zone 1") << QByteArray(R"({"id": 1, "zone_inventaire": 1})") << true << false;
        QTest::addRow("zone true") << QByteArray(R"({"id": 1, "zone_inventaire": true})") << true << true;
    }

    void drapeaux()
    {
        QFETCH(QByteArray, objet);
        const Lieu l = lireLieuJson(json(objet));
        QTEST(l.actif, "actif");
        QTEST(l.zoneInventaire, "zone");
    }

    void lieuComplet()
    {
        const Lieu l = lireLieuJson(json(R"({"id": 12, "parent_id": 4, "code": "B01", "code_complet": "S1-B01",
            "type_lieu_id": "2", "libelle": "Bâtiment A", "chemin": "1/4/12", "biens": 0})"));
        QCOMPARE(l.parentId, 4);
        QCOMPARE(l.codeComplet, u"S1-B01"_s);
        QCOMPARE(l.typeLieuId, 2);
        QCOMPARE(l.chemin, u"1/4/12"_s);
        QCOMPARE(l.biens, 0);
    }

    void typeLieu()
    {
        // A missing ordre or lieux reads as 0.
        const TypeLieu t = lireTypeLieuJson(json(R"({"id": 2, "libelle": "Bâtiment", "prefixe": "B", "chiffres": 2})"));
        QCOMPARE(t.prefixe, u"B"_s);
        QCOMPARE(t.chiffres, 2);
        QCOMPARE(t.ordre, 0);
        QCOMPARE(t.lieux, 0);
        QVERIFY(!lireTypeLieuJson(json(R"({"id": 2})")).chiffres);
    }

    void famille_data()
    {
        QTest::addColumn<QByteArray>("objet");
        QTest::addColumn<QString>("methode");
        QTest::addColumn<QVariant>("coefficient"); // qlonglong = entier, double = décimal, invalide = rien
        QTest::addColumn<bool>("tvaDeductible");

        QTest::addRow("rien") << QByteArray(R"({"id": 1})") << u"lineaire"_s << QVariant() << true;
        QTest::addRow("méthode null") << QByteArray(R"({"id": 1, "methode": null})") << u"lineaire"_s << QVariant()
                                      << true;
        // A number is turned into its text, so 3 gives "3", whereas null falls back to "lineaire"
        // like an absent key.
        QTest::addRow("méthode nombre") << QByteArray(R"({"id": 1, "methode": 3})") << u"3"_s << QVariant() << true;
        QTest::addRow("coefficient en texte")
            << QByteArray(R"({"id": 1, "methode": "degressif", "coefficient": "2.5"})") << u"degressif"_s
            << QVariant(2.5) << true;
        // The LL suffix matters: a plain 2 would be stored as an int, and famille() would then
        // expect a decimal instead of an integer.
        QTest::addRow("coefficient entier")
            << QByteArray(R"({"id": 1, "coefficient": 2})") << u"lineaire"_s << QVariant(2LL) << true;
        QTest::addRow("tva non déductible")
            << QByteArray(R"({"id": 1, "tva_deductible": false})") << u"lineaire"_s << QVariant() << false;
        QTest::addRow("tva 0") << QByteArray(R"({"id": 1, "tva_deductible": 0})") << u"lineaire"_s << QVariant()
                               << true;
    }

    void famille()
    {
        QFETCH(QByteArray, objet);
        QFETCH(QVariant, coefficient);
        const Famille f = lireFamilleJson(json(objet));
        QTEST(f.methode, "methode");
        QTEST(f.tvaDeductible, "tvaDeductible");
        // The invalid case must come first. An invalid QVariant is not a LongLong either, so it
        // would otherwise reach the last branch and be compared with a decimal 0.
        if (!coefficient.isValid())
            QCOMPARE(f.coefficient, std::nullopt);
        else if (coefficient.typeId() == QMetaType::LongLong)
            QCOMPARE(f.coefficient, Nombre::entier(coefficient.toLongLong()));
        else
            QCOMPARE(f.coefficient, Nombre::decimal(coefficient.toDouble()));
    }

    void identifiantRequis_data()
    {
        QTest::addColumn<QByteArray>("objet");
        QTest::addRow("absent") << QByteArray(R"({"libelle": "x"})");
        QTest::addRow("null") << QByteArray(R"({"id": null})");
        QTest::addRow("texte") << QByteArray(R"({"id": "a1"})");
        QTest::addRow("booléen") << QByteArray(R"({"id": true})");
    }

    void identifiantRequis()
    {
        QFETCH(QByteArray, objet);
        // Parsed outside the lambdas, so that echoue judges the reader's call and not the parsing.
        const Json j = json(objet);
        QVERIFY(echoue([&] { return lireLieuJson(j); }));
        QVERIFY(echoue([&] { return lireTypeLieuJson(j); }));
        QVERIFY(echoue([&] { return lireFamilleJson(j); }));
    }
};

// Needs no display. The .moc include below is required because the Q_OBJECT class is defined in a
// .cpp file.
QTEST_GUILESS_MAIN(TestLieux)
#include "tst_lieux.moc"
