/*
 * Checks the value behaviour of the journal filter: defaults, equality and hash, partial copies,
 * and the test that tells whether anything is being filtered. The last test applies that same
 * question to FiltreMouvements. Throughout, an optional field counts by its presence, not by its
 * content.
 */
#include "model/filtres_journal.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Declares the type to Qt's meta-type system, through which the columns of the data tables carry
// FiltreJournal values.
Q_DECLARE_METATYPE(FiltreJournal)

class TestFiltresJournal : public QObject {
    Q_OBJECT

private slots:
    void parDefaut()
    {
        const FiltreJournal f;
        QVERIFY(!f.action && !f.periode);
        QCOMPARE(f.recherche, QString());
        QVERIFY(!aDesFiltresActifs(f));
    }

    void egalite_data()
    {
        QTest::addColumn<FiltreJournal>("a");
        QTest::addColumn<FiltreJournal>("b");
        QTest::addColumn<bool>("egaux");

        const FiltreJournal base{.action = u"bien."_s, .periode = u"mois"_s, .recherche = u"Awa"_s};
        QTest::addRow("identiques") << base << base << true;
        QTest::addRow("vides") << FiltreJournal{} << FiltreJournal{} << true;
        // Positional values follow the field order action, periode, recherche. Reordering the
        // fields in the structure would silently change what these rows test.
        QTest::addRow("famille") << base << FiltreJournal{u"pv."_s, u"mois"_s, u"Awa"_s} << false;
        QTest::addRow("période") << base << FiltreJournal{u"bien."_s, u"30j"_s, u"Awa"_s} << false;
        // The search text is compared with its case: "Awa" and "awa" are two different filters.
        QTest::addRow("recherche") << base << FiltreJournal{u"bien."_s, u"mois"_s, u"awa"_s} << false;
        // An empty text in action is a present value, so it differs from no action.
        QTest::addRow("famille rien ou vide") << FiltreJournal{} << FiltreJournal{.action = u""_s} << false;
        QTest::addRow("période rien ou choisie") << FiltreJournal{} << FiltreJournal{.periode = u"tout"_s} << false;
    }

    void egalite()
    {
        QFETCH(FiltreJournal, a);
        QFETCH(FiltreJournal, b);
        QFETCH(bool, egaux);
        QCOMPARE(estEgalFiltreJournal(a, b), egaux);
        // Comparing in both directions checks that equality is symmetric.
        QCOMPARE(estEgalFiltreJournal(b, a), egaux);
        // Hashes are compared only for equal filters, with the same seed on both sides; different
        // filters may legitimately share a hash.
        if (egaux)
            QCOMPARE(qHash(a, 7), qHash(b, 7));
    }

    void copie()
    {
        const FiltreJournal f{.action = u"bien."_s, .periode = u"mois"_s, .recherche = u"Awa"_s};
        QCOMPARE(copierFiltreJournal(f, {}), f);
        // An explicit std::nullopt erases periode, while action and recherche, which are not
        // given, keep "bien." and "Awa".
        const FiltreJournal sansPeriode = copierFiltreJournal(f, {.periode = std::nullopt});
        QCOMPARE(sansPeriode, (FiltreJournal{u"bien."_s, std::nullopt, u"Awa"_s}));
        // The empty recherche is a given value and replaces "Awa"; periode is not given and stays
        // "mois".
        const FiltreJournal autre = copierFiltreJournal(f, {.action = u"pv."_s, .recherche = u""_s});
        QCOMPARE(autre, (FiltreJournal{u"pv."_s, u"mois"_s, u""_s}));
    }

    void filtresActifs_data()
    {
        QTest::addColumn<FiltreJournal>("filtre");
        QTest::addColumn<bool>("actif");

        QTest::addRow("vide") << FiltreJournal{} << false;
        QTest::addRow("famille") << FiltreJournal{.action = u"pv."_s} << true;
        // The period "tout" makes the filter active as soon as it is chosen; only an absent period
        // leaves it inactive.
        QTest::addRow("période tout") << FiltreJournal{.periode = u"tout"_s} << true;
        // The search is not trimmed, so a single blank is enough.
        QTest::addRow("recherche d'un blanc") << FiltreJournal{.recherche = u" "_s} << true;
    }

    void filtresActifs()
    {
        QFETCH(FiltreJournal, filtre);
        QTEST(aDesFiltresActifs(filtre), "actif");
    }

    void filtresActifsMouvements()
    {
        QVERIFY(!aDesFiltresActifs(FiltreMouvements{}));
        // A type is active even when it is the enumeration's first member, so the test must look
        // at its presence and not at its numeric value.
        QVERIFY(aDesFiltresActifs(FiltreMouvements{.type = TypeMouvement::entree}));
        QVERIFY(aDesFiltresActifs(FiltreMouvements{.periode = u"30j"_s}));
        QVERIFY(aDesFiltresActifs(FiltreMouvements{.recherche = u"x"_s}));
    }
};

QTEST_GUILESS_MAIN(TestFiltresJournal)
#include "tst_filtres_journal.moc"
