// Les onglets qui lisent eux-mêmes et l'export des écritures, face au serveur factice :
// réglages retenus, xlsx sans séparateur, date d'arrêt du tableau, balance et colonnes lues.

#include "closing/choix_etats.h"
#include "closing/dialogue_export_ecritures.h"
#include "closing/onglet_ecritures.h"
#include "closing/onglet_tableau_amortissement.h"
#include "closing/panneau_rapprochement.h"
#include "exercices_cloture.h"
#include "socle/taches.h"
#include "socle/ui/hote_dialogues.h"
#include "ui/bouton_icone.h"
#include "ui/bouton_teinte.h"
#include "ui/champ_choix.h"
#include "ui/champ_controleur.h"
#include "ui/champ_date.h"
#include "ui/champ_texte.h"
#include "ui/emplacement.h"
#include "ui/encadre_avis.h"
#include "ui/interrupteur_titre.h"
#include "ui/puce_choix.h"
#include "ui/texte_peint.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The closing screen is driven here as a user would drive it, by clicks and typed dates, against a
// fake server that records each request. init() builds a fresh bench and screen for each run, then
// a test prepares the server's replies, opens a tab with ouvrirOnglet() and checks both what is
// shown and the exact parameters sent. Replies and file dialog answers must be in place before the
// click that uses them. Since the screen reacts asynchronously, expected effects are awaited with
// the QTRY macros.
const QStringList tousLesDroits{"etats.voir", "amortissements.calculer", "ecritures.exporter", "exercices.cloturer"};
using ParamsRecus = QList<QPair<QString, QString>>;

Json tableau()
{
    // The amounts agree with one another: 4933333 + 3700000 = 8633333 of total depreciation, and
    // 18500000 - 8633333 = 9866667 of net value. Keep them consistent when changing one.
    const Json ligne{{"id", 3},
                     {"numero", "EXE-000003"},
                     {"designation", "Toyota Hilux"},
                     {"brut", 18500000},
                     {"cumul_ouverture", 4933333},
                     {"dotation", 3700000},
                     {"cumul_fin", 8633333},
                     {"vnc", 9866667}};
    return Json{{"biens", Json::array({ligne})},
                {"familles", Json::array({{{"famille", "Matériel automobile"}, {"biens", 1}, {"brut", 18500000}}})},
                {"total", {{"biens", 1}, {"brut", 18500000}}}};
}

// Builds the reply shared by the reading and the import. "balance" stays null until a file has
// been imported, and "lecture" stays null unless the caller describes the columns that were
// recognised.
Json rapprochement(bool balance, Json lecture = nullptr)
{
    Json r{{"lignes",
            Json::array({{{"compte", "2451"}, {"nature", "brut"}, {"registre", 100}, {"balance", 100}, {"ecart", 0}}})},
           {"totaux", Json::object()},
           {"concordant", true},
           {"balance", nullptr},
           {"lecture", lecture}};
    if (balance)
        r["balance"] = Json{{"fichier", "balance.csv"}, {"comptes", 2}};
    return r;
}

// Gives null while no dialog is open or while the one on top is of another type, so it can be
// retried inside QTRY_VERIFY until the right dialog appears.
template <class T> T *dialogueOuvert(QWidget *ancre)
{
    return qobject_cast<T *>(HoteDialogues::dessus(ancre));
}

// Les parties d'un envoi multipart : « nom=fichier » ou « nom=valeur ».
QStringList partiesEnvoyees(const RequeteRecue &envoi)
{
    // Parts keep the order in which they were sent, so the comparisons in the tests depend on it.
    // A file is reduced to its name: its content is not compared.
    QStringList parties;
    for (const PartieMultipart &p : envoi.parties)
        parties << p.nom + '=' + (p.nomFichier ? *p.nomFichier : p.texte());
    return parties;
}

} // namespace

