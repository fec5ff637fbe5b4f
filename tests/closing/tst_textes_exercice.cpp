// Exercice montré, bandeau d'état, chiffres, anomalies, simulation et résultat du recalcul,
// contrôles de la clôture.

#include "closing/choix_etats.h"
#include "closing/textes_exercice.h"

#include <QTest>

namespace {

// Checks the wording and the small decisions around a financial year: which one is shown, whether
// the next may be opened, and what the banner, figures, simulation and closing checks say. The
// builders below produce years and anomalies with predictable ids and dates, which the tests pass
// straight to the functions and compare with exact French texts. No window is created. The
// constant is the narrow no-break space expected between groups of thousands.
const QString fine = QStringLiteral("\u202F");

// A year built here has no closing date, even when closed. A test that needs one sets clotureLe
// afterwards.
Exercice exercice(qint64 id, const QString &libelle, QDate debut, QDate fin, bool clos)
{
    return {.id = id,
            .libelle = libelle,
            .debut = QDateTime(debut, QTime(0, 0)),
            .fin = QDateTime(fin, QTime(0, 0)),
            .statut = clos ? "cloture" : "ouvert",
            .clotureLe = std::nullopt};
}

// A calendar year, labelled by its number. The label of the button that opens the next year
// depends on this shape.
Exercice civil(qint64 id, int annee, bool clos)
{
    return exercice(id, QString::number(annee), QDate(annee, 1, 1), QDate(annee, 12, 31), clos);
}

// Ids run from 1 to n and only the first anomaly carries a number, so one list covers both ways of
// naming a record: « EXE-1 », then « Fiche n° 2 ».
QList<Anomalie> anomalies(int n)
{
    QList<Anomalie> liste;
    for (int i = 0; i < n; ++i)
        liste.append({.bien = i + 1,
                      .message = "Sans famille",
                      .numero = i == 0 ? std::optional<QString>("EXE-1") : std::nullopt});
    return liste;
}

} // namespace

class TestTextesExercice : public QObject {
    Q_OBJECT

private slots:
    void exerciceMontre_data();
    void exerciceMontre();
    void bandeau_data();
    void bandeau();
    void ouvrirSuivant();
    void cartes();
    void anomaliesDesEtats_data();
    void anomaliesDesEtats();
    void simulation_data();
    void simulation();
    void resultat_data();
    void resultat();
    void verificationsCloture();
    void ongletsEtat();
};

// The chosen year wins if it is still in the list. Otherwise the first open one is shown, and if
// all are closed, the last. With 2023 closed and 2024 and 2025 open, a vanished choice 99 falls
// back to id 24.
void TestTextesExercice::exerciceMontre_data()
{
    QTest::addColumn<QList<Exercice>>("exercices");
    QTest::addColumn<std::optional<qint64>>("choisi");
    QTest::addColumn<std::optional<qint64>>("attendu");
    const QList<Exercice> trois{civil(23, 2023, true), civil(24, 2024, false), civil(25, 2025, false)};
    QTest::addRow("premier ouvert") << trois << std::optional<qint64>() << std::optional<qint64>(24);
    QTest::addRow("choisi") << trois << std::optional<qint64>(23) << std::optional<qint64>(23);
    QTest::addRow("choisi disparu") << trois << std::optional<qint64>(99) << std::optional<qint64>(24);
    QTest::addRow("tous clos") << QList<Exercice>{civil(23, 2023, true), civil(24, 2024, true)}
                               << std::optional<qint64>() << std::optional<qint64>(24);
    // A choice cannot bring back a year from an empty list: the result is empty.
    QTest::addRow("aucun") << QList<Exercice>{} << std::optional<qint64>(3) << std::optional<qint64>();
}

void TestTextesExercice::exerciceMontre()
{
    QFETCH(QList<Exercice>, exercices);
    QFETCH(std::optional<qint64>, choisi);
    QFETCH(std::optional<qint64>, attendu);
    // The leading :: is required: inside the class, the slot of the same name hides the free
    // function.
    const std::optional<Exercice> montre = ::exerciceMontre(exercices, choisi);
    QCOMPARE(montre ? std::optional<qint64>(montre->id) : std::nullopt, attendu);
}

