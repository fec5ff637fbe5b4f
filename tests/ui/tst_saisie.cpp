// Lecture des montants, dates et durées tapés, et filtre d'édition des champs montant.
#include "ui/saisie.h"

#include <QLineEdit>
#include <QTest>

using DateOptionnelle = std::optional<QDateTime>;
using EntierOptionnel = std::optional<qint64>;
using MoisOptionnels = std::optional<int>;

// Test columns carry their values by metatype. These declarations make the three optionals known
// to it, and the macro must stand outside any namespace.
Q_DECLARE_METATYPE(DateOptionnelle)
Q_DECLARE_METATYPE(EntierOptionnel)
Q_DECLARE_METATYPE(MoisOptionnels)

namespace {

// Expected value for accepted dates: midnight in local time, wrapped in the optional on return.
DateOptionnelle minuitLocal(int a, int m, int j)
{
    return QDateTime(QDate(a, m, j), QTime(0, 0), Qt::LocalTime);
}

} // namespace

// Each reader is a plain function from text to optional, checked row by row: the _data method
// fills the table and the method of the same name runs once per row. An empty optional means that
// the text is refused. The last test puts the amount filter on a real field, where typing, cursor
// and deletion come into play.
class TestSaisie : public QObject {
    Q_OBJECT

private slots:
    void date_data()
    {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<DateOptionnelle>("attendu");
        // The day comes first: 05/03 is 5 March.
        QTest::addRow("barres") << QStringLiteral("05/03/2024") << minuitLocal(2024, 3, 5);
        QTest::addRow("tirets, un chiffre") << QStringLiteral("5-3-2024") << minuitLocal(2024, 3, 5);
        // The two separators need not match.
        QTest::addRow("separateurs melanges") << QStringLiteral("1.2/2024") << minuitLocal(2024, 2, 1);
        QTest::addRow("blancs autour") << QStringLiteral("  05/03/2024\t") << minuitLocal(2024, 3, 5);
        // No-break spaces stuck to the ends, as pasted text may carry, are trimmed like ordinary
        // blanks.
        QTest::addRow("insecable colle") << QStringLiteral("\u00A005/03/2024\u202F") << minuitLocal(2024, 3, 5);
        QTest::addRow("29 fevrier bissextile") << QStringLiteral("29/02/2024") << minuitLocal(2024, 2, 29);
        QTest::addRow("31 decembre") << QStringLiteral("31/12/2024") << minuitLocal(2024, 12, 31);
        // The year takes exactly four digits; two are not completed to a century, and five are
        // refused in the next row.
        QTest::addRow("annee sur deux chiffres") << QStringLiteral("05/03/24") << DateOptionnelle();
        QTest::addRow("annee sur cinq chiffres") << QStringLiteral("05/03/20245") << DateOptionnelle();
        // Well formed, but the day does not exist: it is refused, not carried over into March.
        QTest::addRow("31 fevrier") << QStringLiteral("31/02/2024") << DateOptionnelle();
        QTest::addRow("31 avril") << QStringLiteral("31/04/2025") << DateOptionnelle();
        QTest::addRow("29 fevrier non bissextile") << QStringLiteral("29/02/2023") << DateOptionnelle();
        QTest::addRow("jour zero") << QStringLiteral("00/05/2024") << DateOptionnelle();
        QTest::addRow("mois treize") << QStringLiteral("15/13/2024") << DateOptionnelle();
        QTest::addRow("mois zero") << QStringLiteral("15/00/2024") << DateOptionnelle();
        QTest::addRow("jour sur trois chiffres") << QStringLiteral("005/03/2024") << DateOptionnelle();
        // Blanks are dropped around the date but do not separate its parts.
        QTest::addRow("autre separateur") << QStringLiteral("05 03 2024") << DateOptionnelle();
        QTest::addRow("texte autour") << QStringLiteral("le 05/03/2024") << DateOptionnelle();
        // Arabic-Indic digits count as digits in Unicode, yet only 0 to 9 are accepted.
        QTest::addRow("chiffres non ascii") << QStringLiteral("\u0660\u0665/03/2024") << DateOptionnelle();
        QTest::addRow("vide") << QString() << DateOptionnelle();
    }

