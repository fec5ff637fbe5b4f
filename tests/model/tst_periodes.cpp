/*
 * Checks the first and last day that a period key gives, for the movement filter and for the
 * journal filter. The current time is passed in by each row, so the results do not depend on the
 * day of the run, only on the time zone that initTestCase() verifies first. bornes() runs both
 * functions on the same key and requires equal results, while reculer() tests the step of 29 days
 * by itself.
 */
#include "model/periodes.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

QDateTime local(int a, int m, int j, int h = 0, int min = 0)
{
    return QDateTime(QDate(a, m, j), QTime(h, min), Qt::LocalTime);
}

// Date invalide : pas de borne.
QDate borne(const std::optional<QDate> &d)
{
    // Turning an absent bound into a null QDate lets it be compared with the QDate() cells of the
    // table.
    return d.value_or(QDate());
}

} // namespace

class TestPeriodes : public QObject {
    Q_OBJECT

private slots:
    // QTest runs this slot once before the others, and a failure here stops the run, so a wrong
    // zone gives one clear message and not a series of wrong dates.
    void initTestCase()
    {
        // Les cas de changement d'heure n'ont de sens qu'avec un fuseau qui en a.
        QVERIFY2(local(2026, 1, 15).offsetFromUtc() == 3600 && local(2026, 7, 15).offsetFromUtc() == 7200,
                 "les tests supposent TZ=Europe/Paris");
    }

    void bornes_data()
    {
        // A QVariant can tell an absent key from an empty one, which a QString column compared by
        // value could not.
        QTest::addColumn<QVariant>("periode"); // invalide = rien
        QTest::addColumn<QDateTime>("maintenant");
        QTest::addColumn<QDate>("du");
        QTest::addColumn<QDate>("au");

        // The month runs up to today and not to its last day: on 15 March it covers the 1st to the
        // 15th.
        QTest::addRow("mois") << QVariant(u"mois"_s) << local(2026, 3, 15, 14, 30) << QDate(2026, 3, 1)
                              << QDate(2026, 3, 15);
        QTest::addRow("mois, premier jour")
            << QVariant(u"mois"_s) << local(2026, 3, 1) << QDate(2026, 3, 1) << QDate(2026, 3, 1);
        // Today is one of the 30 days, so the start is 29 days back: 1 March minus 1 is 28
        // February, minus 28 is 1 February, minus 29 is 31 January.
        QTest::addRow("30j sur mars") << QVariant(u"30j"_s) << local(2026, 3, 1) << QDate(2026, 1, 31)
                                      << QDate(2026, 3, 1);
        QTest::addRow("30j, année bissextile")
            << QVariant(u"30j"_s) << local(2024, 3, 1, 9) << QDate(2024, 2, 1) << QDate(2024, 3, 1);
        // Passage à l'heure d'été le 29 mars 2026 : 29 × 24 h avant minuit local
        // tomberaient la veille à 23 h.
        QTest::addRow("30j, le jour du passage à l'heure d'été")
            << QVariant(u"30j"_s) << local(2026, 3, 29, 12) << QDate(2026, 2, 28) << QDate(2026, 3, 29);
        QTest::addRow("30j, le lendemain du passage à l'heure d'été")
            << QVariant(u"30j"_s) << local(2026, 3, 30, 8) << QDate(2026, 3, 1) << QDate(2026, 3, 30);
        QTest::addRow("30j, deux semaines après le passage à l'heure d'été")
            << QVariant(u"30j"_s) << local(2026, 4, 12) << QDate(2026, 3, 14) << QDate(2026, 4, 12);
        // The day of the change lasts 25 hours, so counting 29 × 24 h back would land at 01:00 on
        // 27 September, still the expected date. The spring rows are the ones that tell the two
        // methods apart.
        QTest::addRow("30j, le lendemain du retour à l'heure d'hiver")
            << QVariant(u"30j"_s) << local(2026, 10, 26) << QDate(2026, 9, 27) << QDate(2026, 10, 26);
        QTest::addRow("annee") << QVariant(u"annee"_s) << local(2026, 7, 14) << QDate(2026, 1, 1) << QDate(2026, 7, 14);
        // The previous year is always complete, from 1 January to 31 December, whereas "annee"
        // stops today.
        QTest::addRow("annee_prec en janvier")
            << QVariant(u"annee_prec"_s) << local(2026, 1, 15) << QDate(2025, 1, 1) << QDate(2025, 12, 31);
        QTest::addRow("annee_prec en décembre")
            << QVariant(u"annee_prec"_s) << local(2026, 12, 31, 23, 59) << QDate(2025, 1, 1) << QDate(2025, 12, 31);
        // Aujourd'hui est le jour local : 22 h 30 UTC le 31 mars est déjà le 1er avril à Paris.
        QTest::addRow("maintenant en UTC")
            << QVariant(u"mois"_s) << QDateTime(QDate(2026, 3, 31), QTime(22, 30), Qt::UTC) << QDate(2026, 4, 1)
            << QDate(2026, 4, 1);
        QTest::addRow("tout") << QVariant(u"tout"_s) << local(2026, 3, 15) << QDate() << QDate();
        QTest::addRow("rien") << QVariant() << local(2026, 3, 15) << QDate() << QDate();
        QTest::addRow("clé vide") << QVariant(u""_s) << local(2026, 3, 15) << QDate() << QDate();
        // Keys are matched exactly. Another case or a leading space makes the key unknown, which
        // gives no bounds, like "tout".
        QTest::addRow("casse différente") << QVariant(u"Mois"_s) << local(2026, 3, 15) << QDate() << QDate();
        QTest::addRow("blancs autour") << QVariant(u" 30j"_s) << local(2026, 3, 15) << QDate() << QDate();
    }

    void bornes()
    {
        QFETCH(QVariant, periode);
        QFETCH(QDateTime, maintenant);
        const std::optional<QString> cle = periode.isValid() ? std::optional(periode.toString()) : std::nullopt;

        // The type and the search text are filled in to show that they do not change the bounds.
        const BornesPeriode b = bornesPeriode(
            FiltreMouvements{.type = TypeMouvement::sortie, .periode = cle, .recherche = u"chaise"_s}, maintenant);
        QTEST(borne(b.du), "du");
        QTEST(borne(b.au), "au");

        // Le journal suit la même règle, quels que soient sa famille et sa recherche.
        const BornesPeriode j =
            bornesPeriodeFiltre(FiltreJournal{.action = u"pv."_s, .periode = cle, .recherche = u"x"_s}, maintenant);
        QCOMPARE(j, b);
    }

    void reculer()
    {
        // En heure locale, le même minuit 29 jours de calendrier plus tôt, changement
        // d'heure ou non.
        QCOMPARE(reculerDe29Jours(local(2026, 3, 30)), local(2026, 3, 1));
        QCOMPARE(reculerDe29Jours(local(2026, 3, 1)), local(2026, 1, 31));
        const QDateTime utc(QDate(2026, 3, 30), QTime(0, 0), Qt::UTC);
        QCOMPARE(reculerDe29Jours(utc), QDateTime(QDate(2026, 3, 1), QTime(0, 0), Qt::UTC));
        // QDateTime equality compares instants whatever their time spec, so the comparison above
        // would accept a local result. This line checks that UTC is kept.
        QCOMPARE(reculerDe29Jours(utc).timeSpec(), Qt::UTC);
    }
};

QTEST_GUILESS_MAIN(TestPeriodes)
#include "tst_periodes.moc"