class TestOngletsCloture : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls init() and cleanup() around each test, and around each row of a test with
    // data, so no server reply or retained setting carries over.
    void init();
    void cleanup();

    void exportRetientSesReglages();
    void exportRefuseUnePeriodeHorsExercice();
    void tableauArreteAUneDate_data();
    void tableauArreteAUneDate();
    void ecrituresLigneParBien();
    void balanceImporteeEtColonnesRelues();
    void rapprochementSansLeDroitDExporter();
    void importDeBalanceEnEchec();
    void importDeBalanceQuandLOngletChange();

private:
    void ouvrirOnglet(OngletEtat onglet);
    // Un fichier de balance, rendu par le dialogue de fichiers au prochain import ; vide s'il ne
    // s'écrit pas.
    QString offrirBalance(const QTemporaryDir &dossier, const QByteArray &contenu);
    std::unique_ptr<BancEcran> banc_;
    // Not deleted by this class; init() sets it again for each run.
    EcranClotureEtats *ecran_ = nullptr;
};

QString TestOngletsCloture::offrirBalance(const QTemporaryDir &dossier, const QByteArray &contenu)
{
    const QString fichier = dossier.filePath(QStringLiteral("balance.csv"));
    QFile f(fichier);
    // A short write counts as a failure, just like a file that won't open. In both cases nothing
    // is queued for the file dialog and the empty result makes the caller's QVERIFY fail. On
    // success the file is closed, and so flushed, when f goes out of scope on return, before any
    // click can read it.
    if (!f.open(QIODevice::WriteOnly) || f.write(contenu) != contenu.size())
        return QString();
    banc_->services.fichiers->reponses.push_back(fichier);
    return fichier;
}

void TestOngletsCloture::init()
{
    banc_ = bancCloture(tousLesDroits, true);
    QVERIFY(banc_->pret());
    // The exercise is served before the screen is shown, because the screen needs it to become
    // ready. Its id, 25, appears in the paths used by the tests, and its year, 2025, sets the
    // bounds of the accepted dates.
    servirExercices(*banc_, Json::array({exerciceJson(25, 2025, false)}));
    ecran_ = montrerCloture(*banc_);
    QTRY_VERIFY(ecran_->exerciceMontre());
}

void TestOngletsCloture::cleanup()
{
    banc_.reset();
}

void TestOngletsCloture::ouvrirOnglet(OngletEtat onglet)
{
    PuceChoix *puce = nullptr;
    // The lookup and the assignment are redone on each try, so puce is only used once the tab's
    // chip exists.
    QTRY_VERIFY((puce = banc_->trouver<PuceChoix>(cleOngletEtat(onglet))));
    puce->click();
    // Waiting for the provider to hold the new tab keeps the caller from looking for widgets while
    // the old tab is still current.
    QTRY_COMPARE(banc_->conteneur->lire(ongletEtatProvider), onglet);
}

