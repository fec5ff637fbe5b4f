// Écritures mises en tableaux et validation des réglages de leur export.

#include "closing/tables_ecritures.h"

#include <QTest>

namespace {

// Narrow no-break space expected between groups of three digits, so 1500 is compared as 1, this
// character, then 500.
const QString fine = QStringLiteral("\u202F");

// The validation cases lie on or just around these two bounds, and a missing start date is filled
// from the first one. Changing the year would invalidate the expected dates and messages.
Exercice exercice2025()
{
    return {.id = 21,
            .libelle = "2025",
            .debut = QDateTime(QDate(2025, 1, 1), QTime(0, 0)),
            .fin = QDateTime(QDate(2025, 12, 31), QTime(0, 0)),
            .statut = "ouvert",
            .clotureLe = std::nullopt};
}

// The single message expected for a period that is unreadable, reversed or outside the exercice. A
// start without an end has a different message.
const QString erreurPeriode = QStringLiteral("Une période de l’exercice, entre le 01/01/2025 et le 31/12/2025.");

} // namespace

// resume() and tableEcriture() check how entries are displayed, while validation() and
// reglagesGardes() check how the typed journal and period become export settings. The validation
// rows vary only the three typed fields; reglagesGardes() then checks that the other choices come
// through unchanged.
class TestTablesEcritures : public QObject {
    Q_OBJECT

private slots:
    void resume_data();
    void resume();
    void tableEcriture();
    void validation_data();
    void validation();
    void reglagesGardes();
};

void TestTablesEcritures::resume_data()
{
    QTest::addColumn<int>("nombre");
    QTest::addColumn<QString>("attendu");
    // Zero takes the singular, as French requires; the plural starts at two.
    QTest::addRow("aucune") << 0 << "0 écriture · débit 1" + fine + "500 F · crédit 1" + fine + "500 F";
    QTest::addRow("une") << 1 << "1 écriture · débit 1" + fine + "500 F · crédit 1" + fine + "500 F";
    QTest::addRow("deux") << 2 << "2 écritures · débit 1" + fine + "500 F · crédit 1" + fine + "500 F";
}

void TestTablesEcritures::resume()
{
    QFETCH(int, nombre);
    QFETCH(QString, attendu);
    // The list holds nombre default entries while the totals are set apart from them. Zero entries
    // still show 1 500 F on both sides, so the summary reads the stored totals and does not add up
    // the lines.
    EcrituresExercice e{.ecritures = QList<Ecriture>(nombre), .totalDebit = 1500, .totalCredit = 1500};
    QCOMPARE(resumeEcritures(e), attendu);
}

void TestTablesEcritures::tableEcriture()
{
    // The entry has no date and its sides differ, 4079722 against 379722, so the test covers the
    // dash in the title and a total row with two different amounts.
    const Ecriture e{.date = std::nullopt,
                     .libelle = "Dotations 2025",
                     .lignes = {{.compte = "6813", .credit = 0, .debit = 4079722, .libelle = "Dotations"},
                                {.compte = "2844", .credit = 379722, .debit = 0, .libelle = "Amortissements"}},
                     .equilibree = false};
    QCOMPARE(titreEcriture(e), "— · Dotations 2025");
    const ContenuRapport c = construireTableEcriture(e);
    QCOMPARE(c.colonnes.size(), size_t(4));
    QCOMPARE(c.colonnes[1].flex, 6);
    QCOMPARE(c.lignes.size(), size_t(3));
    // On an ordinary line the side at zero shows a dash, so each line here displays one amount.
    QCOMPARE(c.lignes[0].cellules, QStringList({"6813", "Dotations", "4" + fine + "079" + fine + "722", "—"}));
    QCOMPARE(c.lignes[1].cellules, QStringList({"2844", "Amortissements", "—", "379" + fine + "722"}));
    // The closing row is styled as a subtotal, not as a total, even though it is the last one.
    QCOMPARE(c.lignes[2].niveau, NiveauLigne::sousTotal);
    // Each side is totalled on its own, and the gap between 4 079 722 and 379 722 stays visible.
    QCOMPARE(c.lignes[2].cellules, QStringList({"", "Total", "4" + fine + "079" + fine + "722", "379" + fine + "722"}));
    // An entry marked as unbalanced still gets no note under its table.
    QVERIFY(!c.note);
    // An entry without lines keeps its total row, and there zero is written 0 instead of a dash.
    const ContenuRapport vide = construireTableEcriture({});
    QCOMPARE(vide.lignes.back().cellules, QStringList({"", "Total", "0", "0"}));
}

