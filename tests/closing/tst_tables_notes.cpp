// Dotations par compte et Notes 3A, 3C, 3D : intitulés, groupes, colonnes et cellules.

#include "closing/tables_notes.h"

#include <QTest>

namespace {

// Only the listed keys are inserted, so a test leaves an amount absent by omitting its key. That
// differs from listing it with 0, and the tests use both.
LigneNote note(const QString &poste, const QString &libelle, QList<std::pair<QString, qint64>> montants)
{
    LigneNote l{.poste = poste, .libelle = libelle, .montants = {}};
    for (auto &[cle, v] : montants)
        l.montants.inserer(cle, v);
    return l;
}

// Reduces a table to its column labels, so that one comparison checks their number, order and
// wording.
QStringList libelles(const ContenuRapport &c)
{
    QStringList l;
    for (const ColonneRapport &col : c.colonnes)
        l << col.libelle;
    return l;
}

// U+2212, the minus sign expected before negative amounts; a keyboard hyphen would not match.
const QString moins = QStringLiteral("\u2212");
const QString fine = QStringLiteral("\u202F");

} // namespace

// Each test fills a small structure by hand, passes it to one builder and compares rows by
// position, so an added or moved row shifts the indexes that follow. The totals are supplied by
// the tests and sometimes disagree with the lines, which shows that the builders display them as
// given.
class TestTablesNotes : public QObject {
    Q_OBJECT

private slots:
    void dotationsParCompte_data();
    void dotationsParCompte();
    void dotationsSansLigne();
    void note3aColonnesFacultatives_data();
    void note3aColonnesFacultatives();
    void notesPartageesParPoste();
    void note3c();
    void note3d();
};

void TestTablesNotes::dotationsParCompte_data()
{
    QTest::addColumn<QString>("compte");
    QTest::addColumn<qint64>("derogatoire");
    QTest::addColumn<QString>("intitule");
    QTest::addColumn<QString>("celluleDerogatoire");
    QTest::addRow("compte connu") << "245" << qint64(0) << "Matériel de transport"
                                  << "—";
    // This number gets a generic title made from the account itself, where 245 and 213 have titles
    // of their own. The positive amount also gains a plus sign.
    QTest::addRow("quatre chiffres") << "2441" << qint64(1500) << "Compte 2441"
                                     << "+1" + fine + "500";
    QTest::addRow("reprise") << "213" << qint64(-12000) << "Logiciels et sites internet" << moins + "12" + fine + "000";
}

void TestTablesNotes::dotationsParCompte()
{
    QFETCH(QString, compte);
    QFETCH(qint64, derogatoire);
    QFETCH(QString, intitule);
    QFETCH(QString, celluleDerogatoire);
    // The total keeps a derogatoire of 0 while the line varies from -12000 to 1500, so the last
    // row has to show the supplied total and not a sum of the lines.
    const TotauxDotations totaux{.lignes = {{compte, 250000, 200000, derogatoire}},
                                 .total = {QString(), 250000, 200000, 0}};
    const ContenuRapport c = construireTableDotationsParCompte(totaux);
    QVERIFY(!c.avis);
    QCOMPARE(libelles(c), QStringList({"Compte", "Intitulé", "Comptable", "Fiscal", "Dérogatoire"}));
    QCOMPARE(c.lignes.size(), size_t(2));
    QCOMPARE(c.lignes[0].cellules,
             QStringList({compte, intitule, "250" + fine + "000", "200" + fine + "000", celluleDerogatoire}));
    // Le total écrit son dérogatoire même nul.
    QCOMPARE(c.lignes[1].niveau, NiveauLigne::total);
    QCOMPARE(c.lignes[1].cellules, QStringList({"", "Total", "250" + fine + "000", "200" + fine + "000", "0"}));
    QVERIFY(c.note->startsWith("Comptable : dotation au 681x."));
}

void TestTablesNotes::dotationsSansLigne()
{
    // Without any line the notice replaces the whole table, and not even a total row is produced.
    const ContenuRapport c = construireTableDotationsParCompte({});
    QCOMPARE(c.avis, std::optional<QString>("Aucune dotation pour cet exercice."));
    QVERIFY(c.lignes.empty());
}

