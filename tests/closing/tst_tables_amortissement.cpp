// Tableau d'amortissement mis en tableau, et la date d'arrêt d'une situation.

#include "closing/tables_amortissement.h"

#include <QTest>

namespace {

// Narrow no-break space, the separator expected between groups of three digits. An ordinary space
// in its place would make the comparisons fail, though both look alike on screen.
const QString fine = QStringLiteral("\u202F");
using Montants = QList<std::pair<QString, qint64>>;

// Only the listed keys are inserted, so an empty list gives a line whose amounts are all absent.
// The id, number, exit date and count of biens keep their defaults until a test sets them.
LigneTableauAmortissement ligne(const QString &libelle, Montants montants)
{
    LigneTableauAmortissement l;
    l.libelle = libelle;
    for (auto &[cle, v] : montants)
        l.montants.inserer(cle, v);
    return l;
}

// Both bounds are set at midnight. The dateArret() cases and the dates quoted in the expected
// error message depend on them, so they have to change together.
Exercice exercice2025()
{
    return {.id = 21,
            .libelle = "2025",
            .debut = QDateTime(QDate(2025, 1, 1), QTime(0, 0)),
            .fin = QDateTime(QDate(2025, 12, 31), QTime(0, 0)),
            .statut = "ouvert",
            .clotureLe = std::nullopt};
}

} // namespace

// The tests go from the single line to the whole table: cellules() fixes how amounts are written,
// parFamille() and bienParBien() check the two layouts chosen by a boolean, and sansBien() covers
// the empty table. dateArret() is independent of these and checks how a typed date is read against
// the exercice.
class TestTablesAmortissement : public QObject {
    Q_OBJECT

private slots:
    void cellules_data();
    void cellules();
    void parFamille();
    void bienParBien();
    void sansBien();
    void dateArret_data();
    void dateArret();
};

void TestTablesAmortissement::cellules_data()
{
    QTest::addColumn<Montants>("montants");
    QTest::addColumn<QStringList>("attendu");
    // The expected cells follow the order brut, cumul_ouverture, dotation, cumul_fin, vnc,
    // derogatoire. A missing brut or vnc reads 0, while the other four read a dash.
    QTest::addRow("clés absentes") << Montants{} << QStringList({"0", "—", "—", "—", "0", "—"});
    // The amounts agree with each other: 70000 + 120000 = 190000, and 1200000 - 190000 = 1010000.
    // The negative amount is written with the U+2212 minus sign, not a hyphen.
    QTest::addRow("toutes") << Montants{{"brut", 1200000},     {"cumul_ouverture", 70000}, {"dotation", 120000},
                                        {"cumul_fin", 190000}, {"vnc", 1010000},           {"derogatoire", -2500}}
                            << QStringList({"1" + fine + "200" + fine + "000", "70" + fine + "000",
                                            "120" + fine + "000", "190" + fine + "000",
                                            "1" + fine + "010" + fine + "000", "\u22122" + fine + "500"});
    // A positive derogatoire carries an explicit plus sign, unlike the other amounts.
    QTest::addRow("dérogatoire positif") << Montants{{"derogatoire", 300}}
                                         << QStringList({"0", "—", "—", "—", "0", "+300"});
}

void TestTablesAmortissement::cellules()
{
    QFETCH(Montants, montants);
    QFETCH(QStringList, attendu);
    QCOMPARE(cellulesMontantsTableau(ligne("x", montants)), attendu);
}

void TestTablesAmortissement::parFamille()
{
    TableauAmortissement t;
    // The rows checked below come from familles, but biens cannot stay empty: sansBien() shows
    // that the table then carries a notice even when a family is present.
    t.biens = {ligne("Ordinateur", {{"brut", 10}})};
    LigneTableauAmortissement famille = ligne("Matériel informatique", {{"brut", 10}});
    famille.biens = 12345;
    t.familles = {famille, ligne("Sans nombre", {})};
    t.total = ligne("Total", {{"brut", 10}});
    t.total.biens = 3;
    const ContenuRapport c = construireTableauAmortissement(t, false);
    // The family name, the number of biens and the six amounts make eight columns.
    QCOMPARE(c.colonnes.size(), size_t(8));
    QCOMPARE(c.colonnes[0].libelle, "Famille");
    QCOMPARE(c.colonnes[1].libelle, "Biens");
    QCOMPARE(c.lignes.size(), size_t(3));
    // Le nombre de biens n'est pas groupé.
    QCOMPARE(c.lignes[0].cellules.mid(0, 3), QStringList({"Matériel informatique", "12345", "10"}));
    // This family never had its count set, and the cell shows 0 rather than a dash.
    QCOMPARE(c.lignes[1].cellules.mid(0, 2), QStringList({"Sans nombre", "0"}));
    QCOMPARE(c.lignes[2].niveau, NiveauLigne::total);
    QCOMPARE(c.lignes[2].cellules.mid(0, 2), QStringList({"Total", "3"}));
    // No callback was passed to the builder, so the row has nothing to call.
    QVERIFY(!c.lignes[0].surTouche);
}

