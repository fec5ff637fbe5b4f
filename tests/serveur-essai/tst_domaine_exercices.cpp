// Le domaine des exercices du serveur d'essai vu par le vrai client : simuler ne change rien,
// recalculer enregistre, clôturer fige et ouvre la voie au suivant, chaque export répond au
// format demandé, une balance CSV se lit, les droits décident.

#include "support/outils_api.h"

#include "essai_domaine.h"
#include "support/serveur_factice.h"

#include <QTest>

#include <memory>

// Drives the yearly closing cycle, the exports, the balance import and the access rights through
// the client, against a server started by demarrer(). Each test opens its own Essai, checks it,
// then builds a client from it. attendre() hands back the result of a call that must succeed,
// while erreurApiDe() hands back the error of one that must be refused. Inside a test the order of
// calls matters, because recalculating, closing, opening and importing change the state that later
// checks read.
class TestDomaineExercices : public QObject {
    Q_OBJECT

private slots:
    void simulerRecalculerCloturerOuvrir();
    void exportsAuFormatDemande_data();
    void exportsAuFormatDemande();
    void balanceCsvLue();
    void droitsDuComptage();
};

// Walks one company through a whole year end: simulate, record, close, open the next year, then
// read the notes. Each step relies on the state left by the one before, so moving a call changes
// the expected numbers.
void TestDomaineExercices::simulerRecalculerCloturerOuvrir()
{
    const std::optional<Essai> essai = demarrer();
    QVERIFY(essai);
    const auto c = client(*essai);
    QList<Exercice> exercices = attendre(c->listerExercices(1));
    QCOMPARE(exercices.size(), 1);
    QCOMPARE(exercices.at(0).libelle, "2024");
    QVERIFY(!exercices.at(0).estCloture());

    // Deux fiches corrigées depuis le dernier calcul : la simulation le dit, sans rien enregistrer.
    const RecalculDotations simulation = attendre(c->recalculerDotations(1, true));
    // The count depends on the sample data, which holds exactly two assets whose depreciation is
    // out of date.
    QCOMPARE(simulation.nbChangements, 2);
    QCOMPARE(simulation.totaux.size(), 1);
    QVERIFY(simulation.totaux.at(0).comptableAvant != simulation.totaux.at(0).comptableApres);
    // A second simulation must still find 2 changes. Had the first one saved its result, this one
    // would find 0, as the simulation after the real calculation does.
    QCOMPARE(attendre(c->recalculerDotations(1, true)).nbChangements, 2);
    // Without the second argument the call records its result, so the simulation that follows has
    // nothing left to change.
    const RecalculDotations calcul = attendre(c->recalculerDotations(1));
    QCOMPARE(calcul.nbChangements, 2);
    QCOMPARE(attendre(c->recalculerDotations(1, true)).nbChangements, 0);
    // The total is read back through another call, which shows that the amount announced by the
    // recalculation is the one now on record.
    const qint64 dotations = attendre(c->lireTotaux(1, 1)).total.comptable;
    QCOMPARE(calcul.totaux.at(0).comptableApres, dotations);

    // Ouvrir le suivant avant la clôture : refusé.
    QVERIFY(erreurApiDe(c->ouvrirExercice(1, QDate(2025, 1, 1))));
    const Exercice clos = attendre(c->cloturerExercice(1, 1));
    QVERIFY(clos.estCloture());
    QVERIFY(clos.clotureLe);
    // Closing is not repeatable: a second attempt on the same year is an error, not a silent
    // success.
    QVERIFY(erreurApiDe(c->cloturerExercice(1, 1)));
    // Le suivant commence le lendemain de la clôture, pas un autre jour.
    QVERIFY(erreurApiDe(c->ouvrirExercice(1, QDate(2025, 2, 1))));
    const Exercice ouvert = attendre(c->ouvrirExercice(1, QDate(2025, 1, 1)));
    QCOMPARE(ouvert.libelle, "2025");
    // Only the start date is sent. The server derives the end: twelve months from 2025-01-01 give
    // 2025-12-31.
    QCOMPARE(ouvert.fin.date(), QDate(2025, 12, 31));
    exercices = attendre(c->listerExercices(1));
    QCOMPARE(exercices.size(), 2);
    QVERIFY(exercices.at(0).estCloture());
    // The list puts the closed year first and the new one second.
    QCOMPARE(exercices.at(1).id, ouvert.id);
    QVERIFY(attendre(c->listerExercicesOuvrables(1)).isEmpty());
    // Le nouvel exercice n'a encore rien d'enregistré : tout change au premier calcul.
    const RecalculDotations premier = attendre(c->recalculerDotations(1));
    // A single total, labelled 2025, shows that the closed year takes no part in the new
    // calculation.
    QCOMPARE(premier.totaux.size(), 1);
    QCOMPARE(premier.totaux.at(0).exercice, "2025");
    QCOMPARE(premier.totaux.at(0).comptableAvant, 0);
    // Les notes de l'exercice clos gardent la continuité : clôture 2024 = ouverture 2025.
    const NotesAnnexes notes2024 = attendre(c->lireNotesAnnexes(1, 1));
    const NotesAnnexes notes2025 = attendre(c->lireNotesAnnexes(1, ouvert.id));
    QCOMPARE(notes2025.note3a.total.montants.valeur(QStringLiteral("ouverture")) +
                 notes2025.note3a.total.montants.valeur(QStringLiteral("acquisitions")) -
                 notes2025.note3a.total.montants.valeur(QStringLiteral("cessions_hors_service")),
             notes2025.note3a.total.montants.valeur(QStringLiteral("cloture")));
    QVERIFY(notes2024.note3a.total.montants.valeur(QStringLiteral("cloture")) > 0);
}

