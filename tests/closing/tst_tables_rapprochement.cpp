// Rapprochement avec la balance : constats, groupes, colonnes lues et ce qu'une relecture envoie.

#include "closing/tables_rapprochement.h"

#include <QTest>

#include <limits>

namespace {

// Calls the reconciliation functions on hand-built structures and compares the exact texts, table
// rows and column choices they return. The helpers below build those inputs, so a test states just
// the values it is about. A slot ending in _data fills rows that Qt Test feeds one by one to the
// slot of the same name, and no state passes from one test to the next. The constant is the narrow
// no-break space expected between groups of thousands; an ordinary space would fail the
// comparisons.
const QString fine = QStringLiteral("\u202F");

// The gap is derived as balance minus registre: 1200 in the register against 1000 in the balance
// gives -200. auRegistre is independent of the amounts, so a line can carry 0 in the register and
// still count as followed there.
LigneRapprochement ligne(const QString &compte, const QString &nature, qint64 registre, qint64 balance,
                         bool auRegistre = true)
{
    // Designated initialisers must follow the order in which the fields are declared, so
    // reordering the structure breaks this return. The missing intitule makes the table fall back
    // on a label drawn from the nature.
    return {.compte = compte,
            .nature = nature,
            .intitule = std::nullopt,
            .registre = registre,
            .balance = balance,
            .ecart = balance - registre,
            .auRegistre = auRegistre};
}

LectureBalance lecture(QStringList entete, QList<std::pair<QString, qint64>> colonnes, qint64 comptes = 0)
{
    // Column positions are zero-based indexes into the header. They may point past its end, which
    // several tests rely on.
    LectureBalance l{.entete = std::move(entete), .colonnes = {}, .comptes = comptes};
    for (auto &[cle, v] : colonnes)
        l.colonnes.inserer(cle, v);
    return l;
}

using Choix = ChoixColonnes;

} // namespace

// Q_OBJECT in a .cpp file needs the .moc include at the bottom; without it the class does not
// link.
class TestTablesRapprochement : public QObject {
    Q_OBJECT

private slots:
    void constat_data();
    void constat();
    void groupes();
    void enteteBalance();
    void colonnesLues_data();
    void colonnesLues();
    void colonnesOffertes();
    void indicesDemesures_data();
    void indicesDemesures();
    void relecture_data();
    void relecture();
};

// The rows fix the order in which the finding is decided: not followed first, then equality, then
// a zero on one side, and a plain gap last.
void TestTablesRapprochement::constat_data()
{
    QTest::addColumn<qint64>("registre");
    QTest::addColumn<qint64>("balance");
    QTest::addColumn<bool>("auRegistre");
    QTest::addColumn<QString>("attendu");
    // With 0 against 900 the amounts alone would read « Absent du registre »; the false flag must
    // win over them.
    QTest::addRow("non suivi malgré l'écart") << qint64(0) << qint64(900) << false << "Non suivi au registre";
    // Equality has to be tested before the zero cases, otherwise 0 against 0 would be reported as
    // absent from one side.
    QTest::addRow("concordant à zéro") << qint64(0) << qint64(0) << true << "Concordant";
    QTest::addRow("concordant") << qint64(500) << qint64(500) << true << "Concordant";
    QTest::addRow("absent du registre") << qint64(0) << qint64(500) << true << "Absent du registre";
    QTest::addRow("absent de la balance") << qint64(500) << qint64(0) << true << "Absent de la balance";
    QTest::addRow("écart") << qint64(500) << qint64(450) << true << "Écart à expliquer";
}

void TestTablesRapprochement::constat()
{
    QFETCH(qint64, registre);
    QFETCH(qint64, balance);
    QFETCH(bool, auRegistre);
    QFETCH(QString, attendu);
    // Account and nature stay fixed, so a failing row can come only from the two amounts or the
    // flag.
    QCOMPARE(constatRapprochement(ligne("2441", "brut", registre, balance, auRegistre)), attendu);
}