void TestOngletsCloture::exportRetientSesReglages()
{
    QTemporaryDir dossier;
    const QString chemin = dossier.filePath(QStringLiteral("ecritures.xlsx"));
    banc_->services.fichiers->reponses.push_back(chemin);
    const QString ecritures = QStringLiteral("/api/dossiers/3/exercices/25/ecritures");
    // The server suggests "Ecritures 2025.xlsx", but the file is expected at the path chosen in
    // the file dialog. The body is not a real workbook: the export only has to save the bytes.
    banc_->serveur.repondre("GET", ecritures,
                            Reponse::octets("PK-classeur", "application/octet-stream")
                                .avecNomFichier(QStringLiteral("Ecritures 2025.xlsx")));

    banc_->trouver<QAbstractButton>(QStringLiteral("exporter-ecritures-ecran"))->click();
    DialogueExportEcritures *dialogue = nullptr;
    QTRY_VERIFY((dialogue = dialogueOuvert<DialogueExportEcritures>(ecran_)));
    // isVisibleTo() asks whether the field would show if the dialog did, so the answer doesn't
    // depend on the dialog being on screen yet.
    QVERIFY(dialogue->champSeparateur()->isVisibleTo(dialogue));
    // Entry 1 is xlsx and entry 0, used further down, is csv. Changing the order of the menu would
    // break both choices.
    dialogue->champFormat()->choisirEntree(1);
    QCOMPARE(dialogue->choix().format, "xlsx");
    QVERIFY(!dialogue->champSeparateur()->isVisibleTo(dialogue));
    // The journal is typed in lower case with spaces around it and must be sent as ACH.
    dialogue->champJournal()->controleur()->saisir(QStringLiteral(" ach "));
    // Only the end of the period is typed. The start is left blank and the request must complete
    // it with the first day of the exercise, 2025-01-01.
    dialogue->champAu()->controleur()->saisir(QStringLiteral("30/06/2025"));
    dialogue->boutonAction()->click();

    QTRY_VERIFY(QFile::exists(chemin));
    const RequeteRecue envoi = banc_->serveur.requetes("GET", ecritures).last();
    // The comparison covers the whole list, in order, so it also proves that no separator is sent
    // with xlsx. The dates typed as dd/mm/yyyy leave in ISO form, while "date" only carries the
    // format wanted in the export.
    QCOMPARE(envoi.parametres, ParamsRecus({{"format", "xlsx"},
                                            {"detail", "compte"},
                                            {"journal", "ACH"},
                                            {"date", "jj/mm/aaaa"},
                                            {"presentation", "debit_credit"},
                                            {"du", "2025-01-01"},
                                            {"au", "2025-06-30"}}));
    QTRY_COMPARE(BarreMessages::de(ecran_)->texteCourant(), "Fichier enregistré : " + chemin);

    // Le dialogue suivant reprend les réglages, sauf la période ; le séparateur retenu revient
    // avec le format csv.
    banc_->trouver<QAbstractButton>(QStringLiteral("exporter-ecritures-ecran"))->click();
    QTRY_VERIFY((dialogue = dialogueOuvert<DialogueExportEcritures>(ecran_)));
    QCOMPARE(dialogue->champFormat()->valeur(), std::optional<QString>("xlsx"));
    // What is kept is the cleaned value, not the " ach " that was typed.
    QCOMPARE(dialogue->champJournal()->controleur()->texte(), "ACH");
    QVERIFY(dialogue->champAu()->controleur()->texte().isEmpty());
    QVERIFY(!dialogue->caseAcquisitions()->isChecked());
    dialogue->champFormat()->choisirEntree(0);
    QVERIFY(dialogue->champSeparateur()->isVisibleTo(dialogue));
    QCOMPARE(dialogue->champSeparateur()->valeur(), std::optional<QString>("point_virgule"));
    dialogue->annuler();
}

void TestOngletsCloture::exportRefuseUnePeriodeHorsExercice()
{
    banc_->trouver<QAbstractButton>(QStringLiteral("exporter-ecritures-ecran"))->click();
    DialogueExportEcritures *dialogue = nullptr;
    QTRY_VERIFY((dialogue = dialogueOuvert<DialogueExportEcritures>(ecran_)));
    // Each date is inside the exercise. The period is refused because it starts on 1 July and ends
    // on 30 June, and the message is the one used for the bounds.
    dialogue->champDu()->controleur()->saisir(QStringLiteral("01/07/2025"));
    dialogue->champAu()->controleur()->saisir(QStringLiteral("30/06/2025"));
    dialogue->boutonAction()->click();
    QCOMPARE(dialogue->champDu()->texteErreur()->texte(),
             "Une période de l’exercice, entre le 01/01/2025 et le 31/12/2025.");
    // The same dialog must still be on top: a refusal neither closes it nor opens another.
    QVERIFY(HoteDialogues::dessus(ecran_) == dialogue);
    QVERIFY(banc_->serveur.requetes("GET", QStringLiteral("/api/dossiers/3/exercices/25/ecritures")).isEmpty());
    // Refusé : rien n'est retenu.
    QCOMPARE(banc_->conteneur->lire(derniersReglagesExportProvider), ReglagesExportEcritures{});
    dialogue->annuler();
}