void TestTablesNotes::note3aColonnesFacultatives_data()
{
    // These three amounts go into the total only, since it is the total that decides whether an
    // optional column appears.
    QTest::addColumn<qint64>("plus");
    QTest::addColumn<qint64>("reevaluation");
    QTest::addColumn<qint64>("moins");
    QTest::addColumn<QStringList>("colonnes");
    QTest::addColumn<bool>("avecNote");
    // These four columns open the table in every case; the optional ones fall after Acquisitions.
    const QStringList tete{"Poste", "Immobilisations brutes", "A · Ouverture", "Acquisitions"};
    // The note is expected only when none of the three optional columns is shown; a single one, as
    // in the next row, is enough to remove it.
    QTest::addRow("aucune") << qint64(0) << qint64(0) << qint64(0)
                            << tete + QStringList{"Cessions, hors service", "D · Clôture"} << true;
    QTest::addRow("réévaluation seule") << qint64(0) << qint64(5000) << qint64(0)
                                        << tete + QStringList{"Réévaluation", "Cessions, hors service", "D · Clôture"}
                                        << false;
    // The order is fixed: Virements + and Réévaluation come before the cessions, Virements − after
    // them. A negative amount shows its column just as a positive one does.
    QTest::addRow("toutes") << qint64(10) << qint64(20) << qint64(-30)
                            << tete + QStringList{"Virements +", "Réévaluation", "Cessions, hors service",
                                                  "Virements −", "D · Clôture"}
                            << false;
}

void TestTablesNotes::note3aColonnesFacultatives()
{
    QFETCH(qint64, plus);
    QFETCH(qint64, reevaluation);
    QFETCH(qint64, moins);
    QFETCH(QStringList, colonnes);
    QFETCH(bool, avecNote);
    NoteMouvements n;
    // Une ligne qui a de la réévaluation sans que le total en ait ne montre pas la colonne.
    n.lignes = {note("AM", "Matériel", {{"ouverture", 100}, {"reevaluation", 7}, {"cloture", 100}})};
    n.total = note(QString(), "Total",
                   {{"virements_plus", plus}, {"reevaluation", reevaluation}, {"virements_moins", moins}});
    const ContenuRapport c = construireNote3A(n);
    QCOMPARE(libelles(c), colonnes);
    QCOMPARE(c.note.has_value(), avecNote);
    // Every row, subtotals included, must have one cell per column, otherwise amounts would slide
    // under the wrong heading when an optional column is hidden.
    for (const LigneRapport &l : c.lignes)
        QCOMPARE(l.cellules.size(), colonnes.size());
}

void TestTablesNotes::notesPartageesParPoste()
{
    NoteMouvements n;
    // The lines mix the two groups on purpose of the check: AM, AE, AN must come out as AE in the
    // first group, then AM and AN in their original order.
    n.lignes = {note("AM", "Matériel", {{"ouverture", 1200}, {"acquisitions", 0}, {"cloture", 1200}}),
                note("AE", "Frais de développement", {{"ouverture", 300}, {"cloture", 300}}),
                note("AN", "Transport", {{"ouverture", 5}, {"cloture", 5}})};
    // The totals carry a poste here, yet their first cell is expected empty: only ordinary lines
    // display it.
    n.totalIncorporelles = note("XX", "Immobilisations incorporelles", {{"ouverture", 300}, {"cloture", 300}});
    n.totalCorporelles = note("XY", "Immobilisations corporelles", {{"ouverture", 1205}, {"cloture", 1205}});
    n.total = note("XZ", "Total", {{"ouverture", 1505}, {"cloture", 1505}});
    const ContenuRapport c = construireNote3A(n);
    // Three lines, two subtotals and the total make six rows.
    QCOMPARE(c.lignes.size(), size_t(6));
    // AE passe dans les incorporelles même listé après une corporelle.
    QCOMPARE(c.lignes[0].cellules.mid(0, 2), QStringList({"AE", "Frais de développement"}));
    QCOMPARE(c.lignes[1].niveau, NiveauLigne::sousTotal);
    QCOMPARE(c.lignes[1].cellules.mid(0, 2), QStringList({"", "Immobilisations incorporelles"}));
    QCOMPARE(c.lignes[2].cellules.mid(0, 2), QStringList({"AM", "Matériel"}));
    QCOMPARE(c.lignes[3].cellules.at(0), "AN");
    QCOMPARE(c.lignes[4].niveau, NiveauLigne::sousTotal);
    QCOMPARE(c.lignes[5].niveau, NiveauLigne::total);
    // Une ligne sans acquisition montre « — », un sous-total « 0 ».
    QCOMPARE(c.lignes[2].cellules.at(3), "—");
    QCOMPARE(c.lignes[1].cellules.at(3), "0");
    // 300 + 1205 = 1505, grouped with the narrow space.
    QCOMPARE(c.lignes[5].cellules.at(2), "1" + fine + "505");
}