void TestTablesRapprochement::groupes()
{
    Rapprochement r;
    LigneRapprochement intitulee = ligne("2444", "brut", 1200, 1000);
    intitulee.intitule = "Mobilier";
    r.lignes = {ligne("2845", "amortissements", 300, 300), intitulee, ligne("2911", "depreciations", 0, 70, false),
                ligne("9999", "autre", 1, 1), ligne("2451", "brut", 5, 5)};
    // Totals are supplied ready-made rather than summed from the lines. 1205 and 1005 do agree
    // with 1200 + 5 and 1000 + 5.
    r.totaux.inserer("amortissements", ligne(QString(), "amortissements", 300, 300));
    r.totaux.inserer("brut", ligne(QString(), "brut", 1205, 1005));
    // Un total sans ligne de sa nature n'est pas montré.
    r.totaux.inserer("derogatoires", ligne(QString(), "derogatoires", 10, 10));
    const ContenuRapport c = construireTableRapprochement(r);
    QCOMPARE(c.colonnes.size(), size_t(6));
    QCOMPARE(c.lignes.size(), size_t(6));
    // The negative gap uses the true minus sign U+2212, not a hyphen. A positive gap takes « + »,
    // and a zero gap becomes a dash.
    QCOMPARE(c.lignes[0].cellules, QStringList({"2444", "Mobilier", "1" + fine + "200", "1" + fine + "000", "\u2212200",
                                                "Écart à expliquer"}));
    // Without an intitule, the second cell shows the label of the nature.
    QCOMPARE(c.lignes[1].cellules, QStringList({"2451", "Valeurs brutes", "5", "5", "—", "Concordant"}));
    // A total closes its group and leaves the account and finding cells empty, even when its gap
    // is not zero.
    QCOMPARE(c.lignes[2].niveau, NiveauLigne::sousTotal);
    QCOMPARE(c.lignes[2].cellules,
             QStringList({"", "Total valeurs brutes", "1" + fine + "205", "1" + fine + "005", "\u2212200", ""}));
    QCOMPARE(c.lignes[3].cellules.at(0), "2845");
    QCOMPARE(c.lignes[4].cellules, QStringList({"", "Total amortissements", "300", "300", "—", ""}));
    // Les dépréciations n'ont pas de total ici : leur ligne seule.
    QCOMPARE(c.lignes[5].cellules, QStringList({"2911", "Dépréciations", "0", "70", "+70", "Non suivi au registre"}));
}

void TestTablesRapprochement::enteteBalance()
{
    // With no import date and no importer, the text stops after the number of accounts.
    BalanceImportee b{.fichier = "Balance.xlsx", .comptes = 1, .importeeLe = std::nullopt, .importeePar = std::nullopt};
    QCOMPARE(texteBalanceImportee(b), "Balance « Balance.xlsx » · 1 comptes");
    // 10:00 UTC is expected as 11:00: the hour is converted to a zone one hour ahead of UTC in
    // January, not printed as stored.
    b.importeeLe = QDateTime(QDate(2025, 1, 20), QTime(10, 0), Qt::UTC);
    b.importeePar = "Awa Koné";
    QCOMPARE(texteBalanceImportee(b),
             "Balance « Balance.xlsx » · 1 comptes · importée le 20/01/2025 à 11:00 par Awa Koné");
}

void TestTablesRapprochement::colonnesLues_data()
{
    QTest::addColumn<qint64>("comptes");
    QTest::addColumn<QString>("attendu");
    // Index 3 has an empty header and index 6 lies past the five headers, so both are named by
    // rank, index + 1: 4 and 7. French keeps the singular for 0, so the plural starts at 2.
    const QString colonnes = "Compte = « N° », Débit = « colonne 4 », Crédit = « colonne 7 », inconnu = « Libellé »";
    QTest::addRow("aucun") << qint64(0) << "Balance lue : 0 compte de la classe 2 et 151. " + colonnes;
    QTest::addRow("un") << qint64(1) << "Balance lue : 1 compte de la classe 2 et 151. " + colonnes;
    QTest::addRow("deux") << qint64(2) << "Balance lue : 2 comptes de la classe 2 et 151. " + colonnes;
}

void TestTablesRapprochement::colonnesLues()
{
    QFETCH(qint64, comptes);
    QFETCH(QString, attendu);
    // Colonne 3 à l'en-tête vide, colonne 6 au-delà de l'en-tête, rôle inconnu gardé tel quel.
    const LectureBalance l =
        lecture({"N°", "Libellé", "x", "", "y"}, {{"compte", 0}, {"debit", 3}, {"credit", 6}, {"inconnu", 1}}, comptes);
    QCOMPARE(messageBalanceLue(l), attendu);
    // Nothing read gives an empty text, not a sentence without columns.
    QCOMPARE(decrireColonnesLues(lecture({}, {})), QString());
}