void TestTextesExercice::bandeau_data()
{
    QTest::addColumn<Exercice>("exercice");
    QTest::addColumn<QString>("titre");
    QTest::addColumn<QString>("bouton");
    Exercice clos = civil(25, 2025, true);
    // 23:30 UTC on 14 February is expected as 15/02/2026, so the date is taken after conversion to
    // the display zone. Reading the UTC day would be one day short.
    clos.clotureLe = QDateTime(QDate(2026, 2, 14), QTime(23, 30), Qt::UTC);
    QTest::addRow("civil clos") << clos << "Exercice 2025 clôturé le 15/02/2026, du 01/01/2025 au 31/12/2025"
                                << "Ouvrir l’exercice 2026";
    // Without a closing date the title says just « clôturé ». A year running from July to June has
    // no single following number, so the button says « suivant ».
    QTest::addRow("juillet-juin clos") << exercice(7, "2024-2025", QDate(2024, 7, 1), QDate(2025, 6, 30), true)
                                       << "Exercice 2024-2025 clôturé, du 01/07/2024 au 30/06/2025"
                                       << "Ouvrir l’exercice suivant";
    QTest::addRow("ouvert") << civil(26, 2026, false) << "Exercice 2026 ouvert, du 01/01/2026 au 31/12/2026"
                            << "Ouvrir l’exercice 2027";
}

void TestTextesExercice::bandeau()
{
    QFETCH(Exercice, exercice);
    QFETCH(QString, titre);
    QFETCH(QString, bouton);
    QCOMPARE(titreBandeauExercice(exercice), titre);
    QCOMPARE(libelleOuvrirSuivant(exercice), bouton);
}

// Three conditions must hold together: the year is closed, it is the last one, and the third
// argument is true. Each refusal below breaks one of them.
void TestTextesExercice::ouvrirSuivant()
{
    const QList<Exercice> liste{civil(24, 2024, true), civil(25, 2025, true)};
    QVERIFY(peutOuvrirSuivant(liste[1], liste, true));
    QVERIFY(!peutOuvrirSuivant(liste[1], liste, false));
    // Un exercice clos qui n'est pas le dernier n'ouvre jamais le suivant.
    QVERIFY(!peutOuvrirSuivant(liste[0], liste, true));
    QVERIFY(!peutOuvrirSuivant(civil(26, 2026, false), {civil(26, 2026, false)}, true));
    // The next year starts the day after the end, whatever the calendar: 31/12/2025 gives
    // 01/01/2026 and 30/06/2025 gives 01/07/2025.
    QCOMPARE(debutExerciceSuivant(liste[1]), QDate(2026, 1, 1));
    QCOMPARE(debutExerciceSuivant(exercice(7, "x", QDate(2024, 7, 1), QDate(2025, 6, 30), true)), QDate(2025, 7, 1));
}

void TestTextesExercice::cartes()
{
    NotesAnnexes notes;
    // The first card reads this total under the key « cloture ».
    notes.note3a.total.montants.inserer("cloture", 20550000);
    notes.controleValeurNette = 11466945;
    TotauxDotations totaux;
    totaux.total.comptable = 4079722;
    // The sign selects the wording: negative is a « reprise » shown without its minus, positive a
    // « dotation », and zero has its own sentence.
    totaux.total.derogatoire = -1500;
    QList<CarteChiffreEtat> c = cartesChiffresExercice(totaux, notes);
    QCOMPARE(c.size(), 4);
    QCOMPARE(c[0].valeur, "20" + fine + "550" + fine + "000 F");
    // Clé absente : 0.
    QCOMPARE(c[1].valeur, "0 F");
    QCOMPARE(c[2].sousTitre, "brut − amortissements");
    QCOMPARE(c[3].sousTitre, "dérogatoire : reprise de 1" + fine + "500 F");
    totaux.total.derogatoire = 700;
    // The cards are computed again after each change, since the list c still holds the texts of
    // the first call.
    QCOMPARE(cartesChiffresExercice(totaux, notes)[3].sousTitre, "dérogatoire : dotation de 700 F");
    totaux.total.derogatoire = 0;
    QCOMPARE(cartesChiffresExercice(totaux, notes)[3].sousTitre, "sans amortissement dérogatoire");
}

