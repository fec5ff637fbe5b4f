// Le DOM des réponses et ce qu'on en garde : l'analyse complétée, la copie possédée
// (ordre et genres), la valeur qui garde son document.

#include "socle/json_dom.h"

#include <QBuffer>
#include <QTest>

#include <algorithm>
#include <cstring>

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

    // Le corps lu d'une réponse a déjà sa place de garde : l'analyse n'a rien à recopier.
    void corpsLuAvecSaGarde()
    {
        QByteArray texte = R"({"biens": [{"id": 1, "designation": "Siège"}]})";
        QBuffer source(&texte);
        QVERIFY(source.open(QIODevice::ReadOnly));
        QByteArray corps = lireAvecGarde(source);
        QCOMPARE(corps, texte);
        QVERIFY(source.atEnd());
        const char *avant = corps.constData();
        DocumentJson document;
        QVERIFY(analyserDans(document, corps));
        QCOMPARE(corps.constData(), avant);
        QCOMPARE(corps, texte);
    }

    // Une source qui n'annonce qu'une partie de ce qu'elle a est lue jusqu'au bout.
    void corpsDUneSourceSansTaille()
    {
        class Goutte : public QIODevice {
        public:
            explicit Goutte(QByteArray octets) : octets_(std::move(octets)) {}
            bool isSequential() const override { return true; }
            qint64 bytesAvailable() const override
            {
                return std::min<qint64>(3, octets_.size() - position_) + QIODevice::bytesAvailable();
            }

        protected:
            qint64 readData(char *donnees, qint64 taille) override
            {
                const qint64 n = std::min<qint64>({taille, 3, octets_.size() - position_});
                std::memcpy(donnees, octets_.constData() + position_, size_t(n));
                position_ += n;
                return n;
            }
            qint64 writeData(const char *, qint64) override { return -1; }

        private:
            QByteArray octets_;
            qint64 position_ = 0;
        };
        const QByteArray texte = R"([1, 2, 3, "quatre"])";
        Goutte source(texte);
        QVERIFY(source.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
        QByteArray corps = lireAvecGarde(source);
        QCOMPARE(corps, texte);
        DocumentJson document;
        QVERIFY(analyserDans(document, corps));
        QCOMPARE(corps, texte);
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