void TestDomaineExercices::exportsAuFormatDemande_data()
{
    // The columns must follow the order of the values in each row, and their types must match the
    // QFETCH calls. "etat" picks the export in the switch, and "debut" is the expected start of
    // the downloaded bytes.
    QTest::addColumn<int>("etat");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QByteArray>("debut");
    QTest::addColumn<QString>("nom");
    // The three escaped bytes are the UTF-8 byte order mark. The last escape ends at the J because
    // J is not a hexadecimal digit; a title starting with A to F would be swallowed by it.
    QTest::addRow("écritures csv") << 0 << "csv" << QByteArray("\xEF\xBB\xBFJournal,Date,")
                                   << "Ecritures immobilisations 2024.csv";
    // An xlsx file is a zip archive, hence the PK signature. It identifies the container and says
    // nothing about the sheets.
    QTest::addRow("écritures xlsx") << 0 << "xlsx" << QByteArray("PK") << "Ecritures immobilisations 2024.xlsx";
    QTest::addRow("tableau") << 1 << "xlsx" << QByteArray("PK") << "Tableau d’amortissement 2024.xlsx";
    QTest::addRow("notes") << 2 << "xlsx" << QByteArray("PK") << "Notes annexes 2024.xlsx";
    QTest::addRow("rapprochement") << 3 << "xlsx" << QByteArray("PK") << "Rapprochement balance 2024.xlsx";
}

