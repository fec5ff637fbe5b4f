// Le modèle des numéros d'inventaire : rendu (chiffre de contrôle sur le compteur complété,
// codes normalisés, années), contrôles dans leur ordre, forme envoyée au serveur, résumés de la
// carte, et largeur de compteur gardée à la lecture, bornée à la composition.

#include "closing/editeur_numerotation.h"
#include "closing/numeros_inventaire.h"
#include "model/parametres_dossier.h"

#include <QTest>

namespace {

// These tests pin down the inventory number model: how segments become text, which check rejects a
// bad model first, and what JSON goes to the server. Each slot ending in _data fills a table that
// Qt Test replays row by row through the slot of the same name, so a new case is usually just a
// new row. The rows build segments by hand or start from modeleParDefaut(), then compare exact
// strings with the result of composerNumero(), validerModeleNumero(), corpsNumerotation() or
// resumerSegment(). No state passes from one test to the next.
SegmentNumero seg(const char *type, const QString &valeur = {}, qint64 chiffres = 6)
{
    return {QString::fromLatin1(type), valeur, chiffres};
}

// message1 to message5 are numbered in the order in which the checks run, and validation_data()
// relies on that order. The comparison is exact, typographic apostrophes included, so rewording a
// message in the model means rewording it here too.
const QString message1 = QStringLiteral("Ajoutez au moins un compteur.");
const QString message2 =
    QStringLiteral("Le modèle doit contenir un compteur : c’est lui qui rend chaque numéro unique.");
const QString message3 = QStringLiteral("Chaque élément, sauf le texte fixe, ne figure qu’une fois.");
const QString message4 = QStringLiteral("Mettez l’année sur 4 chiffres ou sur 2, pas les deux.");
const QString message5 =
    QStringLiteral("Un texte fixe compte 1 à 12 lettres, chiffres ou signes - . / _ (sans espace ni accent).");

} // namespace

// The test tables store their columns by meta type, hence these declarations. The macro
// specialises a Qt template, so it must stay outside the anonymous namespace and ahead of the
// first addColumn that names the type.
Q_DECLARE_METATYPE(SegmentNumero)
Q_DECLARE_METATYPE(QList<SegmentNumero>)

class TestNumerosInventaire : public QObject {
    Q_OBJECT

private slots:
    void composer_data()
    {
        QTest::addColumn<QList<SegmentNumero>>("elements");
        QTest::addColumn<QString>("dossier");
        QTest::addColumn<QString>("famille");
        // The type streamed into a row must match its column exactly, which is why the counters
        // below are written qint64(1) and not 1.
        QTest::addColumn<qint64>("compteur");
        QTest::addColumn<QString>("attendu");
        const QList<SegmentNumero> defaut = modeleParDefaut();
        QTest::addRow("défaut, 1") << defaut << "ABC"
                                   << "" << qint64(1) << "ABC-000001-8";
        QTest::addRow("défaut, 2") << defaut << "ABC"
                                   << "" << qint64(2) << "ABC-000002-6";
        // The width is a minimum: seven digits in a counter of six are not cut. The key covers all
        // seven. Doubling every other digit of 1234567 from the right gives 5+6+1+4+6+2+2 = 26,
        // and 4 more reach 30.
        QTest::addRow("compteur plus long que sa largeur, clé sur ses 7 chiffres")
            << defaut << "ABC"
            << "" << qint64(1234567) << "ABC-1234567-4";
        QTest::addRow("code du dossier accentué") << defaut << "Sté A1"
                                                  << "" << qint64(1) << "STEA1-000001-8";
        // Normalising strips the accents, drops the dot and the space and puts the rest in
        // capitals: "Véh. légers" gives VEHLEGERS.
        QTest::addRow("code de famille normalisé")
            << QList<SegmentNumero>{seg("famille"), seg("texte", "-"), seg("compteur", {}, 4)} << ""
            << "Véh. légers" << qint64(3) << "VEHLEGERS-0003";
        // Nothing of "-- ø --" survives: ø is a letter of its own in Unicode, with no accent to
        // take off. The family then adds nothing and only the counter, 05, is left.
        QTest::addRow("code fait d'autres signes") << QList<SegmentNumero>{seg("famille"), seg("compteur", {}, 2)} << ""
                                                   << "-- ø --" << qint64(5) << "05";
        // The key needs no counter segment in the model: it is worked out from the counter value
        // passed in, here 1, which gives 8.
        QTest::addRow("clé sans compteur, sur 6 chiffres") << QList<SegmentNumero>{seg("texte", "X"), seg("cle")} << ""
                                                           << "" << qint64(1) << "X8";
        QTest::addRow("années") << QList<SegmentNumero>{seg("annee"), seg("texte", "/"), seg("annee2")} << ""
                                << "" << qint64(1) << "2026/26";
        // An unknown type neither fails nor shows its name; the segments after it are still
        // rendered.
        QTest::addRow("genre inconnu rendu vide") << QList<SegmentNumero>{seg("lune"), seg("compteur", {}, 3)} << ""
                                                  << "" << qint64(9) << "009";
    }