void TestTablesAmortissement::bienParBien()
{
    TableauAmortissement t;
    LigneTableauAmortissement avecNumero = ligne("Toyota Hilux", {{"brut", 5}});
    avecNumero.id = 3;
    avecNumero.numero = "EXE-000003";
    avecNumero.sortie = QDateTime(QDate(2025, 6, 30), QTime(0, 0));
    LigneTableauAmortissement sansNumero = ligne("Bureau", {});
    sansNumero.id = 4;
    LigneTableauAmortissement sansId = ligne("Inconnu", {});
    t.biens = {avecNumero, sansNumero, sansId};
    t.total = ligne("Total", {});
    QList<qint64> ouverts;
    // The lambda captures ouverts by reference and the rows call it later, so the list is declared
    // before the table and outlives it.
    const ContenuRapport c = construireTableauAmortissement(t, true, [&](qint64 id) { ouverts << id; });
    // One column fewer than by family: there is no count of biens here.
    QCOMPARE(c.colonnes.size(), size_t(7));
    QCOMPARE(c.colonnes[0].libelle, "Bien");
    QCOMPARE(c.lignes.size(), size_t(4));
    // The number comes before the label and the exit date after it. The next row has neither, and
    // its cell is the bare label with no separator left over.
    QCOMPARE(c.lignes[0].cellules.at(0), "EXE-000003 · Toyota Hilux (sorti le 30/06/2025)");
    QCOMPARE(c.lignes[1].cellules.at(0), "Bureau");
    // This line has no id to hand to the callback, so its row gets no action although a callback
    // was given.
    QVERIFY(!c.lignes[2].surTouche);
    QCOMPARE(c.lignes[3].cellules.size(), 7);
    // Each row has to pass its own id: calling the first two in turn records 3 and then 4.
    c.lignes[0].surTouche();
    c.lignes[1].surTouche();
    QCOMPARE(ouverts, QList<qint64>({3, 4}));
}

void TestTablesAmortissement::sansBien()
{
    TableauAmortissement t;
    t.familles = {ligne("Famille vide", {})};
    // Both layouts give the same notice, because it depends on the empty list of biens and not on
    // the family supplied.
    for (bool bienParBien : {false, true})
        QCOMPARE(construireTableauAmortissement(t, bienParBien).avis,
                 std::optional<QString>("Aucun bien à amortir sur cet exercice."));
}

void TestTablesAmortissement::dateArret_data()
{
    QTest::addColumn<QString>("saisie");
    QTest::addColumn<QString>("attendu"); // vide : refusée
    QTest::addRow("dernier jour") << "31/12/2025"
                                  << "2025-12-31";
    QTest::addRow("premier jour") << "01/01/2025"
                                  << "2025-01-01";
    QTest::addRow("blancs autour") << " 30/06/2025 "
                                   << "2025-06-30";
    // Both bounds of the exercice are included: 31/12/2025 is accepted above, and the next day is
    // refused.
    QTest::addRow("lendemain") << "01/01/2026"
                               << "";
    QTest::addRow("veille") << "31/12/2024"
                            << "";
    // A day that does not exist is refused, not carried over into March.
    QTest::addRow("impossible") << "31/02/2025"
                                << "";
    QTest::addRow("vide") << ""
                          << "";
}

void TestTablesAmortissement::dateArret()
{
    QFETCH(QString, saisie);
    QFETCH(QString, attendu);
    // The result holds either the date as year-month-day text or an error, and an empty attendu
    // selects the error branch.
    const auto resultat = lireDateArret(saisie, exercice2025());
    if (attendu.isEmpty()) {
        QVERIFY(std::holds_alternative<ErreurDateArret>(resultat));
        // One message serves every refusal here, whether the date is out of range, impossible or
        // blank.
        QCOMPARE(std::get<ErreurDateArret>(resultat).message, "Une date de l’exercice, du 01/01/2025 au 31/12/2025.");
    } else {
        QCOMPARE(std::get<QString>(resultat), attendu);
    }
}

QTEST_GUILESS_MAIN(TestTablesAmortissement)
#include "tst_tables_amortissement.moc"