    void date()
    {
        QFETCH(QString, texte);
        QFETCH(DateOptionnelle, attendu);
        const DateOptionnelle lu = lireDateSaisie(texte);
        // Compared first, so that when lu holds a value attendu does too and can be dereferenced.
        QCOMPARE(lu.has_value(), attendu.has_value());
        if (lu) {
            QCOMPARE(*lu, *attendu);
            // QDateTime equality compares instants, so a UTC value for the same moment would pass
            // the line above; the time spec needs its own check.
            QCOMPARE(lu->timeSpec(), Qt::LocalTime);
            QCOMPARE(lu->time(), QTime(0, 0));
        }
    }

    // The reader keeps the digits 0 to 9 and drops everything else, signs and separators included.
    void montant_data()
    {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<EntierOptionnel>("attendu");
        QTest::addRow("groupe avec F") << QStringLiteral("1\u202F234 F") << EntierOptionnel(1234);
        QTest::addRow("zeros de tete") << QStringLiteral("0012") << EntierOptionnel(12);
        QTest::addRow("moins ignore") << QStringLiteral("-5") << EntierOptionnel(5);
        // The comma is dropped, not read as a decimal mark: 12,50 gives 1250.
        QTest::addRow("virgule ignoree") << QStringLiteral("12,50") << EntierOptionnel(1250);
        // Zero is a real amount, distinct from the empty result given when no digit is found.
        QTest::addRow("zero") << QStringLiteral("0") << EntierOptionnel(0);
        QTest::addRow("quinze chiffres") << QStringLiteral("999 999 999 999 999") << EntierOptionnel(999999999999999);
        QTest::addRow("vide") << QString() << EntierOptionnel();
        QTest::addRow("sans chiffre") << QStringLiteral("F CFA") << EntierOptionnel();
        QTest::addRow("chiffres non ascii") << QStringLiteral("\u0661\u0662") << EntierOptionnel();
        // Twenty digits exceed the qint64 maximum, which has nineteen: the result is empty, not a
        // wrapped or capped number.
        QTest::addRow("hors qint64") << QStringLiteral("99999999999999999999") << EntierOptionnel();
    }

    void montant()
    {
        QFETCH(QString, texte);
        QFETCH(EntierOptionnel, attendu);
        QCOMPARE(lireMontantSaisi(texte), attendu);
    }

    // Years are multiplied by 12 and rounded to whole months: 1,5 gives 18. Comma and point both
    // serve as the decimal mark.
    void annees_data()
    {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<MoisOptionnels>("attendu");
        QTest::addRow("virgule et blancs") << QStringLiteral(" 1,5 ") << MoisOptionnels(18);
        QTest::addRow("entier") << QStringLiteral("2") << MoisOptionnels(24);
        QTest::addRow("point") << QStringLiteral("2.25") << MoisOptionnels(27);
        // Arrondi à 0 mois : ce n'est pas une durée.
        QTest::addRow("sous un demi-mois") << QStringLiteral("0,04") << MoisOptionnels();
        // 0.042 × 12 = 0.504, which rounds to 1, whereas 0.04 × 12 = 0.48 rounds to 0 and is
        // refused.
        QTest::addRow("un demi-mois") << QStringLiteral("0,042") << MoisOptionnels(1);
        // 0.125 × 12 = 1.5 exactly, and the half goes up to 2.
        QTest::addRow("demi loin de zero") << QStringLiteral("0,125") << MoisOptionnels(2);
        // Exponents are read as in any floating-point number: 10 years, so 120 months.
        QTest::addRow("exposant") << QStringLiteral("1e1") << MoisOptionnels(120);
        QTest::addRow("signe plus") << QStringLiteral("+3") << MoisOptionnels(36);
        QTest::addRow("fraction seule") << QStringLiteral(",5") << MoisOptionnels(6);
        QTest::addRow("point final") << QStringLiteral("5.") << MoisOptionnels(60);
        QTest::addRow("zero") << QStringLiteral("0") << MoisOptionnels();
        QTest::addRow("negatif") << QStringLiteral("-2") << MoisOptionnels();
        QTest::addRow("vide") << QString() << MoisOptionnels();
        QTest::addRow("lettres") << QStringLiteral("cinq") << MoisOptionnels();
        QTest::addRow("deux virgules") << QStringLiteral("1,2,3") << MoisOptionnels();
        // Blanks around the number are accepted, but a unit after it is not.
        QTest::addRow("unite collee") << QStringLiteral("5 ans") << MoisOptionnels();
        QTest::addRow("infini") << QStringLiteral("Infinity") << MoisOptionnels();
        // Too large for a double, so refused like an infinity typed out.
        QTest::addRow("exposant qui deborde") << QStringLiteral("1e400") << MoisOptionnels();
        // A valid double, but 12 billion months do not fit in an int: the range must be checked
        // before converting.
        QTest::addRow("hors des int") << QStringLiteral("1e9") << MoisOptionnels();
    }

