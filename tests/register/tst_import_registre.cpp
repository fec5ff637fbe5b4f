// Assistant de reprise d'un registre : lettres des colonnes, paramètres envoyés, import permis,
// puis le parcours des trois étapes contre le serveur factice ; captures de chaque étape.
#include "model/import_registre.h"
#include "register/dialogue_import_registre.h"
#include "register/import_registre_pieces.h"
#include "socle/taches.h"
#include "support/banc_ecran.h"
#include "ui/bouton_teinte.h"
#include "ui/champ_choix.h"
#include "ui/encadre_avis.h"
#include "ui/pastille.h"
#include "ui/texte_peint.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

// All three paths name dossier 3. The tests look requests up by exact path, so a step sent to the
// wrong endpoint shows up as a missing request.
const QString cheminLecture = QStringLiteral("/api/dossiers/3/registre/import/lecture");
const QString cheminAnalyse = QStringLiteral("/api/dossiers/3/registre/import/analyse");
const QString cheminImport = QStringLiteral("/api/dossiers/3/registre/import");

// Trente colonnes : la troisième sans titre, la 27e (AA) « Lieu ».
Json lectureJson()
{
    // Starts as an array so that the loop can append in order; the fixed titles then overwrite
    // entries by index, which only works once all thirty exist.
    Json entete = Json::array();
    // Index 2 gets an empty title, which the column menu and the preview must both replace with
    // "Colonne 3".
    for (int c = 0; c < 30; ++c)
        entete.push_back(c == 2 ? std::string() : "Titre " + std::to_string(c + 1));
    entete[0] = "Désignation";
    entete[1] = "Valeur";
    // Index 26 is the first column with a two-letter name, so the menu test can check "AA" on a
    // real title.
    entete[26] = "Lieu";
    return Json{{"ligne_entete", 1},
                {"entete", entete},
                {"colonnes", {{"designation", 0}, {"valeur_origine", 1}, {"date_mise_en_service", 3}}},
                {"roles",
                 {{{"cle", "designation"}, {"libelle", "Désignation"}, {"obligatoire", true}},
                  {{"cle", "valeur_origine"}, {"libelle", "Valeur d’origine"}, {"obligatoire", true}},
                  {{"cle", "date_mise_en_service"}, {"libelle", "Mise en service"}},
                  {{"cle", "date_acquisition"}, {"libelle", "Acquisition"}},
                  {{"cle", "numero"}, {"libelle", "Ancien numéro"}},
                  {{"cle", "lieu"}, {"libelle", "Lieu"}}}},
                {"apercu", {{"Climatiseur", "450000", "", "15/03/2021"}, {"Table"}}},
                {"lignes", 12},
                {"date_cumul", "2024-12-31"}};
}

// Builds the server's analysis report. The parameters change only the two counts, the blockers and
// the number of truncated lines; the accounts and the two listed lines stay fixed. With enErreur
// at 3 the summary therefore says three errors while a single error line is listed, and tests must
// take each number from the right place.
Json analyseJson(int aImporter, int enErreur, QStringList bloquants = {}, int tronquees = 0)
{
    // Created as an explicit array so that a report without blockers sends [] and not null.
    Json b = Json::array();
    for (const QString &t : bloquants)
        b.push_back(t.toStdString());
    // Account 2182 deliberately lacks cumul_fichier and ecart: the table must show a missing
    // amount differently from a zero. Account 2441 has both, with 300500 - 300000 = 500.
    return Json{{"date_cumul", "2024-12-31"},
                {"tolerance", 100},
                {"resume",
                 {{"a_importer", aImporter},
                  {"en_erreur", enErreur},
                  {"sorties", 1},
                  {"ecarts_cumul", 2},
                  {"valeur_origine", 1500000},
                  {"cumul_fichier", 400000},
                  {"cumul_calcule", 400500}}},
                {"bloquants", b},
                {"lieux_crees", {"Siège › Annexe"}},
                {"comptes",
                 {{{"compte", "2441"},
                   {"biens", 2},
                   {"valeur_origine", 1000000},
                   {"cumul_fichier", 300000},
                   {"cumul_calcule", 300500},
                   {"ecart", 500}},
                  {{"compte", "2182"}, {"biens", 1}, {"valeur_origine", 500000}, {"cumul_calcule", 100000}}}},
                {"lignes",
                 {{{"rang", 4}, {"designation", "Table"}, {"statut", "erreur"}, {"erreurs", {"Valeur absente."}}},
                  {{"rang", 7},
                   {"designation", "Camion"},
                   {"statut", "sortie"},
                   {"ancien_numero", "V-12"},
                   {"numero", "PDP-000301"}}}},
                {"lignes_tronquees", tronquees}};
}