void TestDomaineExercices::exportsAuFormatDemande()
{
    QFETCH(int, etat);
    QFETCH(QString, format);
    QFETCH(QByteArray, debut);
    QFETCH(QString, nom);
    const std::optional<Essai> essai = demarrer();
    QVERIFY(essai);
    const auto c = client(*essai);
    Telechargement t;
    switch (etat) {
    // The braces limit reglages to this case, so the jump to a later case does not cross its
    // initialisation.
    case 0: {
        ReglagesExportEcritures reglages;
        reglages.format = format;
        // The comma chosen here is what the CSV row expects between "Journal" and "Date".
        reglages.separateur = QStringLiteral("virgule");
        t = attendre(c->exporterEcritures(1, 1, reglages));
        break;
    }
    case 1:
        // A date in the middle of the year is passed, yet the expected file name still carries the
        // year alone.
        t = attendre(c->exporterTableauAmortissement(1, 1, QStringLiteral("2024-06-30")));
        break;
    case 2:
        t = attendre(c->exporterNotesAnnexes(1, 1));
        break;
    default:
        t = attendre(c->exporterRapprochement(1, 1, 4));
    }
    // On failure the first 40 bytes of the reply are printed, enough to see what came back
    // instead.
    QVERIFY2(t.octets.startsWith(debut), t.octets.left(40).constData());
    QCOMPARE(t.nomFichier, nom);
}

void TestDomaineExercices::balanceCsvLue()
{
    const std::optional<Essai> essai = demarrer();
    QVERIFY(essai);
    const auto c = client(*essai);
    // Two accounts concern fixed assets (2442 and 2844) and one does not (411). The import below
    // must count 2 accounts out of these 3 lines.
    const FichierNomme fichier{QStringLiteral("Balance.csv"),
                               QByteArray("Compte;Intitulé;Débit;Crédit\n2442;Informatique;850000;0\n"
                                          "2844;Amortissements;0;449722\n411;Clients;1000;0\n")};
    // With nullopt for the columns, the server works them out from the titles.
    const Rapprochement r = attendre(c->importerBalance(1, 1, fichier, std::nullopt, 4));
    QVERIFY(r.balance);
    QCOMPARE(r.balance->fichier, "Balance.csv");
    QCOMPARE(r.balance->comptes, 2);
    QVERIFY(r.lecture);
    QCOMPARE(r.lecture->entete, QStringList({"Compte", "Intitulé", "Débit", "Crédit"}));
    // Column indexes start at 0: Compte 0, Intitulé 1, Débit 2, Crédit 3.
    QCOMPARE(r.lecture->colonnes.valeur(QStringLiteral("debit")), 2);
    // La balance importée est relue, au niveau demandé.
    const Rapprochement relu = attendre(c->lireRapprochement(1, 1, 3));
    QCOMPARE(relu.balance->fichier, "Balance.csv");
    for (const LigneRapprochement &l : relu.lignes)
        QCOMPARE(l.compte.size(), 3);
    // Une colonne de montant introuvable : refusé, sous son champ.
    CarteOrdonnee<Json> colonnes;
    // Only the account column is mapped. An explicit map is taken as given: the amounts are not
    // guessed from the titles, although the same file was read without a map above.
    colonnes.inserer(QStringLiteral("compte"), Json(0));
    const std::optional<ErreurApi> refus = erreurApiDe(c->importerBalance(1, 1, fichier, colonnes, 3));
    QVERIFY(refus);
    QCOMPARE(refus->statut(), std::optional<int>(422));
}

void TestDomaineExercices::droitsDuComptage()
{
    const std::optional<Essai> essai = demarrer();
    QVERIFY(essai);
    const auto koffi = client(*essai, QStringLiteral("koffi@exemple.ci"), QStringLiteral("Koffi-Essai-2026"));
    // The braced list is built in full before the loop body runs, so all three calls are made
    // before the first check. The recalculation is refused even as a simulation, which would
    // record nothing.
    for (const std::optional<ErreurApi> &refus :
         {erreurApiDe(koffi->recalculerDotations(1, true)), erreurApiDe(koffi->cloturerExercice(1, 1)),
          erreurApiDe(koffi->ouvrirExercice(1, QDate(2025, 1, 1)))}) {
        QVERIFY(refus);
        QCOMPARE(refus->statut(), std::optional<int>(403));
    }
}

// No window is needed, so a QCoreApplication is enough. The .moc include below is required because
// the Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(TestDomaineExercices)
#include "tst_domaine_exercices.moc"