void TestOngletsCloture::tableauArreteAUneDate_data()
{
    QTest::addColumn<QString>("saisie");
    QTest::addColumn<QString>("au"); // vide : refusée
    // Both ends of the exercise are accepted. The refused row uses 01/01/2026, the very first day
    // after it.
    QTest::addRow("dernier jour") << "31/12/2025"
                                  << "2025-12-31";
    QTest::addRow("premier jour") << "01/01/2025"
                                  << "2025-01-01";
    QTest::addRow("hors exercice") << "01/01/2026"
                                   << "";
}

void TestOngletsCloture::tableauArreteAUneDate()
{
    QFETCH(QString, saisie);
    QFETCH(QString, au);
    const QString chemin = QStringLiteral("/api/dossiers/3/exercices/25/amortissements");
    // This one reply serves each GET on the path, whatever its parameters. The figures shown
    // therefore can't tell the readings apart, and the checks below look at the parameters
    // instead.
    banc_->serveur.repondre("GET", chemin, Reponse::json(tableau()));
    ouvrirOnglet(OngletEtat::amortissements);
    OngletTableauAmortissement *onglet = nullptr;
    QTRY_VERIFY((onglet = banc_->trouver<OngletTableauAmortissement>(QStringLiteral("corps-amortissements"))));
    QTRY_VERIFY(banc_->trouver(QStringLiteral("arreter-au")));
    // The first reading covers the whole exercise and sends no parameter at all, not an empty
    // "au".
    QCOMPARE(banc_->serveur.requetes("GET", chemin).last().parametres, ParamsRecus{});
    QCOMPARE(banc_->trouver<PuceChoix>(QStringLiteral("mode-par-famille"))->libelle(), "Par famille · 1");

    onglet->saisieAu()->saisir(saisie);
    banc_->trouver<QAbstractButton>(QStringLiteral("arreter-au"))->click();
    if (au.isEmpty()) {
        QCOMPARE(onglet->erreurAu(), std::optional<QString>("Une date de l’exercice, du 01/01/2025 au 31/12/2025."));
        QVERIFY(!onglet->au());
        // An absence can't be awaited with QTRY, so the test leaves 50 ms for an unwanted request
        // to go out. The single request counted next is the one made when the tab opened.
        QTest::qWait(50);
        QCOMPARE(banc_->serveur.requetes("GET", chemin).size(), 1);
        return;
    }
    // The date goes out in ISO form: 31/12/2025 becomes 2025-12-31.
    QTRY_COMPARE(banc_->serveur.requetes("GET", chemin).last().parametres, ParamsRecus({{"au", au}}));
    QTRY_VERIFY(banc_->trouver(QStringLiteral("situation-au")));
    // L'export suit la date d'arrêt.
    QTemporaryDir dossier;
    banc_->services.fichiers->reponses.push_back(dossier.filePath(QStringLiteral("tableau.xlsx")));
    banc_->trouver<QAbstractButton>(QStringLiteral("amortissements-excel"))->click();
    // The export uses the same path as the reading and is recognised by its "format" parameter,
    // which comes before "au".
    QTRY_COMPARE(banc_->serveur.requetes("GET", chemin).last().parametres,
                 ParamsRecus({{"format", "xlsx"}, {"au", au}}));

    // Bien par bien, la ligne d'un bien se touche ; « Exercice entier » revient sans date.
    banc_->trouver<PuceChoix>(QStringLiteral("mode-bien-par-bien"))->click();
    QTRY_VERIFY(onglet->bienParBien());
    QTRY_VERIFY(banc_->trouver(QStringLiteral("exercice-entier")));
    banc_->trouver<QAbstractButton>(QStringLiteral("exercice-entier"))->click();
    // Checked without waiting: the click itself must clear both the date in force and the text of
    // the field.
    QVERIFY(!onglet->au());
    QVERIFY(onglet->saisieAu()->texte().isEmpty());
}