    void composer()
    {
        QFETCH(QList<SegmentNumero>, elements);
        QFETCH(QString, dossier);
        QFETCH(QString, famille);
        QFETCH(qint64, compteur);
        QFETCH(QString, attendu);
        // "ABJ" and the date are the same for each row. No expected value above contains ABJ, and
        // the date only shows through the year segments, as 2026 and 26.
        QCOMPARE(composerNumero(elements, dossier, famille, compteur, QStringLiteral("ABJ"), QDate(2026, 3, 1)),
                 attendu);
    }

    void cleLuhn_data()
    {
        QTest::addColumn<QString>("chiffres");
        QTest::addColumn<int>("cle");
        // The last digit is the first one doubled: 1 becomes 2, and 8 completes the ten. Leading
        // zeros add nothing to the sum, so "1" in the next row has the same key.
        QTest::addRow("000001") << "000001" << 8;
        QTest::addRow("1 sans zéros") << "1" << 8;
        QTest::addRow("000002") << "000002" << 6;
        QTest::addRow("7992739871") << "7992739871" << 3;
        // A sum of 0 is already a multiple of ten, so the key is 0 and never 10, which would take
        // two characters.
        QTest::addRow("zéros") << "000000" << 0;
    }

    void cleLuhn()
    {
        QFETCH(QString, chiffres);
        QFETCH(int, cle);
        QCOMPARE(calculerCleLuhn(chiffres), cle);
    }

    void validation_data()
    {
        QTest::addColumn<QList<SegmentNumero>>("elements");
        QTest::addColumn<QString>("message"); // vide : valable
        QTest::addRow("vide") << QList<SegmentNumero>{} << message1;
        // This model breaks two rules at once, a missing counter and a repeated family. The
        // expected message shows which check comes first; the other rows with "avant" in their
        // name work the same way.
        QTest::addRow("sans compteur, avant les doublons")
            << QList<SegmentNumero>{seg("famille"), seg("famille")} << message2;
        QTest::addRow("deux familles") << QList<SegmentNumero>{seg("famille"), seg("famille"), seg("compteur")}
                                       << message3;
        QTest::addRow("doublon avant les années")
            << QList<SegmentNumero>{seg("annee"), seg("annee2"), seg("compteur"), seg("compteur")} << message3;
        QTest::addRow("deux années") << QList<SegmentNumero>{seg("annee"), seg("annee2"), seg("compteur")} << message4;
        QTest::addRow("années avant le texte")
            << QList<SegmentNumero>{seg("texte", "a"), seg("annee"), seg("annee2"), seg("compteur")} << message4;
        // Fixed text is exempt from the rule on duplicates, even with the same value twice.
        QTest::addRow("deux tirets") << QList<SegmentNumero>{seg("texte", "-"), seg("compteur"), seg("texte", "-")}
                                     << "";
        QTest::addRow("IMMO-") << QList<SegmentNumero>{seg("texte", "IMMO-"), seg("compteur")} << "";
        QTest::addRow("13 caractères") << QList<SegmentNumero>{seg("texte", "ABCDEFGHIJKLM"), seg("compteur")}
                                       << message5;
        QTest::addRow("espace") << QList<SegmentNumero>{seg("texte", "A B"), seg("compteur")} << message5;
        QTest::addRow("minuscule") << QList<SegmentNumero>{seg("texte", "immo"), seg("compteur")} << message5;
        QTest::addRow("capitale accentuée") << QList<SegmentNumero>{seg("texte", "É"), seg("compteur")} << message5;
        // A default-built segment counts as fixed text with an empty value, so it falls below the
        // minimum of one character.
        QTest::addRow("texte lu sans genre ni valeur")
            << QList<SegmentNumero>{SegmentNumero{}, seg("compteur")} << message5;
        QTest::addRow("défaut") << modeleParDefaut() << "";
    }

    void validation()
    {
        QFETCH(QList<SegmentNumero>, elements);
        QFETCH(QString, message);
        // No message means a valid model; value_or turns that into the empty string used in the
        // table.
        QCOMPARE(validerModeleNumero(elements).value_or(QString()), message);
    }