void TestTextesExercice::anomaliesDesEtats_data()
{
    QTest::addColumn<int>("nombre");
    QTest::addColumn<QStringList>("attendu");
    QTest::addRow("une") << 1 << QStringList({"1 bien ne se calcule pas : absent des états", "EXE-1 : Sans famille"});
    // Seven anomalies give a title, five details and a remainder: 7 - 5 = 2. The first detail uses
    // the number, the next four the id.
    QStringList sept{"7 biens ne se calculent pas : absents des états", "EXE-1 : Sans famille"};
    for (int i = 2; i <= 5; ++i)
        sept << QStringLiteral("Fiche n° %1 : Sans famille").arg(i);
    sept << "… et 2 autre(s).";
    QTest::addRow("sept") << 7 << sept;
}

void TestTextesExercice::anomaliesDesEtats()
{
    QFETCH(int, nombre);
    QFETCH(QStringList, attendu);
    QCOMPARE(textesAnomalies(anomalies(nombre)), attendu);
}

// changements is the full count, while listes is how many changes the list really holds. The
// remainder is their difference: 35 - 20 = 15.
void TestTextesExercice::simulation_data()
{
    QTest::addColumn<qint64>("changements");
    QTest::addColumn<int>("listes");
    QTest::addColumn<int>("nbAnomalies");
    QTest::addColumn<QString>("titre");
    QTest::addColumn<QString>("anomalies");
    QTest::addColumn<QString>("reste");
    QTest::addRow("aucun") << qint64(0) << 0 << 0
                           << "Simulation : le recalcul ne changerait aucune dotation des exercices ouverts."
                           << ""
                           << "";
    QTest::addRow("un") << qint64(1) << 1 << 1
                        << "Simulation : 1 dotation changerait sur les exercices ouverts. Rien n’est encore enregistré."
                        << "1 fiche ne se calcule pas."
                        << "";
    QTest::addRow("liste tronquée")
        << qint64(35) << 20 << 3
        << "Simulation : 35 dotations changeraient sur les exercices ouverts. Rien n’est encore enregistré."
        << "3 fiches ne se calculent pas."
        << "… et 15 autres.";
}

void TestTextesExercice::simulation()
{
    QFETCH(qint64, changements);
    QFETCH(int, listes);
    QFETCH(int, nbAnomalies);
    QFETCH(QString, titre);
    QFETCH(QString, anomalies);
    QFETCH(QString, reste);
    RecalculDotations s;
    s.nbChangements = changements;
    // Parentheses ask for that many default-built elements. Their content is irrelevant here; the
    // size alone serves.
    s.changements = QList<ChangementDotation>(listes);
    // The local QString anomalies hides the builder, hence the ::.
    s.anomalies = ::anomalies(nbAnomalies);
    QCOMPARE(titreSimulation(s), titre);
    // An absent text is folded into an empty string, so "" in the rows stands for no sentence at
    // all.
    QCOMPARE(anomaliesSimulation(s).value_or(QString()), anomalies);
    QCOMPARE(resteChangements(s).value_or(QString()), reste);
}

// Zero takes the singular, like one. In the second half the verb agrees with the number of
// anomalies, not of assets: 1200 assets with one anomaly still end in « ne se calcule pas ».
void TestTextesExercice::resultat_data()
{
    QTest::addColumn<qint64>("biens");
    QTest::addColumn<int>("nbAnomalies");
    QTest::addColumn<QString>("attendu");
    QTest::addRow("aucun bien") << qint64(0) << 0 << "0 bien recalculé, sans anomalie.";
    QTest::addRow("un bien") << qint64(1) << 0 << "1 bien recalculé, sans anomalie.";
    QTest::addRow("avec une anomalie") << qint64(1200) << 1
                                       << "1" + fine + "200 biens recalculés ; 1 ne se calcule pas.";
    QTest::addRow("avec des anomalies") << qint64(3) << 2 << "3 biens recalculés ; 2 ne se calculent pas.";
}