    void annees()
    {
        QFETCH(QString, texte);
        QFETCH(MoisOptionnels, attendu);
        QCOMPARE(anneesVersMois(texte), attendu);
    }

    // The whole text is rebuilt at each edit: non-digits go, then the digits are grouped by three
    // from the right with U+202F.
    void filtreMontant_data()
    {
        QTest::addColumn<QString>("nouveauTexte");
        QTest::addColumn<QString>("attendu");
        QTest::addRow("lettre tapee") << QStringLiteral("12a34") << QStringLiteral("1\u202F234");
        // The old separator is misplaced once a digit is added: 1 | 2345 becomes 12 | 345.
        QTest::addRow("chiffre ajoute a un texte groupe")
            << QStringLiteral("1\u202F2345") << QStringLiteral("12\u202F345");
        // Leading zeros collapse, but one stays so that a typed zero remains visible.
        QTest::addRow("zeros de tete") << QStringLiteral("000") << QStringLiteral("0");
        // Only the first fifteen digits are kept; the rest are cut off and the text is not
        // refused.
        QTest::addRow("vingt chiffres colles")
            << QStringLiteral("12345678901234567890") << QStringLiteral("123\u202F456\u202F789\u202F012\u202F345");
        QTest::addRow("plus de chiffre") << QStringLiteral("F") << QString();
        QTest::addRow("vide") << QString() << QString();
    }

    void filtreMontant()
    {
        QFETCH(QString, nouveauTexte);
        QFETCH(QString, attendu);
        const TexteEtCurseur resultat = formaterSaisieMontant(nouveauTexte);
        QCOMPARE(resultat.texte, attendu);
        // Called with the text alone, the function puts the cursor at the end, counting separators
        // as characters.
        QCOMPARE(resultat.curseur, int(attendu.size()));
    }

    // Le filtre branché sur un vrai champ : frappe, frappe au milieu, collage, effacement.
    void filtreDansUnChamp()
    {
        QLineEdit champ;
        FiltreSaisieMontant filtre;
        // setValidator does not take ownership; filtre remains a local of this test.
        champ.setValidator(&filtre);

        // Keys arrive one at a time: the "a" disappears at once and the separator appears with the
        // fourth digit, leaving the cursor at 5, after it.
        QTest::keyClicks(&champ, QStringLiteral("12a34"));
        QCOMPARE(champ.text(), QStringLiteral("1\u202F234"));
        QCOMPARE(champ.cursorPosition(), 5);

        // The 9 goes in after the 1. The cursor then stands at 6, the end of the regrouped text,
        // not at 2 beside the new digit.
        champ.setCursorPosition(1);
        QTest::keyClick(&champ, Qt::Key_9);
        QCOMPARE(champ.text(), QStringLiteral("19\u202F234"));
        QCOMPARE(champ.cursorPosition(), 6);

        champ.clear();
        // insert brings the whole text in one edit, as a paste does, so the filter must shorten it
        // instead of rejecting it.
        champ.insert(QStringLiteral("12345678901234567890"));
        QCOMPARE(champ.text(), QStringLiteral("123\u202F456\u202F789\u202F012\u202F345"));
        QCOMPARE(champ.cursorPosition(), int(champ.text().size()));

        champ.clear();
        QTest::keyClick(&champ, Qt::Key_7);
        QCOMPARE(champ.text(), QStringLiteral("7"));
        // Deleting the last digit must be allowed: a filter that refused empty text would leave
        // the 7 stuck in the field.
        QTest::keyClick(&champ, Qt::Key_Backspace);
        QCOMPARE(champ.text(), QString());
    }
};

// The field test needs a QApplication, which this main creates.
QTEST_MAIN(TestSaisie)
#include "tst_saisie.moc"