void TestTablesNotes::note3c()
{
    NoteMouvements n;
    // The amounts follow the formula quoted in the note: 10 + 20 - 5 = 25. With no lines given,
    // only the two subtotals and this total remain.
    n.total = note(QString(), "Total", {{"ouverture", 10}, {"dotations", 20}, {"sorties", 5}, {"cloture", 25}});
    const ContenuRapport c = construireNote3C(n);
    QCOMPARE(libelles(c), QStringList({"Poste", "Amortissements", "A · Cumul à l’ouverture", "B · Dotations",
                                       "C · Sur les sorties", "D · Clôture"}));
    // Les groupes sont montrés même vides.
    QCOMPARE(c.lignes.size(), size_t(3));
    QCOMPARE(c.lignes[2].cellules, QStringList({"", "Total", "10", "20", "5", "25"}));
    QVERIFY(c.note->startsWith("D = A + B − C."));
}

void TestTablesNotes::note3d()
{
    NoteCessions n;
    n.biens = {{.poste = "AN",
                .numero = "V-1",
                .designation = "Camion",
                .dateSortie = QDateTime(QDate(2025, 3, 4), QTime()),
                .motif = "cession",
                .brut = 1000,
                .amortissements = 400,
                .vnc = 600,
                .prixCession = 800,
                .plusOuMoinsValue = 200},
               {.poste = "AN",
                .numero = std::nullopt,
                .designation = "Remorque",
                .dateSortie = std::nullopt,
                .motif = "sinistre",
                .brut = 50,
                .amortissements = 0,
                .vnc = 50,
                .prixCession = 0,
                .plusOuMoinsValue = -50},
               {.poste = "AM",
                .numero = "M-2",
                .designation = "Chaise",
                .dateSortie = QDateTime(QDate(2025, 5, 1), QTime()),
                .motif = std::nullopt},
               // Un poste sans sous-total n'est pas montré.
               {.poste = "ZZ", .numero = "Z", .designation = "Perdu"}};
    // The order of this list sets the order of the groups, here AN before AM, and each subtotal
    // closes the biens of its poste.
    n.sousTotaux = {note("AN", "Matériel de transport",
                         {{"brut", 1050},
                          {"amortissements", 400},
                          {"vnc", 650},
                          {"prix_cession", 800},
                          {"plus_ou_moins_value", 150}}),
                    note("AM", "Matériel", {})};
    // The value of -150 contradicts the AN subtotal of 150, so the last row proves that the total
    // is shown as supplied. The keys left out must read 0.
    n.total = note(QString(), "Total", {{"brut", 1050}, {"plus_ou_moins_value", -150}});
    const ContenuRapport c = construireNote3D(n);
    // Three biens are shown out of four, with two subtotals and the total: six rows.
    QCOMPARE(c.lignes.size(), size_t(6));
    // The first two cells each hold two lines of text, number over designation and date over
    // motif. The motif cession is displayed with a capital.
    QCOMPARE(c.lignes[0].cellules,
             QStringList({"V-1\nCamion", "04/03/2025\nCession", "1" + fine + "000", "400", "600", "800", "+200"}));
    // A missing number or date becomes a dash, and the motif sinistre stays as written. A zero
    // prixCession also reads as a dash, while zero amortissements reads 0.
    QCOMPARE(c.lignes[1].cellules, QStringList({"—\nRemorque", "—\nsinistre", "50", "0", "50", "—", moins + "50"}));
    QCOMPARE(c.lignes[2].niveau, NiveauLigne::sousTotal);
    // The subtotal matches its two biens: 1000 + 50 = 1050, 600 + 50 = 650 and 200 - 50 = 150.
    QCOMPARE(c.lignes[2].cellules,
             QStringList({"AN · Matériel de transport", "", "1" + fine + "050", "400", "650", "800", "+150"}));
    // Sans motif, la date seule.
    QCOMPARE(c.lignes[3].cellules.mid(0, 2), QStringList({"M-2\nChaise", "01/05/2025"}));
    // A subtotal without amounts is filled with zeros, and a zero plus_ou_moins_value takes no
    // sign.
    QCOMPARE(c.lignes[4].cellules, QStringList({"AM · Matériel", "", "0", "0", "0", "0", "0"}));
    QCOMPARE(c.lignes[5].niveau, NiveauLigne::total);
    QCOMPARE(c.lignes[5].cellules, QStringList({"Total", "", "1" + fine + "050", "0", "0", "0", moins + "150"}));

    // An empty note gives a notice in place of the usual rows.
    QCOMPARE(construireNote3D({}).avis,
             std::optional<QString>("Aucun bien n’est sorti du registre pendant cet exercice."));
}

QTEST_GUILESS_MAIN(TestTablesNotes)
#include "tst_tables_notes.moc"