void TestTextesExercice::resultat()
{
    QFETCH(qint64, biens);
    QFETCH(int, nbAnomalies);
    QFETCH(QString, attendu);
    RecalculDotations r;
    r.biens = biens;
    r.anomalies = anomalies(nbAnomalies);
    QCOMPARE(titreResultatRecalcul(r), attendu);
    // These checks do not depend on the row and simply run again for each one. Equal amounts give
    // a word instead of an arrow between identical figures.
    QCOMPARE(formaterChangement(5, 5), "inchangé");
    QCOMPARE(formaterChangement(1000, 1500), "1" + fine + "000 F → 1" + fine + "500 F");
    // With no number, the line names the record by its id.
    const ChangementDotation c{.bien = 9,
                               .numero = std::nullopt,
                               .designation = std::nullopt,
                               .exercice = "2025",
                               .nature = "comptable",
                               .avant = 10,
                               .apres = 20};
    QCOMPARE(ligneChangement(c), "Fiche n° 9  · 2025 · comptable : 10 F → 20 F");
    QCOMPARE(titreEcartsRecalcul(1), "Exercices clôturés : 1 dotation différente");
    QCOMPARE(titreEcartsRecalcul(2), "Exercices clôturés : 2 dotations différentes");
}

void TestTextesExercice::verificationsCloture()
{
    const QList<Exercice> liste{civil(24, 2024, false), civil(25, 2025, false)};
    // An open year blocks the closing of a later one. The first year has nothing before it, and a
    // closed predecessor does not block.
    const std::optional<Exercice> bloquant = exerciceOuvertAvant(liste[1], liste);
    // Stops the test here if nothing blocks, since the next text is built from this year.
    QVERIFY(bloquant);
    QCOMPARE(verificationExercicesPrecedents(bloquant), "L’exercice 2024 est encore ouvert : clôturez-le d’abord.");
    QVERIFY(!exerciceOuvertAvant(liste[0], liste));
    QVERIFY(!exerciceOuvertAvant(liste[1], {civil(24, 2024, true), liste[1]}));
    // An empty optional means nothing blocks and selects the favourable sentence.
    QCOMPARE(verificationExercicesPrecedents(std::nullopt), "Les exercices précédents sont clôturés.");
    QCOMPARE(verificationAnomalies(0), "Tous les biens du registre se calculent.");
    QCOMPARE(verificationAnomalies(3), "3 bien(s) ne se calculent pas : corrigez-les, sinon la clôture sera refusée.");
    RecalculDotations calcul;
    calcul.biens = 3;
    QCOMPARE(messageExerciceOuvert(liste[1], calcul), "Exercice 2025 ouvert ; dotations calculées pour 3 biens.");
    // The parenthesis with the count appears only once there are anomalies; the call above, with
    // none, ends after the number of assets.
    calcul.anomalies = anomalies(2);
    QCOMPARE(messageExerciceOuvert(liste[1], calcul),
             "Exercice 2025 ouvert ; dotations calculées pour 3 biens (2 anomalie(s)).");
}

void TestTextesExercice::ongletsEtat()
{
    QStringList libelles;
    // Walks the list of tabs itself, so adding, removing or reordering a tab must be reflected in
    // the expected labels.
    for (OngletEtat o : tousOngletsEtat)
        libelles << libelleOngletEtat(o);
    QCOMPARE(libelles,
             QStringList({"Dotations par compte", "Note 3A · Brut", "Note 3C · Amortissements", "Note 3D · Cessions",
                          "Tableau d’amortissement", "Rapprochement balance", "Écritures"}));
    // The optional second argument appends a count to the label.
    QCOMPARE(libelleOngletEtat(OngletEtat::note3D, 2), "Note 3D · Cessions · 2");
}

QTEST_GUILESS_MAIN(TestTextesExercice)
#include "tst_textes_exercice.moc"