void TestOngletsCloture::ecrituresLigneParBien()
{
    const QString chemin = QStringLiteral("/api/dossiers/3/exercices/25/ecritures");
    // A deliberately sparse entry: its date is null, its line has a debit but no credit, and it
    // doesn't balance. The tab must still show it and sum it up as 10 F against 0 F.
    banc_->serveur.repondre(
        "GET", chemin,
        Reponse::json(
            Json{{"ecritures", Json::array({{{"date", nullptr},
                                             {"libelle", "Dotations 2025"},
                                             {"equilibree", false},
                                             {"lignes", Json::array({{{"compte", "6813"}, {"debit", 10}}})}}})},
                 {"total_debit", 10},
                 {"total_credit", 0}}));
    ouvrirOnglet(OngletEtat::ecritures);
    OngletEcritures *onglet = nullptr;
    QTRY_VERIFY((onglet = banc_->trouver<OngletEcritures>(QStringLiteral("corps-ecritures"))));
    QTRY_COMPARE(onglet->resume()->texte(), "1 écriture · débit 10 F · crédit 0 F");
    // Without any action the tab asks for the detail by account; the switch then starts a new
    // reading by asset.
    QCOMPARE(banc_->serveur.requetes("GET", chemin).last().parametres, ParamsRecus({{"detail", "compte"}}));
    // The first call gives the titled row, the second the switch inside it, which is what has to
    // be clicked.
    onglet->interrupteur()->interrupteur()->click();
    QTRY_COMPARE(banc_->serveur.requetes("GET", chemin).last().parametres, ParamsRecus({{"detail", "bien"}}));
    // The choice is held in the container and not just in the switch.
    QVERIFY(banc_->conteneur->lire(uneLigneParBienProvider));
}

void TestOngletsCloture::balanceImporteeEtColonnesRelues()
{
    QTemporaryDir dossier;
    // The header has six columns and the fifth has no title. Both oddities matter for the column
    // names checked below.
    QVERIFY(!offrirBalance(dossier, "N°;Libellé;x;Débit;;Crédit\n2451;Transport;;100;;0\n").isEmpty());
    const QString lecture = QStringLiteral("/api/dossiers/3/exercices/25/rapprochement");
    const QString import = QStringLiteral("/api/dossiers/3/exercices/25/balance");
    banc_->serveur.repondre("GET", lecture, Reponse::json(rapprochement(false)));
    // The header given back stops at five titles, the last one empty, while "credit" points to
    // index 5. That index lies past the end of the list and must still get a name.
    const Json lu{{"entete", Json::array({"N°", "Libellé", "x", "Débit", ""})},
                  {"colonnes", {{"compte", 0}, {"debit", 3}, {"credit", 5}}},
                  {"comptes", 2}};
    banc_->serveur.repondre("POST", import, Reponse::json(rapprochement(true, lu)));
    ouvrirOnglet(OngletEtat::rapprochement);
    PanneauRapprochement *panneau = nullptr;
    QTRY_VERIFY((panneau = banc_->trouver<PanneauRapprochement>(QStringLiteral("corps-rapprochement"))));
    QTRY_VERIFY(banc_->trouver(QStringLiteral("rapprochement-sans-balance")));
    // From here the reading returns a balance, as it would after a successful import. It is set
    // before the click so that a reading triggered by the import finds it.
    banc_->serveur.repondre("GET", lecture, Reponse::json(rapprochement(true)));
    banc_->trouver<QAbstractButton>(QStringLiteral("balance-importer"))->click();

    QTRY_COMPARE(banc_->envois(import).size(), 1);
    // The first import sends the file and the level, 3 unless changed, but no column: the message
    // that follows reports the columns found in the server's reply.
    QCOMPARE(partiesEnvoyees(banc_->envois(import).at(0)), QStringList({"fichier=balance.csv", "niveau=3"}));
    // Columns are shown by title when there is one. Credit has none, so its index 5 is shown as
    // "colonne 6", counting from 1.
    QTRY_COMPARE(
        BarreMessages::de(ecran_)->texteCourant(),
        "Balance lue : 2 comptes de la classe 2 et 151. Compte = « N° », Débit = « Débit », Crédit = « colonne "
        "6 »");
    QTRY_VERIFY(banc_->trouver(QStringLiteral("balance-colonnes")));

    // « Colonnes lues » : max(en-tête, plus grand indice + 1) colonnes et « — ».
    lancer(panneau->ouvrirColonnesLues());
    DialogueColonnesBalance *dialogue = nullptr;
    QTRY_VERIFY((dialogue = dialogueOuvert<DialogueColonnesBalance>(ecran_)));
    ChampChoix<int> *solde = dialogue->champ(QStringLiteral("solde"));
    // Here max(5, 5 + 1) = 6 columns, plus the dash, makes seven entries. Index 4 has an empty
    // title and index 5 has none, so both are shown by number alone.
    QCOMPARE(solde->libellesMenu(),
             QStringList({"—", "1. N°", "2. Libellé", "3. x", "4. Débit", "Colonne 5", "Colonne 6"}));
    QVERIFY(dialogue->boutonAction()->isEnabled());
    // The dash takes entry 0, so entry 3 is the column of index 2, sent below as
    // colonnes[solde]=2.
    solde->choisirEntree(3);
    // Entry 0 is the dash: the debit is no longer tied to a column and disappears from the
    // request. The dialog can still be confirmed, with the balance column chosen and the credit
    // kept.
    dialogue->champ(QStringLiteral("debit"))->choisirEntree(0);
    QVERIFY(dialogue->boutonAction()->isEnabled());
    dialogue->boutonAction()->click();
    QTRY_COMPARE(banc_->envois(import).size(), 2);
    // The file dialog was given a single answer, so this second send must reuse the balance
    // already picked. The indices sent start at 0, unlike the numbers shown in the menu.
    QCOMPARE(partiesEnvoyees(banc_->envois(import).at(1)),
             QStringList(
                 {"fichier=balance.csv", "niveau=3", "colonnes[compte]=0", "colonnes[credit]=5", "colonnes[solde]=2"}));

    // Le niveau 4 relit le rapprochement à cette clé.
    banc_->trouver<PuceChoix>(QStringLiteral("niveau-4"))->click();
    QTRY_COMPARE(banc_->serveur.requetes("GET", lecture).last().parametres, ParamsRecus({{"niveau", "4"}}));
}

