// Allure des chiffres affichés : comparaisons point de code par point de code
// (U+202F entre les milliers, U+2212 pour un écart négatif, U+2014 pour l'absence).
#include "ui/formatage.h"
#include "ui/saisie.h"

#include <QTest>
#include <QTimeZone>

#include <limits>

using DateOptionnelle = std::optional<QDateTime>;
using EntierOptionnel = std::optional<qint64>;
using MoisOptionnels = std::optional<int>;

// Test data passes through QVariant between addColumn() and QFETCH, so the optional types are
// declared to the meta-type system.
Q_DECLARE_METATYPE(DateOptionnelle)
Q_DECLARE_METATYPE(EntierOptionnel)
Q_DECLARE_METATYPE(MoisOptionnels)

namespace {

// Same fields as locale() but tagged UTC: the pair tells formatters that convert to local time
// from those that keep the stored fields.
QDateTime utc(int a, int m, int j, int h, int min)
{
    return QDateTime(QDate(a, m, j), QTime(h, min), Qt::UTC);
}

QDateTime locale(int a, int m, int j, int h, int min)
{
    return QDateTime(QDate(a, m, j), QTime(h, min), Qt::LocalTime);
}

} // namespace

// Each formatter has a table of rows and a slot that Qt Test runs once per row. The rows pin down
// the three things that differ between formatters: what an absent value gives, whether a date is
// converted to local time, and how signs and thousands are written.
class TestFormatage : public QObject {
    Q_OBJECT

private slots:
    // When initTestCase fails, Qt Test runs none of the other tests, so a machine in another zone
    // reports this one cause instead of several wrong hours.
    void initTestCase()
    {
        // Les conversions vers l'heure locale supposent le fuseau des tests.
        QCOMPARE(QTimeZone::systemTimeZoneId(), QByteArray("Europe/Paris"));
    }

    void date_data()
    {
        QTest::addColumn<DateOptionnelle>("valeur");
        QTest::addColumn<QString>("attendu");
        QTest::addRow("aucune") << DateOptionnelle() << QStringLiteral("\u2014");
        QTest::addRow("locale") << DateOptionnelle(locale(2024, 3, 5, 14, 7)) << QStringLiteral("05/03/2024");
        // 23:30 UTC est déjà le lendemain à Paris : le jour stocké reste affiché.
        QTest::addRow("utc tard le soir") << DateOptionnelle(utc(2024, 3, 5, 23, 30)) << QStringLiteral("05/03/2024");
        // The year is padded to four digits: 987 becomes 0987.
        QTest::addRow("annee sur quatre chiffres")
            << DateOptionnelle(locale(987, 1, 9, 0, 0)) << QStringLiteral("09/01/0987");
    }

    void date()
    {
        QFETCH(DateOptionnelle, valeur);
        QFETCH(QString, attendu);
        QCOMPARE(formaterDate(valeur), attendu);
    }

    // Same day as formaterDate for a given value, but absence gives empty text, fit for an input
    // field, instead of the dash.
    void dateSaisie_data()
    {
        QTest::addColumn<DateOptionnelle>("valeur");
        QTest::addColumn<QString>("attendu");
        QTest::addRow("aucune donne le texte vide") << DateOptionnelle() << QString();
        QTest::addRow("locale") << DateOptionnelle(locale(2024, 12, 31, 0, 0)) << QStringLiteral("31/12/2024");
        // This instant is 00:30 on 6 March in Paris; the field must still show the stored 5 March.
        QTest::addRow("utc sans conversion")
            << DateOptionnelle(utc(2024, 3, 5, 23, 30)) << QStringLiteral("05/03/2024");
    }

    void dateSaisie()
    {
        QFETCH(DateOptionnelle, valeur);
        QFETCH(QString, attendu);
        QCOMPARE(formaterDateSaisie(valeur), attendu);
    }

