// Les codes des lieux : initiales d'un nom, modèle et exemples d'un type, code complet sous un
// parent, et le code qui suit le nom tant que l'utilisateur n'y a pas touché.

#include "locations/codes_lieu.h"
#include "locations/index_lieux.h"

#include <QTest>

#include <limits>

namespace {

// Builds a type whose two optional settings vary: no prefix means nothing is put before the code,
// and no digits means the code is drawn from the name instead of a number.
TypeLieu type(std::optional<QString> prefixe, std::optional<qint64> chiffres)
{
    TypeLieu t;
    t.id = 1;
    t.libelle = QStringLiteral("Bâtiment");
    t.prefixe = std::move(prefixe);
    t.chiffres = chiffres;
    return t;
}

} // namespace

// These tests call text functions directly, without window or server. The one state that lasts
// between calls is SuiviCodeLieu, which each test creates for itself and passes along.
class TestCodesLieu : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initiales_data()
    {
        QTest::addColumn<QString>("nom");
        QTest::addColumn<QString>("code");
        // A name made of one word gives the word itself, in capitals and without accents, and not
        // its initial.
        QTest::addRow("un mot accentué") << "Siège"
                                         << "SIEGE";
        // ENTREPOTCENTRAL is cut to its first 8 letters. The limit for several words, below, is
        // 12.
        QTest::addRow("un mot coupé à 8") << "Entrepôtcentral"
                                          << "ENTREPOT";
        // A word made of digits is kept whole after the initials: B + 104, where taking first
        // characters would give B1.
        QTest::addRow("un numéro garde tous ses chiffres") << "Bureau 104"
                                                           << "B104";
        QTest::addRow("les initiales") << "Usine de Yopougon"
                                       << "UDY";
        QTest::addRow("ô, puis un mot court") << "Magasin ou dépôt"
                                              << "MOD";
        // œ has no plain letter to fall back on and acts as a separator: "C" and "ur" give CU. ñ
        // splits "Peña" into "Pe" and "a" in the same way, unlike ô or é, which become O and E.
        QTest::addRow("œ sépare les mots") << "Cœur"
                                           << "CU";
        QTest::addRow("ñ aussi") << "Peña"
                                 << "PA";
        QTest::addRow("ponctuation et blancs") << "  l’Annexe – nord  "
                                               << "LAN";
        // Without a letter or a digit the result is empty, not a code made of punctuation.
        QTest::addRow("rien de lisible") << "—  ’"
                                         << "";
        // 14 one-letter words give 14 initials, of which 12 are kept: the code stops at L.
        QTest::addRow("plusieurs mots coupés à 12") << "a b c d e f g h i j k l m n"
                                                    << "ABCDEFGHIJKL";
        QTest::addRow("capitales accentuées") << "ÉTAGE Ü"
                                              << "EU";
    }
    void initiales()
    {
        QFETCH(QString, nom);
        QFETCH(QString, code);
        QCOMPARE(initialesDuNom(nom), code);
    }

    void modeleEtExemples_data()
    {
        QTest::addColumn<std::optional<QString>>("prefixe");
        QTest::addColumn<std::optional<qint64>>("chiffres");
        QTest::addColumn<QString>("modele");
        QTest::addColumn<QString>("exemple");
        QTest::addRow("préfixe et deux chiffres") << std::optional<QString>("B") << std::optional<qint64>(2) << "B01"
                                                  << "B01, B02, B03";
        QTest::addRow("trois chiffres sans préfixe") << std::optional<QString>() << std::optional<qint64>(3) << "001"
                                                     << "001, 002, 003";
        QTest::addRow("un chiffre") << std::optional<QString>("E") << std::optional<qint64>(1) << "E1"
                                    << "E1, E2, E3";
        // Without digits the example is worked out from the name « Siège »: prefix S + SIEGE =
        // SSIEGE.
        QTest::addRow("d’après le nom, avec préfixe")
            << std::optional<QString>("S") << std::optional<qint64>() << "S + d’après le nom"
            << "SSIEGE pour un lieu nommé « Siège »";
        QTest::addRow("d’après le nom, sans préfixe")
            << std::optional<QString>() << std::optional<qint64>() << "d’après le nom"
            << "SIEGE pour un lieu nommé « Siège »";
    }
    void modeleEtExemples()
    {
        QFETCH(std::optional<QString>, prefixe);
        QFETCH(std::optional<qint64>, chiffres);
        QFETCH(QString, modele);
        QFETCH(QString, exemple);
        QCOMPARE(modeleCodeType(type(prefixe, chiffres)), modele);
        // This function takes plain values, as a form would supply them: an absent prefix becomes
        // an empty text, and 0 digits stands for a code drawn from the name.
        QCOMPARE(exempleCodesType(prefixe.value_or(QString()), int(chiffres.value_or(0))), exemple);
    }

    // Un nombre de chiffres démesuré venu du serveur ne remplit pas un code de milliards de zéros.
    void chiffresDemesures_data()
    {
        QTest::addColumn<qint64>("chiffres");
        QTest::addRow("deux milliards") << qint64(2000000000);
        // 4294967298 is 2^32 + 2: narrowed to 32 bits before being bounded, it would become 2 and
        // give "B01" as if it were an ordinary setting.
        QTest::addRow("au-delà d’un int") << qint64(4294967298);
        QTest::addRow("plus grand entier") << std::numeric_limits<qint64>::max();
    }
    void chiffresDemesures()
    {
        QFETCH(qint64, chiffres);
        const TypeLieu t = type(QStringLiteral("B"), chiffres);
        // The width is bounded to 10 digits: B, nine zeros and 1, 11 characters in all.
        QCOMPARE(modeleCodeType(t), QStringLiteral("B0000000001"));
        SuiviCodeLieu suivi{.dApresLeNom = false};
        QCOMPARE(codeSuivantLeNom(QStringLiteral("Bâtiment 7"), QStringLiteral("B01"), &t, suivi),
                 QStringLiteral("B0000000007"));
        // Three codes of 11 characters and two separators ", " of 2 characters: 33 + 4 = 37.
        QCOMPARE(exempleCodesType(QStringLiteral("B"), 2000000000).size(), 3 * 11 + 2 * 2);
    }

    void exempleDuPrefixeSaisi()
    {
        // Le préfixe du champ, rogné et en capitales.
        QCOMPARE(exempleCodesType(QStringLiteral(" b "), 2), QStringLiteral("B01, B02, B03"));
    }

    void codeComplet()
    {
        // The seat has no full code on purpose, to exercise the fallback to its own code; the
        // building below has one.
        Lieu siege{.id = 1, .code = QStringLiteral("SIEGE"), .libelle = QStringLiteral("Siège"), .chemin = "1"};
        Lieu batiment{.id = 2,
                      .parentId = 1,
                      .code = QStringLiteral("B01"),
                      .codeComplet = QStringLiteral("SIEGE-B01"),
                      .libelle = QStringLiteral("Bâtiment"),
                      .chemin = "1/2"};
        const IndexLieux index({siege, batiment});
        QCOMPARE(codeCompletPropose(index, 2, QStringLiteral(" e1 ")), QStringLiteral("SIEGE-B01-E1"));
        // Sans code complet, le code du parent.
        QCOMPARE(codeCompletPropose(index, 1, QStringLiteral("b02")), QStringLiteral("SIEGE-B02"));
        // With no parent the code stands alone, trimmed and in capitals. A parent id that the
        // index does not know, 9 below, gives the same result instead of failing.
        QCOMPARE(codeCompletPropose(index, std::nullopt, QStringLiteral("b02")), QStringLiteral("B02"));
        QCOMPARE(codeCompletPropose(index, 9, QStringLiteral("x")), QStringLiteral("X"));
    }

    void codeQuiSuitLeNom_data()
    {
        // Des noms tapés l'un après l'autre ; le code avant le premier est celui du serveur.
        QTest::addColumn<bool>("dApresLeNom");
        QTest::addColumn<std::optional<QString>>("prefixe");
        QTest::addColumn<std::optional<qint64>>("chiffres");
        QTest::addColumn<QString>("codeServeur");
        QTest::addColumn<QStringList>("noms");
        QTest::addColumn<QStringList>("codes");
        // The prefix is added to the initials of each name: S + SIEGE, then S + SN once a second
        // word turns the name into initials.
        QTest::addRow("d’après le nom, préfixe du type")
            << true << std::optional<QString>("S") << std::optional<qint64>() << ""
            << QStringList{"Siège", "Siège Nord"} << QStringList{"SSIEGE", "SSN"};
        // 7 is padded to two digits, B07. "Bâtiment A" has no number and brings back B03, although
        // the call receives B12 as the current code: the server's code has to be remembered in
        // suivi.
        QTest::addRow("numéro du nom, puis retour au code du serveur")
            << false << std::optional<QString>("B") << std::optional<qint64>(2) << "B03"
            << QStringList{"Bâtiment 7", "Bâtiment 12", "Bâtiment A"} << QStringList{"B07", "B12", "B03"};
        // The digit count is a minimum width: 12345 stays whole with 3 digits, and 0042 is read as
        // 42, then padded to 042.
        QTest::addRow("les numéros longs ne sont pas coupés, les zéros de tête tombent")
            << false << std::optional<QString>() << std::optional<qint64>(3) << "001"
            << QStringList{"Salle 12345", "Salle 0042"} << QStringList{"12345", "042"};
        QTest::addRow("le dernier numéro suivi de lettres")
            << false << std::optional<QString>("E") << std::optional<qint64>(1) << "E1" << QStringList{"Étage 2 bis"}
            << QStringList{"E2"};
        QTest::addRow("type sans chiffres : le code du serveur reste")
            << false << std::optional<QString>() << std::optional<qint64>() << "X1" << QStringList{"Local 4"}
            << QStringList{"X1"};
        // 23 nines do not fit in 64 bits. The current code B05 stays, not the server's B03, unlike
        // a name with no number at all.
        QTest::addRow("un numéro trop long pour être lu laisse le code")
            << false << std::optional<QString>("B") << std::optional<qint64>(2) << "B03"
            << QStringList{"Bâtiment 5", "Bâtiment 99999999999999999999999"} << QStringList{"B05", "B05"};
    }
    void codeQuiSuitLeNom()
    {
        QFETCH(bool, dApresLeNom);
        QFETCH(std::optional<QString>, prefixe);
        QFETCH(std::optional<qint64>, chiffres);
        QFETCH(QString, codeServeur);
        QFETCH(QStringList, noms);
        QFETCH(QStringList, codes);
        const TypeLieu t = type(prefixe, chiffres);
        SuiviCodeLieu suivi{.dApresLeNom = dApresLeNom};
        QString code = codeServeur;
        QStringList obtenus;
        for (const QString &nom : noms) {
            // Each result is fed back as the current code with the same suivi, as when a user
            // types on; a fresh suivi per name would lose the server's code.
            code = codeSuivantLeNom(nom, code, &t, suivi);
            obtenus << code;
        }
        QCOMPARE(obtenus, codes);
    }

    // A null type is accepted: the default tracking then follows the name, and the code is made of
    // its initials and number alone.
    void sansTypeDApresLeNom()
    {
        SuiviCodeLieu suivi;
        QCOMPARE(codeSuivantLeNom(QStringLiteral("Bureau 104"), QString(), nullptr, suivi), QStringLiteral("B104"));
    }
};

// QTEST_GUILESS_MAIN creates a QCoreApplication, enough for text functions, so no display is
// required.
QTEST_GUILESS_MAIN(TestCodesLieu)
#include "tst_codes_lieu.moc"