    void formeEnvoyee_data()
    {
        QTest::addColumn<QList<SegmentNumero>>("elements");
        QTest::addColumn<QString>("portee");
        QTest::addColumn<QString>("json");
        QList<SegmentNumero> cinq = modeleParDefaut();
        // The comparison is made on the dumped text, so key order and the lack of spaces matter.
        // Only the text carries "valeur" and only the counter carries "chiffres".
        const QString segments =
            R"([{"type":"dossier"},{"type":"texte","valeur":"-"},{"type":"compteur","chiffres":6},{"type":"texte","valeur":"-"},{"type":"cle"}])";
        // The short form needs both the default segments and the "dossier" scope. The two rows
        // below change one of these at a time, and each brings back the full list of segments.
        QTest::addRow("défaut") << cinq << "dossier"
                                << R"({"numerotation":{"defaut":true}})";
        QTest::addRow("défaut par préfixe")
            << cinq << "prefixe"
            << R"({"numerotation":{"segments":)" + segments + R"(,"compteur":"prefixe"}})";
        QList<SegmentNumero> cinqChiffres = cinq;
        // Index 2 is the counter of the default model. Moving it there would make this row alter
        // another segment.
        cinqChiffres[2] = cinqChiffres.at(2).avecChiffres(5);
        QTest::addRow("compteur de 5") << cinqChiffres << "dossier"
                                       << QString(R"({"numerotation":{"segments":)" + segments +
                                                  R"(,"compteur":"dossier"}})")
                                              .replace(R"("chiffres":6)", R"("chiffres":5)");
    }

    void formeEnvoyee()
    {
        QFETCH(QList<SegmentNumero>, elements);
        QFETCH(QString, portee);
        QFETCH(QString, json);
        QCOMPARE(QString::fromStdString(corpsNumerotation(elements, portee).dump()), json);
    }

    void resume_data()
    {
        QTest::addColumn<SegmentNumero>("segment");
        QTest::addColumn<QString>("texte");
        QTest::addRow("texte") << seg("texte", "IMMO-") << "« IMMO- »";
        QTest::addRow("compteur") << seg("compteur", {}, 5) << "compteur (5 chiffres)";
        QTest::addRow("dossier") << seg("dossier") << "code du dossier";
        QTest::addRow("clé") << seg("cle") << "chiffre de contrôle";
        // For a type it doesn't know, the summary falls back on the type itself, in lower case.
        QTest::addRow("inconnu") << seg("Lune") << "lune";
    }

    void resume()
    {
        QFETCH(SegmentNumero, segment);
        QFETCH(QString, texte);
        QCOMPARE(resumerSegment(segment), texte);
    }

    void largeurGardeeALaLecture_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<qint64>("chiffres");
        QTest::addColumn<QString>("numero");
        QTest::addRow("absente") << R"({"type":"compteur"})" << qint64(6) << "000001";
        QTest::addRow("7") << R"({"type":"compteur","chiffres":7})" << qint64(7) << "0000001";
        QTest::addRow("zéro") << R"({"type":"compteur","chiffres":0})" << qint64(0) << "1";
        QTest::addRow("négative") << R"({"type":"compteur","chiffres":-3})" << qint64(-3) << "1";
        // 4000000000 is beyond a signed 32-bit integer, so this row also checks that the width is
        // read on 64 bits. Composing brings it down to 10 characters: nine zeros and the 1.
        QTest::addRow("démesurée") << R"({"type":"compteur","chiffres":4000000000})" << qint64(4000000000)
                                   << "0000000001";
    }

    void largeurGardeeALaLecture()
    {
        QFETCH(QString, json);
        QFETCH(qint64, chiffres);
        QFETCH(QString, numero);
        const SegmentNumero s = lireSegmentNumeroJson(analyserJson(json.toUtf8()));
        // La valeur du serveur reste telle quelle : c'est elle qui repart s'il n'y a pas d'édition.
        QCOMPARE(s.chiffres, chiffres);
        // Le numéro composé borne la largeur de 1 à 10.
        QCOMPARE(composerNumero({s}, {}, {}, 1, {}), numero);
    }

    void modelesProposesValables()
    {
        // An empty result from validerModeleNumero() means valid. The first failing model ends the
        // test, and its label is given in the failure.
        for (const ModelePropose &m : modelesProposes())
            QVERIFY2(!validerModeleNumero(m.elements), qPrintable(m.libelle));
        // The index is fixed: the proposal at position 3 must remain the one made of site, family,
        // year and a counter of four digits.
        QCOMPARE(composerNumero(modelesProposes().at(3).elements, {}, QStringLiteral("INF"), 1, QStringLiteral("ABJ"),
                                QDate(2026, 1, 1)),
                 QStringLiteral("ABJ-INF-2026-0001"));
    }
};

// No window is opened here, so a main without the GUI is enough. The .moc include has to follow
// because the Q_OBJECT class is declared in this .cpp.
QTEST_GUILESS_MAIN(TestNumerosInventaire)
#include "tst_numeros_inventaire.moc"