void TestOngletsCloture::rapprochementSansLeDroitDExporter()
{
    // Un rôle qui voit les états sans exporter les écritures : le résultat, les niveaux et
    // « En Excel », sans import ni « Colonnes lues ».
    banc_->changerDroits({"etats.voir"}, true);
    const QString lecture = QStringLiteral("/api/dossiers/3/exercices/25/rapprochement");
    banc_->serveur.repondre("GET", lecture, Reponse::json(rapprochement(false)));
    ouvrirOnglet(OngletEtat::rapprochement);
    QTRY_VERIFY(banc_->visible(QStringLiteral("rapprochement-sans-balance")));
    // This absence means something only because the line above has waited for the panel to be
    // shown. Before that, the button would be missing for any role.
    QVERIFY(!banc_->trouver(QStringLiteral("balance-importer")));
    bool reserve = false;
    // The sentence is looked for among the painted texts of the panel, and reserve stays true once
    // one of them matches.
    for (const TextePeint *t :
         banc_->trouver(QStringLiteral("rapprochement-sans-balance"))->findChildren<TextePeint *>())
        reserve =
            reserve || t->texte() == "L’import est réservé aux rôles qui exportent les écritures (comptable, cabinet).";
    QVERIFY(reserve);

    banc_->serveur.repondre("GET", lecture, Reponse::json(rapprochement(true)));
    // This role can't import, so nothing it does would bring the balance in. Invalidating the
    // provider forces the new reading.
    banc_->conteneur->invalider(rapprochementProvider);
    QTRY_VERIFY(banc_->visible(QStringLiteral("rapprochement-excel")));
    QVERIFY(banc_->visible(QStringLiteral("niveau-4")));
    QVERIFY(!banc_->trouver(QStringLiteral("balance-importer")));
    QVERIFY(!banc_->trouver(QStringLiteral("balance-colonnes")));
}