    // Unlike the two date-only formatters, this one converts to local time, so the day shown can
    // differ from the stored one.
    void dateHeure_data()
    {
        QTest::addColumn<DateOptionnelle>("valeur");
        QTest::addColumn<QString>("attendu");
        QTest::addRow("aucune") << DateOptionnelle() << QStringLiteral("\u2014");
        QTest::addRow("locale telle quelle")
            << DateOptionnelle(locale(2024, 3, 5, 14, 7)) << QStringLiteral("05/03/2024 \u00E0 14:07");
        QTest::addRow("utc en hiver, +1 h")
            << DateOptionnelle(utc(2024, 3, 5, 13, 7)) << QStringLiteral("05/03/2024 \u00E0 14:07");
        // Paris is two hours ahead of UTC in summer: 22:30 on 1 July becomes 00:30 on 2 July.
        QTest::addRow("utc en ete, +2 h et jour suivant")
            << DateOptionnelle(utc(2024, 7, 1, 22, 30)) << QStringLiteral("02/07/2024 \u00E0 00:30");
        // 09:05 at one hour behind UTC is 10:05 UTC, hence 11:05 in Paris in winter.
        QTest::addRow("decalage explicite")
            << DateOptionnelle(QDateTime(QDate(2024, 3, 5), QTime(9, 5), Qt::OffsetFromUTC, -3600))
            << QStringLiteral("05/03/2024 \u00E0 11:05");
    }

    void dateHeure()
    {
        QFETCH(DateOptionnelle, valeur);
        QFETCH(QString, attendu);
        QCOMPARE(formaterDateHeure(valeur), attendu);
    }

    void nombre_data()
    {
        QTest::addColumn<qint64>("valeur");
        QTest::addColumn<QString>("attendu");
        QTest::addRow("zero") << qint64(0) << QStringLiteral("0");
        // Together with the next row, this marks the limit where grouping starts: 999 has no
        // separator, 1000 has one.
        QTest::addRow("trois chiffres") << qint64(999) << QStringLiteral("999");
        QTest::addRow("mille") << qint64(1000) << QStringLiteral("1\u202F000");
        QTest::addRow("millions") << qint64(1234567) << QStringLiteral("1\u202F234\u202F567");
        // A plain number keeps the ASCII hyphen; only formaterEcartSigne uses U+2212.
        QTest::addRow("negatif avec trait d'union") << qint64(-1250) << QStringLiteral("-1\u202F250");
        // The magnitude 9223372036854775808 does not fit in a qint64, so a formatter that negated
        // the value before grouping its digits would overflow here.
        QTest::addRow("plus petit qint64")
            << std::numeric_limits<qint64>::min()
            << QStringLiteral("-9\u202F223\u202F372\u202F036\u202F854\u202F775\u202F808");
    }

    void nombre()
    {
        QFETCH(qint64, valeur);
        QFETCH(QString, attendu);
        QCOMPARE(formaterNombre(valeur), attendu);
    }

    void nombreOuTiret_data()
    {
        QTest::addColumn<EntierOptionnel>("valeur");
        QTest::addColumn<QString>("attendu");
        QTest::addRow("aucun") << EntierOptionnel() << QStringLiteral("\u2014");
        // Zero is a value, not an absence: it must not give the dash.
        QTest::addRow("zero") << EntierOptionnel(0) << QStringLiteral("0");
        QTest::addRow("groupe") << EntierOptionnel(25000) << QStringLiteral("25\u202F000");
    }

    void nombreOuTiret()
    {
        QFETCH(EntierOptionnel, valeur);
        QFETCH(QString, attendu);
        QCOMPARE(formaterNombreOuTiret(valeur), attendu);
    }

    void montantOuVide_data()
    {
        QTest::addColumn<EntierOptionnel>("valeur");
        QTest::addColumn<QString>("attendu");
        // Le texte initial d'un champ : jamais le tiret, qui se lirait comme une saisie.
        QTest::addRow("aucun") << EntierOptionnel() << QString();
        QTest::addRow("zero") << EntierOptionnel(0) << QStringLiteral("0");
        QTest::addRow("millions") << EntierOptionnel(1234567) << QStringLiteral("1\u202F234\u202F567");
    }

    // The round trip also binds lireMontantSaisi: it must accept the U+202F separators, read "0"
    // as zero and read empty text as no value.
    void montantOuVide()
    {
        QFETCH(EntierOptionnel, valeur);
        QFETCH(QString, attendu);
        QCOMPARE(texteMontantOuVide(valeur), attendu);
        // Relu par le champ montant, il redonne la valeur.
        QCOMPARE(lireMontantSaisi(texteMontantOuVide(valeur)), valeur);
    }

    void montant_data()
    {
        QTest::addColumn<EntierOptionnel>("valeur");
        QTest::addColumn<QString>("attendu");
        QTest::addRow("aucun") << EntierOptionnel() << QStringLiteral("\u2014");
        // Zero keeps its unit, while an absent amount is the dash alone, without F.
        QTest::addRow("zero") << EntierOptionnel(0) << QStringLiteral("0 F");
        QTest::addRow("mille") << EntierOptionnel(1000) << QStringLiteral("1\u202F000 F");
        QTest::addRow("millions") << EntierOptionnel(1234567) << QStringLiteral("1\u202F234\u202F567 F");
        // Fifteen digits, so five full groups and four separators.
        QTest::addRow("plus grand saisissable")
            << EntierOptionnel(999999999999999) << QStringLiteral("999\u202F999\u202F999\u202F999\u202F999 F");
    }