void TestTablesRapprochement::colonnesOffertes()
{
    const LectureBalance l = lecture({"Compte", "Intitulé", "", "Débit", "Crédit"}, {{"compte", 0}, {"solde", 6}});
    // The count is the larger of the header size and the highest index read plus one: five headers
    // and solde at 6 give 7.
    QCOMPARE(nombreColonnesOffertes(l), 7);
    // A named column shows its rank and header; a blank or missing header leaves the rank alone.
    QCOMPARE(libelleColonneOfferte(l, 0), "1. Compte");
    QCOMPARE(libelleColonneOfferte(l, 2), "Colonne 3");
    QCOMPARE(libelleColonneOfferte(l, 6), "Colonne 7");
    QCOMPARE(nombreColonnesOffertes(lecture({"a", "b", "c"}, {{"compte", 0}})), 3);
    // The five roles come back in a fixed order, with no value for those not read. The « Intitulé
    // » header does not make libelle guess column 1.
    QCOMPARE(choixInitiaux(l), Choix({{"compte", 0},
                                      {"libelle", std::nullopt},
                                      {"debit", std::nullopt},
                                      {"credit", std::nullopt},
                                      {"solde", 6}}));
}

void TestTablesRapprochement::indicesDemesures_data()
{
    QTest::addColumn<qint64>("indice");
    QTest::addColumn<QString>("rang");
    QTest::addRow("deux milliards") << qint64(2000000000) << "2000000001";
    // The rank is index + 1, which here exceeds the largest qint64. The sum must not be made in
    // signed 64 bits, where it would overflow.
    QTest::addRow("plus grand entier") << std::numeric_limits<qint64>::max() << "9223372036854775808";
    // Indexes start at 0, so colonnesBalanceMax itself is the first one out of range.
    QTest::addRow("juste au-delà") << qint64(colonnesBalanceMax) << QString::number(colonnesBalanceMax + 1);
    QTest::addRow("négatif") << qint64(-5) << "-4";
}

// Un indice lu du serveur n'offre jamais plus de colonnes que le dialogue n'en peut montrer.
void TestTablesRapprochement::indicesDemesures()
{
    QFETCH(qint64, indice);
    QFETCH(QString, rang);
    const LectureBalance l = lecture({"Compte", "Solde"}, {{"compte", 0}, {"solde", indice}});
    // The out-of-range index adds no column to the two headers and leaves solde without a choice,
    // yet the description still reports its rank.
    QCOMPARE(nombreColonnesOffertes(l), 2);
    QCOMPARE(choixInitiaux(l).last(), (std::pair<QString, std::optional<int>>{QStringLiteral("solde"), std::nullopt}));
    QVERIFY(decrireColonnesLues(l).endsWith(QStringLiteral("« colonne ") + rang + QStringLiteral(" »")));
    // Au plus colonnesBalanceMax, même quand l'indice reste dans la borne.
    const LectureBalance large = lecture({}, {{"compte", colonnesBalanceMax - 1}});
    QCOMPARE(nombreColonnesOffertes(large), colonnesBalanceMax);
}

// A reread needs the account column plus either debit and credit together or solde. When both
// forms are chosen, debit and credit win and solde is not sent.
void TestTablesRapprochement::relecture_data()
{
    QTest::addColumn<Choix>("choix");
    QTest::addColumn<bool>("permis");
    QTest::addColumn<QStringList>("envoye"); // « role=indice », dans l'ordre
    const auto n = std::nullopt;
    QTest::addRow("débit, crédit et solde")
        << Choix{{"compte", 0}, {"libelle", 1}, {"debit", 3}, {"credit", 4}, {"solde", 5}} << true
        << QStringList({"compte=0", "libelle=1", "debit=3", "credit=4"});
    QTest::addRow("compte et solde") << Choix{{"compte", 2}, {"libelle", n}, {"debit", n}, {"credit", n}, {"solde", 5}}
                                     << true << QStringList({"compte=2", "solde=5"});
    QTest::addRow("débit seul") << Choix{{"compte", 0}, {"libelle", n}, {"debit", 3}, {"credit", n}, {"solde", n}}
                                << false << QStringList();
    QTest::addRow("sans compte") << Choix{{"compte", n}, {"libelle", n}, {"debit", 3}, {"credit", 4}, {"solde", n}}
                                 << false << QStringList();
}

void TestTablesRapprochement::relecture()
{
    QFETCH(Choix, choix);
    QFETCH(bool, permis);
    QFETCH(QStringList, envoye);
    const auto colonnes = colonnesARelire(choix);
    QCOMPARE(colonnes.has_value(), permis);
    // The comparison above has already confirmed the refusal, and an empty optional must not be
    // dereferenced below.
    if (!colonnes)
        return;
    QStringList obtenu;
    for (const auto &[cle, v] : *colonnes)
        obtenu << cle + '=' + QString::number(v);
    // Comparing lists rather than sets also checks the order in which the roles are sent.
    QCOMPARE(obtenu, envoye);
}

QTEST_GUILESS_MAIN(TestTablesRapprochement)
#include "tst_tables_rapprochement.moc"
