/*
 * Pins the mapping between JSON texts, enumeration members and displayed labels, then the
 * equality, hashing and copying of FiltreRegistre and FiltreMouvements. The reading table passes
 * one JSON value through five readers and compares each result as text, so a row shows both the
 * reader that recognises the value and the fallback of the others. The filter tests turn on one
 * distinction: an absent field differs from a field that is present but empty, or that holds the
 * first enumeration member.
 */
#include "model/enumerations.h"
#include "model/filtres.h"
#include "outils.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestEnumerations : public QObject {
    Q_OBJECT

private slots:
    // An unrecognised value does not fail: each reader falls back to its own default, which is
    // actif, bon, transfert, soumis or brouillon. A row therefore expects these defaults except in
    // the columns whose enumeration knows the text. Adding an enumeration means adding a column
    // here and a value to each row, in the same order.
    void lecture_data()
    {
        QTest::addColumn<QByteArray>("valeur");
        QTest::addColumn<QString>("statutBien");
        QTest::addColumn<QString>("etatBien");
        QTest::addColumn<QString>("typeMouvement");
        QTest::addColumn<QString>("statutBon");
        QTest::addColumn<QString>("statutCampagne");

        // Chaque ligne lit la même valeur avec les cinq lecteurs.
        QTest::addRow("sorti") << QByteArray("\"sorti\"") << u"StatutBien.sorti"_s << u"EtatBien.bon"_s
                               << u"TypeMouvement.transfert"_s << u"StatutBon.soumis"_s
                               << u"StatutCampagne.brouillon"_s;
        QTest::addRow("Sorti, la casse compte")
            << QByteArray("\"Sorti\"") << u"StatutBien.actif"_s << u"EtatBien.bon"_s << u"TypeMouvement.transfert"_s
            << u"StatutBon.soumis"_s << u"StatutCampagne.brouillon"_s;
        // A number is not taken as a member's position: 2 gives the five defaults.
        QTest::addRow("nombre") << QByteArray("2") << u"StatutBien.actif"_s << u"EtatBien.bon"_s
                                << u"TypeMouvement.transfert"_s << u"StatutBon.soumis"_s
                                << u"StatutCampagne.brouillon"_s;
        QTest::addRow("null") << QByteArray("null") << u"StatutBien.actif"_s << u"EtatBien.bon"_s
                              << u"TypeMouvement.transfert"_s << u"StatutBon.soumis"_s << u"StatutCampagne.brouillon"_s;
        // The JSON text is hors_service while the member is horsService, so this row and the
        // horsService one below show that only the JSON spelling is matched.
        QTest::addRow("hors_service") << QByteArray("\"hors_service\"") << u"StatutBien.actif"_s
                                      << u"EtatBien.horsService"_s << u"TypeMouvement.transfert"_s
                                      << u"StatutBon.soumis"_s << u"StatutCampagne.brouillon"_s;
        QTest::addRow("horsService, le nom du membre")
            << QByteArray("\"horsService\"") << u"StatutBien.actif"_s << u"EtatBien.bon"_s
            << u"TypeMouvement.transfert"_s << u"StatutBon.soumis"_s << u"StatutCampagne.brouillon"_s;
        QTest::addRow("entree") << QByteArray("\"entree\"") << u"StatutBien.actif"_s << u"EtatBien.bon"_s
                                << u"TypeMouvement.entree"_s << u"StatutBon.soumis"_s << u"StatutCampagne.brouillon"_s;
        QTest::addRow("refuse") << QByteArray("\"refuse\"") << u"StatutBien.actif"_s << u"EtatBien.bon"_s
                                << u"TypeMouvement.transfert"_s << u"StatutBon.refuse"_s
                                << u"StatutCampagne.brouillon"_s;
        QTest::addRow("refusé, l’accent compte")
            << QByteArray("\"refusé\"") << u"StatutBien.actif"_s << u"EtatBien.bon"_s << u"TypeMouvement.transfert"_s
            << u"StatutBon.soumis"_s << u"StatutCampagne.brouillon"_s;
        // Blanks are not trimmed before matching, so the leading space makes the text unknown and
        // the state falls back to bon.
        QTest::addRow("blanc autour") << QByteArray("\" moyen\"") << u"StatutBien.actif"_s << u"EtatBien.bon"_s
                                      << u"TypeMouvement.transfert"_s << u"StatutBon.soumis"_s
                                      << u"StatutCampagne.brouillon"_s;
        QTest::addRow("terrain_clos") << QByteArray("\"terrain_clos\"") << u"StatutBien.actif"_s << u"EtatBien.bon"_s
                                      << u"TypeMouvement.transfert"_s << u"StatutBon.soumis"_s
                                      << u"StatutCampagne.terrainClos"_s;
        // Two enumerations have a brouillon member. For StatutCampagne it is also the fallback, so
        // only the statutBien column, whose fallback is actif, proves a match in this row.
        QTest::addRow("campagne brouillon")
            << QByteArray("\"brouillon\"") << u"StatutBien.brouillon"_s << u"EtatBien.bon"_s
            << u"TypeMouvement.transfert"_s << u"StatutBon.soumis"_s << u"StatutCampagne.brouillon"_s;
        QTest::addRow("texte vide") << QByteArray("\"\"") << u"StatutBien.actif"_s << u"EtatBien.bon"_s
                                    << u"TypeMouvement.transfert"_s << u"StatutBon.soumis"_s
                                    << u"StatutCampagne.brouillon"_s;
    }

    void lecture()
    {
        QFETCH(QByteArray, valeur);
        const Json v = json(valeur);
        // Comparing the diagnostic text, such as "StatutBien.sorti", lets the table hold plain
        // strings and makes a failed row readable. QTEST takes the expected value from the column
        // named in its second argument.
        QTEST(texteDiagnostic(lireStatutBien(v)), "statutBien");
        QTEST(texteDiagnostic(lireEtatBien(v)), "etatBien");
        QTEST(texteDiagnostic(lireTypeMouvement(v)), "typeMouvement");
        QTEST(texteDiagnostic(lireStatutBon(v)), "statutBon");
        QTEST(texteDiagnostic(lireStatutCampagne(v)), "statutCampagne");
    }

    void libellesEtTextes()
    {
        QCOMPARE(libelle(StatutBien::brouillon), u"À compléter"_s);
        QCOMPARE(libelle(EtatBien::horsService), u"Hors service"_s);
        // texteJson goes the opposite way to lireEtatBien: it must give back hors_service, the
        // spelling the reader accepts, and not the member name.
        QCOMPARE(texteJson(EtatBien::horsService), u"hors_service"_s);
        QCOMPARE(libelle(TypeMouvement::entree), u"Entrée au registre"_s);
        // Apostrophe typographique U+2019.
        QCOMPARE(libelle(StatutBon::soumis), u"En attente d\u2019approbation"_s);
        QCOMPARE(libelle(StatutBon::approuve), u"Approuvé, à exécuter"_s);
        QCOMPARE(libelle(StatutCampagne::terrainClos), u"Rapprochement"_s);
        // Fixes the numeric position of validee. Inserting or moving a member before it would
        // change the 3 and fail here.
        QCOMPARE(int(StatutCampagne::validee), 3);
        QCOMPARE(texteJson(StatutBien::sorti), u"sorti"_s);
    }

    void egaliteFiltreRegistre()
    {
        const FiltreRegistre defaut;
        QCOMPARE(defaut.q, QString());
        // A default filter is not an empty one: it already restricts the status to "actif", while
        // the other optional fields are absent.
        QCOMPARE(defaut.statut, u"actif"_s);
        QVERIFY(!defaut.lieu && !defaut.famille && !defaut.etat && !defaut.parent && !defaut.ensemble);

        FiltreRegistre a;
        a.ensemble = 7;
        FiltreRegistre b = a;
        QVERIFY(a == b);
        // Equal filters must have equal hashes, or a QHash keyed by them would miss entries.
        QCOMPARE(qHash(a), qHash(b));
        b.ensemble = 8;
        // Only ensemble differs here, 7 against 8, so this fails if the comparison forgets that
        // field.
        QVERIFY(!estEgalFiltreRegistre(a, b));
        // Un champ vide n'est pas un champ absent.
        FiltreRegistre c, d;
        c.etat = QString();
        QVERIFY(c != d);
        // Hashing does not in general promise different results for different values. This pair is
        // checked to make sure that the presence of etat counts in the hash, even when its text is
        // empty.
        QVERIFY(qHash(c) != qHash(d));
    }

    void copieFiltreRegistre()
    {
        // Statut is left untouched and so holds its default "actif", which the copies below must
        // either keep or erase.
        FiltreRegistre f;
        f.q = u"table"_s;
        f.lieu = 3;
        f.parent = 9;
        f.ensemble = 10;

        // Rien de donné : tout est gardé.
        QCOMPARE(copierFiltreRegistre(f, {}), f);

        // Un rien explicite efface ; une valeur remplace ; parent et ensemble restent.
        const FiltreRegistre g =
            copierFiltreRegistre(f, {.statut = std::nullopt, .famille = 4, .etat = "hors_service"});
        // Each argument of the copy has three states: not given keeps the old value, std::nullopt
        // erases it, and a value replaces it. Here q and lieu are not given, so "table" and 3
        // survive, statut goes from "actif" to nothing, and famille goes from nothing to 4.
        QCOMPARE(g.q, u"table"_s);
        QCOMPARE(g.statut, std::nullopt);
        QCOMPARE(g.lieu, 3);
        QCOMPARE(g.famille, 4);
        QCOMPARE(g.etat, u"hors_service"_s);
        QCOMPARE(g.parent, 9);
        QCOMPARE(g.ensemble, 10);

        // For q an empty string is a given value, so "table" is replaced by an empty text and not
        // kept. Lieu goes from 3 to absent in the same call.
        const FiltreRegistre h = copierFiltreRegistre(f, {.q = QString(), .lieu = std::nullopt});
        QCOMPARE(h.q, QString());
        QCOMPARE(h.lieu, std::nullopt);
        QCOMPARE(h.statut, u"actif"_s);
    }

    void egaliteFiltreMouvements()
    {
        const FiltreMouvements defaut;
        QVERIFY(!defaut.type && !defaut.periode && defaut.recherche.isEmpty());

        const FiltreMouvements a{.type = TypeMouvement::sortie, .periode = u"30j"_s, .recherche = u"x"_s};
        FiltreMouvements b = a;
        QVERIFY(estEgalFiltreMouvements(a, b));
        QCOMPARE(qHash(a), qHash(b));
        // Only type changes from here on: first sortie against nothing, then sortie against
        // entree. The comparison has to see both the absence and the member.
        b.type = std::nullopt;
        QVERIFY(a != b);
        b.type = TypeMouvement::entree;
        QVERIFY(a != b);
        // Aucun genre n'est pas le genre de position 0.
        QVERIFY(FiltreMouvements{} != FiltreMouvements{.type = TypeMouvement::entree});
    }
};

QTEST_GUILESS_MAIN(TestEnumerations)
#include "tst_enumerations.moc"