// Each row gives three typed values, then two expected errors, then the three values expected in
// the settings. An error column left empty means that no error is expected; when either is filled,
// the last three columns are not read.
void TestTablesEcritures::validation_data()
{
    QTest::addColumn<QString>("journal");
    QTest::addColumn<QString>("du");
    QTest::addColumn<QString>("au");
    QTest::addColumn<QString>("erreurJournal");
    QTest::addColumn<QString>("erreurPeriode");
    QTest::addColumn<QString>("journalEnvoye");
    QTest::addColumn<QString>("duEnvoye"); // vide : absent
    QTest::addColumn<QString>("auEnvoye");
    const QString journalRefuse = "De 1 à 10 lettres ou chiffres, par exemple OD.";
    // With both dates blank no period is sent at all; the bounds of the exercice are not filled
    // in.
    QTest::addRow("défauts") << "OD"
                             << ""
                             << ""
                             << ""
                             << ""
                             << "OD"
                             << ""
                             << "";
    // Outer blanks are removed and letters become capitals. The underscore and the hyphen are
    // accepted inside the code.
    QTest::addRow("journal nettoyé") << "  ach_1-x "
                                     << ""
                                     << ""
                                     << ""
                                     << ""
                                     << "ACH_1-X"
                                     << ""
                                     << "";
    // Ten characters is the longest journal accepted; the next row adds one and is refused.
    QTest::addRow("journal de 10") << "ABCDEFGHIJ"
                                   << ""
                                   << ""
                                   << ""
                                   << ""
                                   << "ABCDEFGHIJ"
                                   << ""
                                   << "";
    QTest::addRow("journal de 11") << "ABCDEFGHIJK"
                                   << ""
                                   << "" << journalRefuse << ""
                                   << ""
                                   << ""
                                   << "";
    QTest::addRow("journal avec point") << "O.D"
                                        << ""
                                        << "" << journalRefuse << ""
                                        << ""
                                        << ""
                                        << "";
    // The blanks are removed before the length is checked, so two spaces count as an empty
    // journal.
    QTest::addRow("journal vide") << "  "
                                  << ""
                                  << "" << journalRefuse << ""
                                  << ""
                                  << ""
                                  << "";
    // The period is wrong too, with a start in 2020 and no end, yet only the journal error is
    // expected: a refused journal hides the period error.
    QTest::addRow("journal d'abord") << "O.D"
                                     << "01/01/2020"
                                     << "" << journalRefuse << ""
                                     << ""
                                     << ""
                                     << "";
    // An end without a start is completed with the first day of the exercice, so 30/06/2025 gives
    // 2025-01-01 to 2025-06-30.
    QTest::addRow("fin seule") << "OD"
                               << ""
                               << "30/06/2025"
                               << ""
                               << ""
                               << "OD"
                               << "2025-01-01"
                               << "2025-06-30";
    // Start and end may be the same day, which gives a period of one day.
    QTest::addRow("bornes égales") << "OD"
                                   << "31/03/2025"
                                   << "31/03/2025"
                                   << ""
                                   << ""
                                   << "OD"
                                   << "2025-03-31"
                                   << "2025-03-31";
    // The reverse case is not completed: a start alone is refused and the user is asked for the
    // end, although the exercice has a last day that could have served.
    QTest::addRow("début seul") << "OD"
                                << "01/03/2025"
                                << ""
                                << ""
                                << "Indiquez aussi la fin de la période."
                                << ""
                                << ""
                                << "";
    // Both dates lie within the exercice, so their order alone causes the refusal.
    QTest::addRow("début après fin") << "OD"
                                     << "01/07/2025"
                                     << "30/06/2025"
                                     << "" << erreurPeriode << ""
                                     << ""
                                     << "";
    // The end falls one day after the last day of the exercice, which shows that the upper bound
    // is strict.
    QTest::addRow("fin hors exercice") << "OD"
                                       << ""
                                       << "01/01/2026"
                                       << "" << erreurPeriode << ""
                                       << ""
                                       << "";
    // The start falls one day before the exercice; a valid end does not make up for it.
    QTest::addRow("début hors exercice") << "OD"
                                         << "31/12/2024"
                                         << "30/06/2025"
                                         << "" << erreurPeriode << ""
                                         << ""
                                         << "";
    // The end is checked even when the start is blank: 31 February is refused, not moved to
    // another day.
    QTest::addRow("fin illisible") << "OD"
                                   << ""
                                   << "31/02/2025"
                                   << "" << erreurPeriode << ""
                                   << ""
                                   << "";
    QTest::addRow("début illisible") << "OD"
                                     << "xx"
                                     << "30/06/2025"
                                     << "" << erreurPeriode << ""
                                     << ""
                                     << "";
}