// Drives one import dialog from opening to closing, against the mock server and a mock file
// picker. The helpers build on each other: demarrer opens the dialog, allerAuxColonnes calls it
// and uploads a file, allerAuRapport goes through both and then runs the analysis. Each test
// creates its own bench, so answers and journals are not shared.
struct BancImport {
    BancEcran banc;
    QTemporaryDir dossier;
    // Guarded pointer: it turns null by itself if the dialog is destroyed, for instance once the
    // import has closed it.
    QPointer<DialogueImportRegistre> dialogue;
    // Two levels of optional. The outer one stays empty as long as the opening coroutine has not
    // finished; the inner one is what that coroutine returned, and holds the analysis after a
    // successful import.
    std::optional<std::optional<AnalyseImport>> resultat;

    BancImport()
    {
        QVERIFY(banc.pret());
        banc.montrer(new QWidget);
    }

    // Writes a real file into the temporary directory and returns its path. The QFile closes when
    // the function returns, so the content is flushed before the dialog reads it. Reusing a name
    // overwrites the earlier file.
    QString fichier(const QString &nom, const QByteArray &octets)
    {
        const QString chemin = dossier.filePath(nom);
        QFile f(chemin);
        f.open(QIODevice::WriteOnly);
        f.write(octets);
        return chemin;
    }

    // Suspends until the dialog gives its answer, then stores it in resultat. The coroutine frame
    // keeps only the bench's pointer, so resultat is written into the bench itself, where the test
    // can poll it.
    static QCoro::Task<> ouvrir(BancImport *b)
    {
        b->resultat = co_await ouvrirImportRegistre(b->banc.ecran(), *b->banc.conteneur);
    }

    void demarrer()
    {
        // The coroutine is started without being awaited, because the test has to go on and click
        // in the dialog it opens.
        lancer(ouvrir(this));
        // The dialog may appear only after some turns of the event loop, hence the polling. The
        // macro yields no pointer, so the lookup is done once more to store it.
        QTRY_VERIFY(banc.trouver<DialogueImportRegistre>(QStringLiteral("dialogue-import-registre")));
        dialogue = banc.trouver<DialogueImportRegistre>(QStringLiteral("dialogue-import-registre"));
    }

    // Jusqu'à l'étape des colonnes avec la lecture ci-dessus.
    void allerAuxColonnes()
    {
        // The server's answer and the chosen file must both be queued before the click: at the
        // first step the action button opens the file picker and then uploads right away.
        banc.serveur.repondre("POST", cheminLecture, Reponse::json(lectureJson()));
        banc.services.fichiers->reponses.push_back(fichier(QStringLiteral("registre.xlsx"), "PK\x03\x04"));
        demarrer();
        QTest::mouseClick(dialogue->boutonAction(), Qt::LeftButton);
        QTRY_COMPARE(dialogue->etat().etape, EtapeImport::colonnes);
        // The step changes in the state first; one more turn of the event loop lets pending work
        // run before a test looks for that step's widgets.
        QTest::qWait(0);
    }

    // Goes on from the columns step to the report. No menu needs touching, because lectureJson
    // already assigns both mandatory roles and one date, which is enough for the analysis to be
    // sent.
    void allerAuRapport(const Json &analyse)
    {
        allerAuxColonnes();
        banc.serveur.repondre("POST", cheminAnalyse, Reponse::json(analyse));
        QTest::mouseClick(dialogue->boutonAction(), Qt::LeftButton);
        QTRY_COMPARE(dialogue->etat().etape, EtapeImport::rapport);
        QTest::qWait(0);
    }

    // Finds a widget by its key and returns null when it is not there. Tests rely on that null to
    // check that a control is absent, so the result needs a check wherever absence is possible.
    template <class T = QWidget> T *vue(const QString &cle) const { return banc.trouver<T>(cle); }
};

// Flattens a multipart request into "name=value" strings, keeping the order in which the parts
// were sent. A part with a file name shows that name instead of its bytes, for example
// "fichier=registre.xlsx", so the content has to be checked separately.
QStringList champsRecus(const RequeteRecue &r)
{
    QStringList champs;
    for (const PartieMultipart &p : r.parties)
        champs << p.nom + u'=' + (p.nomFichier ? *p.nomFichier : p.texte());
    return champs;
}