    void montant()
    {
        QFETCH(EntierOptionnel, valeur);
        QFETCH(QString, attendu);
        // In "0 F" the character at size - 2 is the space before F. The dash is a single
        // character, for which that index would be -1, so the check is made only when there is a
        // value.
        const QString texte = formaterMontant(valeur);
        QCOMPARE(texte, attendu);
        // L'espace avant F est une espace ordinaire, pas l'insécable des milliers.
        if (valeur)
            QCOMPARE(texte.at(texte.size() - 2), QChar(u' '));
    }

    // Three cases by sign: nothing before zero, U+2212 before a negative, an explicit plus before
    // a positive. The thousands are grouped as in formaterNombre.
    void ecartSigne_data()
    {
        QTest::addColumn<qint64>("valeur");
        QTest::addColumn<QString>("attendu");
        QTest::addRow("zero sans signe") << qint64(0) << QStringLiteral("0");
        QTest::addRow("negatif avec U+2212") << qint64(-1250) << QStringLiteral("\u22121\u202F250");
        QTest::addRow("positif avec plus") << qint64(1250) << QStringLiteral("+1\u202F250");
        QTest::addRow("petit negatif") << qint64(-7) << QStringLiteral("\u22127");
        // Same overflow trap as in nombre_data: the sign has to be replaced without negating the
        // value as a qint64.
        QTest::addRow("plus petit qint64")
            << std::numeric_limits<qint64>::min()
            << QStringLiteral("\u22129\u202F223\u202F372\u202F036\u202F854\u202F775\u202F808");
    }

    void ecartSigne()
    {
        QFETCH(qint64, valeur);
        QFETCH(QString, attendu);
        QCOMPARE(formaterEcartSigne(valeur), attendu);
    }

    // The text is months divided by 12, rounded to two decimals, with a decimal comma, no trailing
    // decimal zeros and no thousands separator. An absent duration gives empty text.
    void moisEnAnnees_data()
    {
        QTest::addColumn<MoisOptionnels>("mois");
        QTest::addColumn<QString>("attendu");
        QTest::addRow("aucune") << MoisOptionnels() << QString();
        QTest::addRow("0") << MoisOptionnels(0) << QStringLiteral("0");
        QTest::addRow("12") << MoisOptionnels(12) << QStringLiteral("1");
        QTest::addRow("60") << MoisOptionnels(60) << QStringLiteral("5");
        // 1440 / 12 = 120: zeros may be removed only after the comma, otherwise this would become
        // 12.
        QTest::addRow("1440 sans groupement") << MoisOptionnels(1440) << QStringLiteral("120");
        // 18 / 12 = 1.50, shown as 1,5.
        QTest::addRow("18, zero final retire") << MoisOptionnels(18) << QStringLiteral("1,5");
        QTest::addRow("6") << MoisOptionnels(6) << QStringLiteral("0,5");
        // 7 / 12 = 0.5833, rounded down to 0,58; the next row, 20 / 12 = 1.6667, rounds up to
        // 1,67, which cutting off the digits would miss.
        QTest::addRow("7 arrondi au centieme") << MoisOptionnels(7) << QStringLiteral("0,58");
        QTest::addRow("20 arrondi par exces") << MoisOptionnels(20) << QStringLiteral("1,67");
        QTest::addRow("1") << MoisOptionnels(1) << QStringLiteral("0,08");
        // 11 / 12 = 0.9167, so less than a full year never shows as 1.
        QTest::addRow("11 reste sous 1") << MoisOptionnels(11) << QStringLiteral("0,92");
        // 12007 / 12 = 1000.5833: a whole part of four digits still takes no separator, where
        // formaterNombre would add one.
        QTest::addRow("12007 sans groupement") << MoisOptionnels(12007) << QStringLiteral("1000,58");
    }

    void moisEnAnnees()
    {
        QFETCH(MoisOptionnels, mois);
        QFETCH(QString, attendu);
        QCOMPARE(moisVersAnnees(mois), attendu);
    }
};

// The formatters work on plain values, so a QCoreApplication is enough and the test runs without a
// display.
QTEST_GUILESS_MAIN(TestFormatage)
#include "tst_formatage.moc"
