// Le DOM des réponses et ce qu'on en garde : l'analyse complétée, la copie possédée
// (ordre et genres), la valeur qui garde son document.

#include "socle/json_dom.h"

#include <QTest>

class TestJsonDom : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // La copie est ce que nlohmann aurait lu du même texte : ordre du serveur, entier,
    // non signé et décimal distincts, clé répétée à sa première place avec sa dernière valeur.
    void copieCommeNlohmann_data()
    {
        QTest::addColumn<QByteArray>("texte");
        QTest::addRow("ordre du serveur") << QByteArray(R"({"zeta": 1, "alpha": 2, "mu": {"b": 1, "a": 2}})");
        QTest::addRow("genres des nombres") << QByteArray(
            R"([2, 2.0, -3, 0, -0.0, 1e300, 9223372036854775807, 18446744073709551615, -9223372036854775808])");
        QTest::addRow("textes échappés") << QByteArray("{\"k\\u00e9\": \"a\\\"b\\\\c\\n\\u2019\", \"\": \"\"}");
        QTest::addRow("clé répétée") << QByteArray(R"({"a": 1, "b": 2, "a": 3})");
        QTest::addRow("imbriqués vides") << QByteArray(R"({"l": [[], {}, [null, true, false]]})");
    }

    void copieCommeNlohmann()
    {
        QFETCH(QByteArray, texte);
        const std::optional<ValeurLue> lue = analyserValeur(texte);
        QVERIFY(lue);
        const Json copie = copierJson(lue->element());
        const Json attendu = Json::parse(texte.constBegin(), texte.constEnd());
        QCOMPARE(QString::fromStdString(copie.dump()), QString::fromStdString(attendu.dump()));
        QVERIFY(copie == attendu);
        // Les genres, un à un : 2 n'est pas 2.0.
        if (attendu.is_array())
            for (std::size_t i = 0; i < attendu.size(); ++i)
                QCOMPARE(int(copie[i].type()), int(attendu[i].type()));
    }

    // Les octets sont rendus tels quels après l'analyse, garde comprise ; un texte
    // invalide ne donne rien.
    void analyseCompletee()
    {
        QByteArray octets = R"({"a": [1, 2]})";
        const QByteArray avant = octets;
        DocumentJson document;
        QVERIFY(analyserDans(document, octets));
        QCOMPARE(octets, avant);
        QVERIFY(document.racine.is_object());

        QByteArray invalide = R"({"a": )";
        QVERIFY(!analyserDans(document, invalide));
        QVERIFY(!analyserValeur(QByteArrayLiteral("[1,]")));
        QVERIFY(!analyserValeur(QByteArray()));
    }

    // Une valeur bâtie d'un Json possédé garde sa propre copie analysée : elle reste
    // lisible quand le Json d'origine a disparu.
    void valeurDUnJsonPossede()
    {
        std::optional<ValeurLue> gardee;
        {
            const Json source = {{"nom", "Siège"}, {"n", 3}};
            gardee.emplace(source);
        }
        QCOMPARE(QString::fromStdString(copierJson(gardee->element()).dump()),
                 QStringLiteral(R"({"nom":"Siège","n":3})"));
    }
};

QTEST_GUILESS_MAIN(TestJsonDom)
#include "tst_json_dom.moc"