// Gives the state as it stands just after a successful reading, without any dialog or server: the
// assignments are copied from the server's proposal and a file is present. Nothing sets the
// analysis or the options, so the tests that use it also pin their defaults, such as creer_lieux
// at 1.
EtatDialogueImportRegistre etatLu()
{
    EtatDialogueImportRegistre etat;
    etat.lecture = lireLectureImportJson(lectureJson());
    etat.correspondances = etat.lecture->colonnes;
    etat.fichierChoisi = FichierNomme{QStringLiteral("r.csv"), "a;b"};
    return etat;
}

} // namespace

class TestImportRegistre : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Column letters are a base 26 without a zero digit, so the risky indices are those where a
    // letter is added. A to Z take 0 to 25, AA to ZZ the next 676, which puts ZZ at 26 + 676 - 1 =
    // 701 and AAA at 702.
    void lettres_data()
    {
        QTest::addColumn<qint64>("indice");
        QTest::addColumn<QString>("lettres");
        QTest::addRow("première") << qint64(0) << "A";
        QTest::addRow("26e") << qint64(25) << "Z";
        QTest::addRow("27e") << qint64(26) << "AA";
        QTest::addRow("28e") << qint64(27) << "AB";
        QTest::addRow("fin des A") << qint64(51) << "AZ";
        QTest::addRow("début des B") << qint64(52) << "BA";
        QTest::addRow("ZZ") << qint64(701) << "ZZ";
        QTest::addRow("au-delà de ZZ") << qint64(702) << "AAA";
        // Largest column of an xlsx sheet: X=24, F=6, D=4 gives 24×676 + 6×26 + 4 = 16384, so
        // index 16383 counting from zero.
        QTest::addRow("dernière colonne d'un classeur") << qint64(16383) << "XFD";
    }

    void lettres()
    {
        QFETCH(qint64, indice);
        QFETCH(QString, lettres);
        QCOMPARE(lettreColonne(indice), lettres);
    }

    // Each row starts from etatLu, removes the roles listed in "retirer" and types the raw texts.
    // An empty "erreur" means the parameters must be produced; otherwise "attendu" stays empty
    // because there is nothing to compare.
    void parametres_data()
    {
        QTest::addColumn<QStringList>("retirer");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("tolerance");
        QTest::addColumn<bool>("numeroCoche");
        QTest::addColumn<QString>("erreur");
        QTest::addColumn<QStringList>("attendu");
        // A date field holding only spaces counts as no date, which is not an error. The sign ∅
        // stands for the empty optional in the flattened list.
        QTest::addRow("tout va, sans date") << QStringList{} << "  "
                                            << "100" << false << ""
                                            << QStringList{"colonnes[designation]=0",
                                                           "colonnes[valeur_origine]=1",
                                                           "colonnes[date_mise_en_service]=3",
                                                           "creer_lieux=1",
                                                           "date_cumul=∅",
                                                           "ignorer_erreurs=0",
                                                           "ligne_entete=1",
                                                           "numero_principal=0",
                                                           "tolerance=100"};
        QTest::addRow("date et tolérance groupée")
            << QStringList{} << " 31/12/2024 "
            << "1\u202F000" << false << ""
            << QStringList{"colonnes[designation]=0", "colonnes[valeur_origine]=1", "colonnes[date_mise_en_service]=3",
                           "creer_lieux=1",           "date_cumul=2024-12-31",      "ignorer_erreurs=0",
                           "ligne_entete=1",          "numero_principal=0",         "tolerance=1000"};
        // An emptied tolerance becomes "0" and not an error. The box for reusing old numbers is
        // checked here, but no column is assigned to "numero", so 0 must be sent all the same.
        QTest::addRow("tolérance vidée, case cochée sans colonne numéro")
            << QStringList{} << ""
            << "" << true << ""
            << QStringList{"colonnes[designation]=0",
                           "colonnes[valeur_origine]=1",
                           "colonnes[date_mise_en_service]=3",
                           "creer_lieux=1",
                           "date_cumul=∅",
                           "ignorer_erreurs=0",
                           "ligne_entete=1",
                           "numero_principal=0",
                           "tolerance=0"};
        // Either date would do, but date_acquisition has no column in the fixture, so removing
        // date_mise_en_service leaves none. That role is not flagged mandatory in the roles list:
        // the requirement concerns the pair. Both gaps are reported in a single message.
        QTest::addRow("rôle obligatoire et date manquants")
            << QStringList{"valeur_origine", "date_mise_en_service"} << ""
            << "100" << false << "Désignez la colonne : Valeur d’origine, Date de mise en service ou d’acquisition."
            << QStringList{};
        // The text has the right shape but the day does not exist. It must be refused instead of
        // being treated as an absent date.
        QTest::addRow("date impossible") << QStringList{} << "31/02/2024"
                                         << "100" << false
                                         << "Date des cumuls : écrivez-la jj/mm/aaaa (une fin d’exercice)."
                                         << QStringList{};
    }

    void parametres()
    {
        QFETCH(QStringList, retirer);
        QFETCH(QString, date);
        QFETCH(QString, tolerance);
        QFETCH(bool, numeroCoche);
        QFETCH(QString, erreur);
        QFETCH(QStringList, attendu);
        EtatDialogueImportRegistre etat = etatLu();
        // Removing the entry altogether is how a role without a column is represented; there is no
        // special index for it.
        for (const QString &cle : retirer)
            etat.correspondances.entrees.removeIf([&cle](const auto &e) { return e.first == cle; });
        etat.texteDateCumul = date;
        etat.texteTolerance = tolerance;
        etat.numeroPrincipal = numeroCoche;
        // parametresImport reports a refusal twice: it returns an empty optional and writes the
        // message into the state it was given. The state therefore has to be read after the call.
        const std::optional<ParametresImport> p = parametresImport(etat);
        QCOMPARE(etat.erreur.value_or(QString()), erreur);
        // Ties the two signals together: parameters exist exactly when there is no message.
        QCOMPARE(p.has_value(), erreur.isEmpty());
        if (!p)
            return;
        // The assignments come first, in their own order, then the other fields in an alphabetical
        // order chosen here. It is not the order of the request, which rapportPuisImport checks.
        QStringList lus;
        for (const auto &[cle, indice] : p->colonnes)
            lus << QStringLiteral("colonnes[%1]=%2").arg(cle).arg(indice.get<qint64>());
        lus << QStringLiteral("creer_lieux=") + (p->creerLieux ? "1" : "0")
            << QStringLiteral("date_cumul=") + p->dateCumul.value_or(QStringLiteral("∅"))
            << QStringLiteral("ignorer_erreurs=") + (p->ignorerErreurs ? "1" : "0")
            << QStringLiteral("ligne_entete=") + QString::number(p->ligneEntete)
            << QStringLiteral("numero_principal=") + (p->numeroPrincipal ? "1" : "0")
            << QStringLiteral("tolerance=") + p->tolerance;
        QCOMPARE(lus, attendu);
    }

    // Import is allowed when there is no blocker, at least one asset to import, and either no line
    // in error or the choice to leave those lines out.
    void importPermis_data()
    {
        QTest::addColumn<int>("aImporter");
        QTest::addColumn<int>("enErreur");
        QTest::addColumn<bool>("bloquant");
        QTest::addColumn<bool>("ignorer");
        QTest::addColumn<bool>("permis");
        QTest::addColumn<QString>("libelle");
        QTest::addRow("propre") << 10 << 0 << false << false << true << "Importer 10 biens";
        QTest::addRow("un seul bien") << 1 << 0 << false << false << true << "Importer 1 bien";
        QTest::addRow("erreurs non écartées") << 10 << 3 << false << false << false << "Importer 10 biens";
        QTest::addRow("erreurs écartées") << 10 << 3 << false << true << true << "Importer 10 biens";
        // Checking the box lifts the errors but never a blocker.
        QTest::addRow("bloquant, quelle que soit la case") << 10 << 3 << true << true << false << "Importer 10 biens";
        // With nothing to import the button loses its count as well as its permission, although
        // there is neither an error nor a blocker.
        QTest::addRow("rien à importer") << 0 << 0 << false << false << false << "Importer";
    }

    void importPermis()
    {
        QFETCH(int, aImporter);
        QFETCH(int, enErreur);
        QFETCH(bool, bloquant);
        QFETCH(bool, ignorer);
        QFETCH(bool, permis);
        QFETCH(QString, libelle);
        EtatDialogueImportRegistre etat = etatLu();
        // Without an analysis the import must be refused, whatever the rest of the state says;
        // this is checked before the report is put in.
        QVERIFY(!importAutorise(etat));
        etat.analyse = lireAnalyseImportJson(analyseJson(
            aImporter, enErreur, bloquant ? QStringList{"Aucune famille ne porte le compte 2999."} : QStringList{}));
        etat.ignorerErreurs = ignorer;
        QCOMPARE(importAutorise(etat), permis);
        QCOMPARE(libelleImporter(aImporter), libelle);
    }

    // In the singular the sentence changes its wording and drops the number, so one value on each
    // side of the boundary is needed.
    void texteEcarter_data()
    {
        QTest::addColumn<qint64>("enErreur");
        QTest::addColumn<QString>("texte");
        QTest::addRow("une") << qint64(1) << "Écarter la ligne en erreur et importer les autres";
        QTest::addRow("trois") << qint64(3) << "Écarter les 3 lignes en erreur et importer les autres";
    }

    void texteEcarter()
    {
        QFETCH(qint64, enErreur);
        QFETCH(QString, texte);
        QCOMPARE(texteEcarterLignes(enErreur), texte);
    }

    void fichierPuisColonnes()
    {
        BancImport b;
        b.demarrer();
        QCOMPARE(b.dialogue->boutonAction()->text(), QStringLiteral("Choisir le fichier"));
        b.banc.capturerDeuxPalettes(QStringLiteral("import-fichier"));
        // Un dialogue de fichier annulé ne change rien.
        QTest::mouseClick(b.dialogue->boutonAction(), Qt::LeftButton);
        // Nothing should happen here, so there is no event to wait for. The short pause gives an
        // unwanted upload the time to reach the server before its absence is checked.
        QTest::qWait(20);
        QCOMPARE(b.dialogue->etat().etape, EtapeImport::fichier);
        QVERIFY(b.banc.serveur.requetes("POST", cheminLecture).isEmpty());

        // The answer is held back by 100 ms so that the busy state lasts long enough to be
        // observed by the polling below.
        b.banc.serveur.repondre("POST", cheminLecture, Reponse::json(lectureJson()).apres(100));
        b.banc.services.fichiers->reponses.push_back(b.fichier(QStringLiteral("registre.xlsx"), "PK\x03\x04"));
        QTest::mouseClick(b.dialogue->boutonAction(), Qt::LeftButton);
        QTRY_VERIFY(b.dialogue->enCours());
        // Cancelling is not offered while the upload is running.
        QVERIFY(!b.dialogue->boutonAnnuler()->isEnabled());
        QTRY_COMPARE(b.dialogue->etat().etape, EtapeImport::colonnes);
        QVERIFY(!b.dialogue->enCours());
        const RequeteRecue lecture = b.banc.serveur.requetes("POST", cheminLecture).first();
        // The reading step sends the file alone; no import option goes along with it yet.
        QCOMPARE(champsRecus(lecture), QStringList{"fichier=registre.xlsx"});

        QCOMPARE(b.vue<TextePeint>(QStringLiteral("import-fichier-lignes"))->texte(),
                 QStringLiteral("12 lignes sous les titres (ligne 2 du fichier)"));
        auto *lieu = b.vue<ChampChoixBase>(QStringLiteral("colonne-lieu"));
        QVERIFY(lieu);
        const QStringList menu = lieu->libellesMenu();
        QCOMPARE(menu.first(), QStringLiteral("Pas dans le fichier"));
        // Entry 0 of the menu is "Pas dans le fichier", so column c sits at entry c + 1: the
        // untitled column 2 is entry 3, and column 26 is entry 27.
        QCOMPARE(menu.at(3), QStringLiteral("C · Colonne 3"));
        QCOMPARE(menu.at(27), QStringLiteral("AA · Lieu"));
        QCOMPARE(b.vue<ChampChoixBase>(QStringLiteral("colonne-designation"))->texteAffiche(),
                 QStringLiteral("A · Désignation"));
        // Aperçu : coupé ou complété au nombre de titres.
        auto *apercu = b.vue<ApercuPremieresLignes>(QStringLiteral("import-apercu"));
        // Row 0 of the preview holds the titles and the data starts at row 1, so row 2 is the
        // short "Table" line, filled up to 30 cells.
        QCOMPARE(apercu->rangee(0).at(2), QStringLiteral("Colonne 3"));
        QCOMPARE(apercu->rangee(2).size(), 30);
        QCOMPARE(apercu->rangee(2).first(), QStringLiteral("Table"));
        // The date proposed by the server in ISO form is put into the text field the way a user
        // would type it.
        QCOMPARE(b.dialogue->etat().texteDateCumul, QStringLiteral("31/12/2024"));
        b.banc.capturerDeuxPalettes(QStringLiteral("import-colonnes"));
    }

    void caseDesNumeros()
    {
        BancImport b;
        b.allerAuxColonnes();
        // The fixture assigns no column to "numero", so the option has no meaning yet and must not
        // be shown.
        QVERIFY(!b.vue(QStringLiteral("import-numero-principal")));
        // Menu entry 6 is column index 5, because entry 0 means that the role is not in the file.
        b.vue<ChampChoixBase>(QStringLiteral("colonne-numero"))->choisirEntree(6);
        QTRY_VERIFY(b.vue(QStringLiteral("import-numero-principal")));
        b.vue<QCheckBox>(QStringLiteral("import-numero-principal"))->setChecked(true);
        QVERIFY(b.dialogue->etat().numeroPrincipal);
        // La colonne retirée : la case disparaît et l'envoi dit 0.
        b.vue<ChampChoixBase>(QStringLiteral("colonne-numero"))->choisirEntree(0);
        QTRY_VERIFY(!b.vue(QStringLiteral("import-numero-principal")));
        b.banc.serveur.repondre("POST", cheminAnalyse, Reponse::json(analyseJson(10, 0)));
        QTest::mouseClick(b.dialogue->boutonAction(), Qt::LeftButton);
        // Waits for the request itself and not for the report step, since only what was sent
        // matters here.
        QTRY_COMPARE(b.banc.serveur.requetes("POST", cheminAnalyse).size(), 1);
        const RequeteRecue r = b.banc.serveur.requetes("POST", cheminAnalyse).first();
        QCOMPARE(r.partie(QStringLiteral("numero_principal"))->texte(), QStringLiteral("0"));
        // A role without a column is left out of the request; it is not sent with an empty value.
        QVERIFY(!r.partie(QStringLiteral("colonnes[numero]")));
    }

    void analyseSansColonneObligatoireNEnvoieRien()
    {
        BancImport b;
        b.allerAuxColonnes();
        // Entry 0 takes the column away from a role. Removing date_mise_en_service leaves no date
        // at all, as date_acquisition was never assigned, so the message has to name both gaps.
        b.vue<ChampChoixBase>(QStringLiteral("colonne-designation"))->choisirEntree(0);
        b.vue<ChampChoixBase>(QStringLiteral("colonne-date_mise_en_service"))->choisirEntree(0);
        QTest::mouseClick(b.dialogue->boutonAction(), Qt::LeftButton);
        QTRY_COMPARE(b.dialogue->erreur().value_or(QString()),
                     QStringLiteral("Désignez la colonne : Désignation, Date de mise en service ou d’acquisition."));
        // The message alone does not prove that nothing was sent, so a stray request is given time
        // to arrive before the journal is checked.
        QTest::qWait(20);
        QVERIFY(b.banc.serveur.requetes("POST", cheminAnalyse).isEmpty());
        QCOMPARE(b.dialogue->etat().etape, EtapeImport::colonnes);
    }

    void autreFichierRefuse()
    {
        BancImport b;
        b.allerAuxColonnes();
        // Registered after the successful answer for the same path, so the second upload gets this
        // refusal.
        b.banc.serveur.repondre("POST", cheminLecture,
                                Reponse::erreur(422, QStringLiteral("Ce fichier n’a pas de ligne de titres.")));
        b.banc.services.fichiers->reponses.push_back(b.fichier(QStringLiteral("vide.csv"), ";;"));
        QTest::mouseClick(b.vue<QPushButton>(QStringLiteral("import-autre-fichier")), Qt::LeftButton);
        QTRY_COMPARE(b.dialogue->erreur().value_or(QString()),
                     QStringLiteral("Ce fichier n’a pas de ligne de titres."));
        // A refused file must leave the previous one fully in place: name, assignments and preview
        // belong together. Keeping the old column indices with a new file would point them at the
        // wrong columns.
        QCOMPARE(b.dialogue->etat().fichierChoisi->nom, QStringLiteral("registre.xlsx"));
        QCOMPARE(b.dialogue->etat().etape, EtapeImport::colonnes);
        QVERIFY(b.dialogue->etat().correspondances.contient(QStringLiteral("designation")));
        QVERIFY(b.vue(QStringLiteral("import-apercu")));
        b.banc.capturerDeuxPalettes(QStringLiteral("import-fichier-refuse"));
    }

    void rapportPuisImport()
    {
        BancImport b;
        b.allerAuxColonnes();
        // choisirColonne takes the column index itself, 26, whereas choisirEntree takes the menu
        // entry, which would be 27.
        b.dialogue->choisirColonne(QStringLiteral("lieu"), 26);
        b.banc.serveur.repondre("POST", cheminAnalyse, Reponse::json(analyseJson(10, 3, {}, 120)));
        QTest::mouseClick(b.dialogue->boutonAction(), Qt::LeftButton);
        QTRY_COMPARE(b.dialogue->etat().etape, EtapeImport::rapport);
        const RequeteRecue envoi = b.banc.serveur.requetes("POST", cheminAnalyse).first();
        // The assignments are sent in the order they were made, so "lieu", chosen last, follows
        // the three proposed by the server. The options come after them in a fixed order, which
        // this comparison pins too.
        QCOMPARE(champsRecus(envoi),
                 (QStringList{"fichier=registre.xlsx", "colonnes[designation]=0", "colonnes[valeur_origine]=1",
                              "colonnes[date_mise_en_service]=3", "colonnes[lieu]=26", "ligne_entete=1",
                              "date_cumul=2024-12-31", "tolerance=100", "ignorer_erreurs=0", "creer_lieux=1",
                              "numero_principal=0"}));
        QTest::qWait(0);
        QStringList pastilles;
        for (Pastille *p : b.vue(QStringLiteral("import-pastilles"))->findChildren<Pastille *>())
            pastilles << p->texte();
        // The counts come from the summary: three lines in error are announced although the
        // fixture details just one. The singular of "sortie" is covered by its count of 1.
        QCOMPARE(pastilles, (QStringList{"10 biens à importer", "3 lignes en erreur",
                                         "1 sortie avant la reprise, non importée", "2 cumuls différents"}));
        QCOMPARE(b.dialogue->boutonAction()->text(), QStringLiteral("Importer 10 biens"));
        // Three errors remain and the box is not checked, so the button already shows its count
        // but cannot be used.
        QVERIFY(!b.dialogue->boutonAction()->isEnabled());
        auto *cumuls = b.vue<TableCumulsParCompte>(QStringLiteral("import-cumuls"));
        // Row 0 is the heading, so the first account is row 1. ecartEnAlerte below counts accounts
        // instead, and its 0 is this same account: the gap of 500 exceeds 2 × 100 = 200.
        QCOMPARE(cumuls->rangee(1),
                 (QStringList{"2441", "2", "1\u202F000\u202F000", "300\u202F000", "300\u202F500", "500"}));
        // Amounts missing from the JSON appear as a dash, so that an unknown figure is not
        // mistaken for zero.
        QCOMPARE(cumuls->rangee(2), (QStringList{"2182", "1", "500\u202F000", "—", "100\u202F000", "—"}));
        QCOMPARE(cumuls->rangee(3).first(), QStringLiteral("Total"));
        // The missing gap of account 2182 adds nothing, and the total stays at the 500 of account
        // 2441.
        QCOMPARE(cumuls->rangee(3).last(), QStringLiteral("500"));
        // 500 d'écart pour 2 biens à 100 près : à rapprocher.
        QVERIFY(cumuls->ecartEnAlerte(0));
        // These keys are built from the rank of the line in the report, 4 and 7, and not from its
        // position in the list.
        QVERIFY(b.vue(QStringLiteral("import-ligne-4")));
        QVERIFY(b.vue(QStringLiteral("import-ligne-7")));
        b.banc.capturerDeuxPalettes(QStringLiteral("import-rapport"));

        auto *ignorer = b.vue<QCheckBox>(QStringLiteral("import-ignorer"));
        QCOMPARE(ignorer->text(), QStringLiteral("Écarter les 3 lignes en erreur et importer les autres"));
        ignorer->setChecked(true);
        QVERIFY(b.dialogue->boutonAction()->isEnabled());

        // Revoir les colonnes garde tout ; une nouvelle analyse décoche la case.
        QTest::mouseClick(b.vue<QPushButton>(QStringLiteral("import-revoir-colonnes")), Qt::LeftButton);
        QTRY_COMPARE(b.dialogue->etat().etape, EtapeImport::colonnes);
        QCOMPARE(b.dialogue->etat().correspondances.valeur(QStringLiteral("lieu")), 26);
        // The answer registered for the analysis serves a second time; it is still the report with
        // three errors.
        QTest::mouseClick(b.dialogue->boutonAction(), Qt::LeftButton);
        QTRY_COMPARE(b.dialogue->etat().etape, EtapeImport::rapport);
        // The choice to leave lines out applied to the previous report. It must be made again for
        // a new one, whose errors may differ.
        QVERIFY(!b.dialogue->etat().ignorerErreurs);
        QTest::qWait(0);
        QVERIFY(!b.dialogue->boutonAction()->isEnabled());
        b.vue<QCheckBox>(QStringLiteral("import-ignorer"))->setChecked(true);

        // The import answers with the same structure as the analysis, and that is what the dialog
        // returns to its caller.
        Json fait = analyseJson(10, 3);
        b.banc.serveur.repondre("POST", cheminImport, Reponse::json(fait));
        QTest::mouseClick(b.dialogue->boutonAction(), Qt::LeftButton);
        // The outer optional is filled once the coroutine resumes, so waiting for it also proves
        // that the dialog has given its answer. The next line checks that this answer is an actual
        // import.
        QTRY_VERIFY(b.resultat.has_value());
        QVERIFY(b.resultat->has_value());
        QCOMPARE((*b.resultat)->aImporter, 10);
        const RequeteRecue import = b.banc.serveur.requetes("POST", cheminImport).first();
        QCOMPARE(import.partie(QStringLiteral("ignorer_erreurs"))->texte(), QStringLiteral("1"));
        // The file is sent again with the final request, so its bytes are compared with those
        // written to disk at the start.
        QCOMPARE(import.partie(QStringLiteral("fichier"))->octets, QByteArray("PK\x03\x04"));
    }

    // Two different reasons for a dead end: a blocker leaves the first badge in its normal tone
    // because ten assets could be imported, while zero assets turns that badge into a warning.
    void rapportBloqueOuVide_data()
    {
        QTest::addColumn<int>("aImporter");
        QTest::addColumn<QStringList>("bloquants");
        QTest::addColumn<QString>("premiere");
        QTest::addColumn<int>("ton");
        QTest::addRow("bloquant") << 10 << QStringList{"Aucune famille ne porte le compte 2999."}
                                  << "10 biens à importer" << int(Ton::ok);
        QTest::addRow("rien à importer") << 0 << QStringList{} << "0 bien à importer" << int(Ton::warn);
    }

    void rapportBloqueOuVide()
    {
        QFETCH(int, aImporter);
        QFETCH(QStringList, bloquants);
        QFETCH(QString, premiere);
        QFETCH(int, ton);
        BancImport b;
        // Both rows carry three errors, so the missing box cannot be explained by an absence of
        // lines to leave out.
        b.allerAuRapport(analyseJson(aImporter, 3, bloquants));
        Pastille *p = b.vue(QStringLiteral("import-pastilles"))->findChildren<Pastille *>().first();
        QCOMPARE(p->texte(), premiere);
        QCOMPARE(int(p->ton()), ton);
        // Ni bloquant ni rien à importer n'offre la case ; le bouton reste éteint.
        QVERIFY(!b.vue(QStringLiteral("import-ignorer")));
        QVERIFY(!b.dialogue->boutonAction()->isEnabled());
        // One notice is expected per blocker, all under the same key, so they are counted from the
        // whole window. With no blocker the count must be zero.
        QCOMPARE(b.banc.fenetre.findChildren<EncadreAvis *>(QStringLiteral("import-bloquant")).size(),
                 bloquants.size());
        if (!bloquants.isEmpty())
            b.banc.capturerDeuxPalettes(QStringLiteral("import-rapport-bloque"));
    }

    void lignesTronquees()
    {
        AnalyseImport a = lireAnalyseImportJson(analyseJson(1, 0, {}, 120));
        // The 500 is not in the JSON: it belongs to the text, and only the 120 comes from the
        // report. When nothing is truncated, the same place shows the accepted tolerance instead.
        QCOMPARE(texteLignesARegarder(a), QStringLiteral("Les 500 premières ; 120 autres ne sont pas montrées."));
        a.lignesTronquees = 0;
        QCOMPARE(texteLignesARegarder(a), QStringLiteral("Écart de cumul admis : 100 F par bien."));
        LigneARegarder ligne(a.lignes.at(1));
        // The title joins rank, old number, designation and new number, the last one behind an
        // arrow.
        QCOMPARE(ligne.titre(), QStringLiteral("Ligne 7 · V-12 · Camion · → PDP-000301"));
        QCOMPARE(ligne.icone(), QStringLiteral("info"));
    }
};

// The class is declared in a .cpp file, so the moc output has to be included after it for its
// slots and metaobject to exist.
QTEST_MAIN(TestImportRegistre)
#include "tst_import_registre.moc"