void TestTablesEcritures::validation()
{
    QFETCH(QString, journal);
    QFETCH(QString, du);
    QFETCH(QString, au);
    QFETCH(QString, erreurJournal);
    // This local value, read from the data row, hides the file constant of the same name for the
    // rest of the method.
    QFETCH(QString, erreurPeriode);
    QFETCH(QString, journalEnvoye);
    QFETCH(QString, duEnvoye);
    QFETCH(QString, auEnvoye);
    const auto resultat = validerReglagesExport({.choix = {}, .journal = journal, .du = du, .au = au}, exercice2025());
    // An absent error is compared as an empty string, so both comparisons run each time: the
    // expected message has to be there and the other field has to stay empty.
    if (!erreurJournal.isEmpty() || !erreurPeriode.isEmpty()) {
        const auto &erreurs = std::get<ErreursExportEcritures>(resultat);
        QCOMPARE(erreurs.journal.value_or(QString()), erreurJournal);
        QCOMPARE(erreurs.periode.value_or(QString()), erreurPeriode);
        // The result holds errors and no settings in this case, so the checks below do not apply.
        return;
    }
    // An absent bound is read as an empty string, which matches the empty columns of the rows
    // without a period.
    const auto &reglages = std::get<ReglagesExportEcritures>(resultat);
    QCOMPARE(reglages.journal, journalEnvoye);
    QCOMPARE(reglages.du.value_or(QString()), duEnvoye);
    QCOMPARE(reglages.au.value_or(QString()), auEnvoye);
}

void TestTablesEcritures::reglagesGardes()
{
    ReglagesExportEcritures choix;
    choix.format = "xlsx";
    choix.detail = "bien";
    choix.separateur = "tabulation";
    choix.date = "jjmmaa";
    choix.presentation = "sens";
    choix.acquisitions = true;
    // Une période ancienne dans les choix ne passe pas quand les champs sont vides.
    choix.du = "2020-01-01";
    choix.au = "2020-12-31";
    const auto resultat = validerReglagesExport({.choix = choix, .journal = "od", .du = "", .au = ""}, exercice2025());
    // The expected value starts as a copy of the choices and changes only the journal and the two
    // dates. Comparing whole structures thus catches a change to format, detail, separateur, date,
    // presentation or acquisitions.
    ReglagesExportEcritures attendu = choix;
    attendu.journal = "OD";
    attendu.du = std::nullopt;
    attendu.au = std::nullopt;
    QCOMPARE(std::get<ReglagesExportEcritures>(resultat), attendu);
}

QTEST_GUILESS_MAIN(TestTablesEcritures)
#include "tst_tables_ecritures.moc"