void TestOngletsCloture::importDeBalanceEnEchec()
{
    QTemporaryDir dossier;
    QVERIFY(!offrirBalance(dossier, "Compte;Solde\n2451;100\n").isEmpty());
    const QString lecture = QStringLiteral("/api/dossiers/3/exercices/25/rapprochement");
    const QString import = QStringLiteral("/api/dossiers/3/exercices/25/balance");
    // A balance is already there before the import, which lets the test check that a failed import
    // doesn't take it away.
    banc_->serveur.repondre("GET", lecture, Reponse::json(rapprochement(true)));
    banc_->serveur.repondre("POST", import,
                            Reponse::erreur(422, QStringLiteral("Aucune colonne de compte dans ce fichier.")));
    ouvrirOnglet(OngletEtat::rapprochement);
    QAbstractButton *importer = nullptr;
    QTRY_VERIFY((importer = banc_->trouver<QAbstractButton>(QStringLiteral("balance-importer"))));
    importer->click();
    // The text of the server's 422 reply is shown word for word, and the message must be marked as
    // an error.
    QTRY_COMPARE(BarreMessages::de(ecran_)->texteCourant(), "Aucune colonne de compte dans ce fichier.");
    QVERIFY(BarreMessages::de(ecran_)->erreurCourante());
    // Le tableau reste, sans « Colonnes lues » (aucune lecture réussie), et l'import se refait.
    QTRY_VERIFY(banc_->visible(QStringLiteral("rapprochement-balance")));
    QVERIFY(!banc_->trouver(QStringLiteral("balance-colonnes")));
    QTRY_VERIFY(banc_->trouver<QAbstractButton>(QStringLiteral("balance-importer"))->isEnabled());
}

void TestOngletsCloture::importDeBalanceQuandLOngletChange()
{
    QTemporaryDir dossier;
    QVERIFY(!offrirBalance(dossier, "Compte;Solde\n2451;100\n").isEmpty());
    const QString lecture = QStringLiteral("/api/dossiers/3/exercices/25/rapprochement");
    const QString import = QStringLiteral("/api/dossiers/3/exercices/25/balance");
    banc_->serveur.repondre("GET", lecture, Reponse::json(rapprochement(false)));
    // The reply is held back until relacher(), which keeps the import in progress while the tab
    // changes.
    banc_->serveur.repondre("POST", import, Reponse::json(rapprochement(true)).retenir());
    ouvrirOnglet(OngletEtat::rapprochement);
    QAbstractButton *importer = nullptr;
    QTRY_VERIFY((importer = banc_->trouver<QAbstractButton>(QStringLiteral("balance-importer"))));
    importer->click();
    // One held reply proves that the upload has reached the server. Changing tab any earlier could
    // happen before the request was sent.
    QTRY_COMPARE(banc_->serveur.nombreRetenues(), 1);

    // L'onglet change pendant l'envoi : la balance importée se relit quand même au retour.
    ouvrirOnglet(OngletEtat::dotations);
    // The panel must really be gone before the reply is released, otherwise the import would end
    // with its panel still there and the case would not be tested.
    QTRY_VERIFY(!banc_->trouver(QStringLiteral("corps-rapprochement")));
    // Readings are counted before the release. The larger count at the end shows that the balance
    // comes from a new request, not from the first result kept in memory.
    const qsizetype lectures = banc_->lectures(lecture).size();
    // Changed before the release, because the end of the import may trigger a reading straight
    // away.
    banc_->serveur.repondre("GET", lecture, Reponse::json(rapprochement(true)));
    // The returned count confirms that the import's reply was still held, and so that the whole
    // change of tab took place during the upload.
    QCOMPARE(banc_->serveur.relacher(), 1);
    ouvrirOnglet(OngletEtat::rapprochement);
    QTRY_VERIFY(banc_->visible(QStringLiteral("rapprochement-balance")));
    QVERIFY(banc_->lectures(lecture).size() > lectures);
}

// These tests click real widgets, so they need the full application object that QTEST_MAIN
// creates. The .moc include follows because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestOngletsCloture)
#include "tst_onglets_cloture.moc"
