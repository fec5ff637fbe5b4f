// La page d'une campagne face au serveur factice : les boutons selon l'état et les droits, les
// confirmations et leurs appels, la validation (relectures, bilan), un refus du serveur, un
// écart en attente qui bloque la validation ; une capture par état, dans les deux palettes.

#include "banc_inventaire.h"
#include "support/affichage_provisoire.h"

#include "inventory/campagnes_providers.h"
#include "inventory/carte_ecart.h"
#include "inventory/dialogues_campagne.h"
#include "inventory/ecran_campagne.h"
#include "inventory/etapes_campagne.h"
#include "inventory/panneau_ecarts.h"
#include "inventory/zones_a_compter.h"
#include "locations/lieux_provider.h"
#include "model/page_registre.h"
#include "socle/abonnement.h"
#include "ui/bouton_teinte.h"
#include "ui/cadre_dialogue.h"
#include "ui/carte_chiffre.h"
#include "ui/dialogue_confirmation.h"
#include "ui/emplacement.h"
#include "ui/encadre_avis.h"
#include "ui/texte_peint.h"
#include "ui/theme.h"
#include "ui/vue_lecture.h"

#include <QPushButton>

using namespace banc_inventaire;

namespace {

// Drives a campaign page against the fake server and checks what the user sees and what requests
// go out. A BancCampagne registers the answers to the GET requests and then shows the page, so a
// test first checks that the bench is ready and waits for lue(). The answer to a POST is
// registered before the click on the confirm button that sends it. The usual path is then click,
// confirmation dialog, request, message or report, and new reads, followed through QTRY_ macros
// because these steps finish in later turns of the event loop. Reads are counted on the server
// side, which shows whether an action made stale data be fetched again.
struct BancCampagne {
    BancEcran banc;
    // A QPointer does not own the page: it turns null when the page is deleted, which lets a test
    // destroy the page early and keep using the bench.
    QPointer<EcranCampagne> ecran;

    // When the bench is not ready the body returns at once and ecran stays null. Tests therefore
    // check pret() themselves before they touch the page.
    BancCampagne(const QStringList &droits, const Json &campagne, const Json &ecarts = Json::array(),
                 QSize taille = QSize(1280, 860))
        : banc([&droits, taille] {
              // The window size has to be in the options before the bench is constructed, so a
              // lambda called on the spot prepares them inside the initialiser list.
              OptionsBanc o = options(droits);
              o.taille = taille;
              return o;
          }())
    {
        if (!banc.pret())
            return;
        servirCommuns(banc);
        // The id is taken from the campaign itself, so the paths served below and the page shown
        // at the end speak of the same campaign.
        const qint64 id = campagne.at("id").get<qint64>();
        // Answers are registered before the page is shown, because showing it is what starts the
        // reads.
        banc.serveur.repondre("GET", cheminApiCampagne(id), Reponse::json(Json{{"data", campagne}}));
        banc.serveur.repondre("GET", cheminApiCampagne(id, QStringLiteral("/ecarts")),
                              Reponse::json(Json{{"data", ecarts}}));
        // An empty list is enough here: the tests that touch this path count its reads and do not
        // look at its content.
        banc.serveur.repondre("GET", cheminCampagnes, Reponse::json(Json{{"data", Json::array()}}));
        ecran = banc.montrer(new EcranCampagne(*banc.conteneur, id));
    }

    // The null check comes first, so this is simply false when the page was not created or has
    // been deleted.
    bool lue() const { return ecran && ecran->lecture()->etat() == VueLecture::Etat::contenu; }
    // Les boutons d'action de l'en-tête, de gauche à droite.
    QStringList boutons() const
    {
        // The order of the result comes from this list of keys, not from positions on screen.
        // Expected lists must follow it, and a new button stays out of the comparisons until its
        // key is added here.
        QStringList cles;
        for (const char *cle :
             {"choisir-zones", "ouvrir-campagne", "clore-terrain", "rouvrir-terrain", "valider-campagne"})
            if (banc.visible(QString::fromLatin1(cle)))
                cles << QString::fromLatin1(cle);
        return cles;
    }
    // Can be null while the button is not there yet, hence the pointer check before isEnabled() in
    // the validation tests.
    QPushButton *bouton(const char *cle) const { return banc.trouver<QPushButton>(QString::fromLatin1(cle)); }
};

Json ecartDecide(qint64 id)
{
    // The decision is one of the two choices offered, so this discrepancy counts as settled and
    // does not block validation. The item gets the id 100 + id: discrepancy 2 concerns item 102.
    Json e = ecartJson(id, "deplace", Json::array({"transferer", "laisser"}), bienJson(100 + id, "EXE-1", "Chaise"));
    e["decision"] = "laisser";
    return e;
}

} // namespace

// Qt Test runs the private slots in the order they are declared. A slot whose name ends in _data
// fills the table of the slot with the same name, which then runs once per row.
class TestEcranCampagne : public QObject {
    Q_OBJECT

private slots:
    void boutonsSelonEtatEtDroits_data();
    void boutonsSelonEtatEtDroits();
    void unEcartEnAttenteBloqueLaValidation_data();
    void unEcartEnAttenteBloqueLaValidation();
    void validationRelitEtMontreLeBilan();
    void validationPagePartieRelitQuandMeme();
    void ouvertureConfirmeePuisRelue();
    void changementsDEtatConfirmes_data();
    void changementsDEtatConfirmes();
    void refusDuServeurRendLaMain();
    void campagneIllisible();
    void capturesDeChaqueEtat();
    void capturesALEtroitEtEnGrand_data();
    void capturesALEtroitEtEnGrand();
};

void TestEcranCampagne::boutonsSelonEtatEtDroits_data()
{
    QTest::addColumn<QString>("statut");
    QTest::addColumn<QStringList>("droits");
    QTest::addColumn<QStringList>("boutons");
    // One right per list, so that a row shows what that right gives by itself.
    const QStringList gerer{"inventaires.gerer"}, valider{"inventaires.valider"}, compter{"inventaires.compter"};
    QTest::addRow("préparation, gère") << "brouillon" << gerer << QStringList{"choisir-zones", "ouvrir-campagne"};
    QTest::addRow("préparation, valide") << "brouillon" << valider << QStringList{};
    QTest::addRow("terrain, gère") << "ouverte" << gerer << QStringList{"clore-terrain"};
    QTest::addRow("terrain, compte") << "ouverte" << compter << QStringList{};
    // With every right both buttons appear; the two rows that follow split them, validating on one
    // side and reopening on the other.
    QTest::addRow("rapprochement, tous") << "terrain_clos" << tousLesDroits
                                         << QStringList{"rouvrir-terrain", "valider-campagne"};
    QTest::addRow("rapprochement, valide seulement") << "terrain_clos" << valider << QStringList{"valider-campagne"};
    QTest::addRow("rapprochement, gère seulement") << "terrain_clos" << gerer << QStringList{"rouvrir-terrain"};
    QTest::addRow("validée, tous") << "validee" << tousLesDroits << QStringList{};
}

void TestEcranCampagne::boutonsSelonEtatEtDroits()
{
    QFETCH(QString, statut);
    QFETCH(QStringList, droits);
    QFETCH(QStringList, boutons);
    BancCampagne b(droits, campagneJson(7, statut.toStdString(), deuxZones()));
    QVERIFY(b.banc.pret());
    QTRY_VERIFY(b.lue());
    QTRY_COMPARE(b.boutons(), boutons);
    // Les écarts ne sont lus qu'au rapprochement et après ; le panneau suit.
    const bool ecarts = statut == u"terrain_clos" || statut == u"validee";
    QTRY_COMPARE(!b.banc.lectures(cheminApiCampagne(7, QStringLiteral("/ecarts"))).isEmpty(), ecarts);
    QCOMPARE(b.banc.visible(QStringLiteral("panneau-ecarts")), ecarts);
    QCOMPARE(b.banc.visible(QStringLiteral("emplacement-proces-verbal")), statut == u"validee");
    // The panel can be edited only in the reconciliation state and with the right to validate. A
    // validated campaign shows it read-only even to someone who holds every right.
    if (ecarts)
        QCOMPARE(b.ecran->panneauEcarts()->modifiable(),
                 statut == u"terrain_clos" && droits.contains(QStringLiteral("inventaires.valider")));
}

void TestEcranCampagne::unEcartEnAttenteBloqueLaValidation_data()
{
    QTest::addColumn<int>("enAttente");
    QTest::addColumn<QString>("infoBulle");
    QTest::addRow("un") << 1 << "1 écart attend encore une décision";
    QTest::addRow("deux") << 2 << "2 écarts attendent encore une décision";
    // With nothing pending the tooltip must be empty again, not merely hidden behind an enabled
    // button.
    QTest::addRow("aucun") << 0 << "";
}

void TestEcranCampagne::unEcartEnAttenteBloqueLaValidation()
{
    QFETCH(int, enAttente);
    QFETCH(QString, infoBulle);
    // One settled discrepancy is in the list for every row, so the count must leave it out: with
    // enAttente at 2 the page receives three and the tooltip says 2.
    Json ecarts = Json::array({ecartDecide(1)});
    // Ids start at 10 to stay clear of the settled discrepancy, which has id 1.
    for (int i = 0; i < enAttente; ++i)
        ecarts.push_back(ecartJson(10 + i, "non_trouve", Json::array({"maintenir_en_recherche"})));
    BancCampagne b({"inventaires.valider"}, campagneJson(7, "terrain_clos", deuxZones("close")), ecarts);
    QVERIFY(b.banc.pret());
    QTRY_VERIFY(b.lue());
    // lue() speaks only of the campaign. The discrepancies come from a separate request and have
    // to be awaited on their own.
    QTRY_VERIFY(b.ecran->ecartsLus());
    // Le bouton suit les écarts lus au tour suivant : on l'attend, sans supposer d'ordre.
    QTRY_COMPARE(b.bouton("valider-campagne")->isEnabled(), enAttente == 0);
    QTRY_COMPARE(b.bouton("valider-campagne")->toolTip(), infoBulle);
}

// The GET route keeps serving the campaign as terrain_clos after the POST, so this test proves
// that the reads happen again by counting them, not by looking at the new state of the page.
void TestEcranCampagne::validationRelitEtMontreLeBilan()
{
    BancCampagne b({"inventaires.valider", "biens.voir"}, campagneJson(7, "terrain_clos", deuxZones("close")),
                   Json::array({ecartDecide(1), ecartDecide(2)}));
    QVERIFY(b.banc.pret());
    b.banc.serveur.repondre("GET", QStringLiteral("/api/dossiers/3/biens/statistiques"),
                            Reponse::json(Json{{"biens", 3}}));
    // Of the three entries in the report only transferts may give a line: sorties is null and
    // inconnu is a key the dialog does not know. The comparison with a single line further down
    // checks both omissions.
    b.banc.serveur.repondre("POST", cheminApiCampagne(7, QStringLiteral("/validation")),
                            Reponse::json(Json{{"data", campagneJson(7, "validee")},
                                               {"bilan", {{"transferts", 2}, {"sorties", nullptr}, {"inconnu", 5}}}}));
    // Les lectures que la validation doit rafraîchir, lues une première fois.
    (void)b.banc.conteneur->lire(statistiquesBiensProvider);
    (void)b.banc.conteneur->lire(tousLieuxProvider);
    // Exactly one read before validating, so that the count of 2 expected at the end stands for
    // one new read.
    QTRY_COMPARE(b.banc.lectures(QStringLiteral("/api/dossiers/3/biens/statistiques")).size(), 1);
    QTRY_VERIFY(b.bouton("valider-campagne") && b.bouton("valider-campagne")->isEnabled());
    // The page reads the campaign on its own, so the starting number is noted here and later
    // compared with "greater than" instead of a fixed figure.
    const int lecturesCampagne = b.banc.lectures(cheminApiCampagne(7)).size();
    const int lecturesLieux = b.banc.lectures(QStringLiteral("/api/dossiers/3/lieux")).size();

    b.bouton("valider-campagne")->click();
    DialogueConfirmation *confirmation = nullptr;
    // The assignment sits inside the condition so that each retry searches again, and the pointer
    // it finds serves the lines below.
    QTRY_VERIFY((confirmation = dialogueOuvert<DialogueConfirmation>(b.banc)));
    // The 2 in the sentence is the number of settled discrepancies given to the bench above.
    QCOMPARE(confirmation->message()->texte(),
             "Les 2 décisions seront appliquées au registre (transferts, états, sorties, fiches nouvelles), chacune "
             "avec son auteur. Une campagne validée ne se rouvre pas.");
    QCOMPARE(confirmation->boutonConfirmer()->text(), "Valider");
    confirmation->boutonConfirmer()->click();
    DialogueBilanValidation *bilan = nullptr;
    QTRY_VERIFY((bilan = dialogueOuvert<DialogueBilanValidation>(b.banc)));
    // The report is on screen, so the answer has arrived; a single request shows that the
    // confirmation was not sent twice.
    QCOMPARE(b.banc.serveur.requetes("POST", cheminApiCampagne(7, QStringLiteral("/validation"))).size(), 1);
    QCOMPARE(bilan->lignes(), QStringList({"2 bien(s) transféré(s) dans leur vrai lieu"}));
    QCOMPARE(bilan->findChild<TextePeint *>(QStringLiteral("dialogue-texte"))->texte(),
             "Le registre a été mis à jour :");
    b.banc.capturerDeuxPalettes(QStringLiteral("campagne-bilan-validation"));
    // La campagne, ses écarts, la liste, puis les lectures du registre et des lieux sont relus.
    QTRY_VERIFY(b.banc.lectures(cheminApiCampagne(7)).size() > lecturesCampagne);
    (void)b.banc.conteneur->lire(statistiquesBiensProvider);
    (void)b.banc.conteneur->lire(tousLieuxProvider);
    // The two reads just above ask for the values again. A second request leaves only if
    // validation marked the earlier value as stale.
    QTRY_COMPARE(b.banc.lectures(QStringLiteral("/api/dossiers/3/biens/statistiques")).size(), 2);
    QTRY_VERIFY(b.banc.lectures(QStringLiteral("/api/dossiers/3/lieux")).size() > lecturesLieux);
    bilan->findChild<QAbstractButton *>(QStringLiteral("bilan-fermer"))->click();
    // Closing may take effect after the click returns, so the disappearance is awaited. The bilan
    // pointer must not be used from here on.
    QTRY_VERIFY(!dialogueOuvert<DialogueBilanValidation>(b.banc));
}

// The validation must finish its work without the page that started it: the register figures are
// still refreshed, and nothing tries to show a result on a page that is gone.
void TestEcranCampagne::validationPagePartieRelitQuandMeme()
{
    BancCampagne b({"inventaires.valider", "biens.voir"}, campagneJson(7, "terrain_clos", deuxZones("close")),
                   Json::array({ecartDecide(1)}));
    QVERIFY(b.banc.pret());
    b.banc.serveur.repondre("GET", QStringLiteral("/api/dossiers/3/biens/statistiques"),
                            Reponse::json(Json{{"biens", 3}}));
    // The held answer stays on the server until relacher(), which leaves a window of chosen length
    // in which to destroy the page.
    b.banc.serveur.repondre(
        "POST", cheminApiCampagne(7, QStringLiteral("/validation")),
        Reponse::json(Json{{"data", campagneJson(7, "validee")}, {"bilan", {{"transferts", 1}}}}).retenir());
    // Les chiffres du registre regardés ailleurs (le tableau de bord) : ils doivent suivre.
    Abonnement ailleurs(*b.banc.conteneur);
    // The callback does nothing on purpose: the subscription only keeps the figures watched, so a
    // refresh must fetch them again without the test calling lire() as the previous test does.
    ailleurs.surveiller(statistiquesBiensProvider, [](const auto &) {});
    QTRY_COMPARE(b.banc.lectures(QStringLiteral("/api/dossiers/3/biens/statistiques")).size(), 1);
    QTRY_VERIFY(b.bouton("valider-campagne") && b.bouton("valider-campagne")->isEnabled());
    b.bouton("valider-campagne")->click();
    DialogueConfirmation *confirmation = nullptr;
    QTRY_VERIFY((confirmation = dialogueOuvert<DialogueConfirmation>(b.banc)));
    confirmation->boutonConfirmer()->click();
    // The request must have reached the server before the page is deleted; otherwise the test
    // would cover a validation that had not started.
    QTRY_COMPARE(b.banc.serveur.nombreRetenues(), 1);
    // La page quittée pendant que la validation court.
    delete b.ecran.data();
    // The return value confirms that one answer was really waiting. The page is already deleted
    // and b.ecran is null at this point.
    QCOMPARE(b.banc.serveur.relacher(), 1);
    QTRY_COMPARE(b.banc.lectures(QStringLiteral("/api/dossiers/3/biens/statistiques")).size(), 2);
    // These two checks come after the second read of the figures, so the answer has been processed
    // by the time they look for a report or a message.
    QVERIFY(!dialogueOuvert<DialogueBilanValidation>(b.banc));
    QVERIFY(texteBarre(b.banc).isEmpty());
}

void TestEcranCampagne::ouvertureConfirmeePuisRelue()
{
    BancCampagne b({"inventaires.gerer"}, campagneJson(7, "brouillon", deuxZones()));
    QVERIFY(b.banc.pret());
    // The delay keeps the call running long enough for the busy state to be seen.
    b.banc.serveur.repondre("POST", cheminApiCampagne(7, QStringLiteral("/ouverture")),
                            Reponse::json(Json{{"data", campagneJson(7, "ouverte")}}).apres(80));
    QTRY_VERIFY(b.lue());
    (void)b.banc.conteneur->lire(campagnesProvider);
    // The list is read once beforehand, so that the read at the end of the test shows it was
    // marked as stale.
    QTRY_COMPARE(b.banc.lectures(cheminCampagnes).size(), 1);
    b.bouton("ouvrir-campagne")->click();
    DialogueConfirmation *confirmation = nullptr;
    QTRY_VERIFY((confirmation = dialogueOuvert<DialogueConfirmation>(b.banc)));
    // Only the end of the message depends on the agents, so only the end is compared. One of the
    // two zones served has no agent.
    QVERIFY(confirmation->message()->texte().endsWith(
        "\n\n1 zone n’a pas encore d’agent : vous pourrez en affecter pendant le terrain."));
    // The page reads the campaign again after the POST, so the new state must be in place before
    // the confirmation is clicked. With the old answer the page would come back with the buttons
    // of a draft.
    b.banc.serveur.repondre("GET", cheminApiCampagne(7),
                            Reponse::json(Json{{"data", campagneJson(7, "ouverte", deuxZones())}}));
    confirmation->boutonConfirmer()->click();
    // Pendant l'appel, la page est occupée.
    QTRY_VERIFY(b.ecran->etat().occupe);
    // Meaningful only after the wait above: at rest the page is not busy either, so this condition
    // alone could pass before the call had begun.
    QTRY_VERIFY(!b.ecran->etat().occupe);
    QTRY_COMPARE(texteBarre(b.banc), "Campagne ouverte : les agents peuvent compter.");
    QTRY_COMPARE(b.boutons(), QStringList{"clore-terrain"});
    // La liste des campagnes aussi est à relire.
    (void)b.banc.conteneur->lire(campagnesProvider);
    QTRY_COMPARE(b.banc.lectures(cheminCampagnes).size(), 2);
}

void TestEcranCampagne::changementsDEtatConfirmes_data()
{
    QTest::addColumn<QString>("statut");
    QTest::addColumn<QString>("bouton");
    QTest::addColumn<QString>("chemin");
    QTest::addColumn<QString>("confirmer");
    QTest::addColumn<bool>("danger");
    QTest::addColumn<bool>("confirme");
    QTest::addColumn<QString>("message");
    // Closing the field work is confirmed by an ordinary button, whereas reopening it is marked as
    // a danger in the next rows.
    QTest::addRow("clore") << "ouverte"
                           << "clore-terrain"
                           << "/cloture-terrain"
                           << "Clore le terrain" << false << true
                           << "Terrain clos : les écarts attendent une décision.";
    QTest::addRow("rouvrir") << "terrain_clos"
                             << "rouvrir-terrain"
                             << "/reouverture-terrain"
                             << "Rouvrir" << true << true << "Terrain rouvert : les agents peuvent à nouveau compter.";
    // The cancelled case expects no request. Its empty message is a filler, since the message is
    // compared only after a confirmation.
    QTest::addRow("rouvrir, annulé") << "terrain_clos"
                                     << "rouvrir-terrain"
                                     << "/reouverture-terrain"
                                     << "Rouvrir" << true << false << "";
}

void TestEcranCampagne::changementsDEtatConfirmes()
{
    QFETCH(QString, statut);
    QFETCH(QString, bouton);
    QFETCH(QString, chemin);
    QFETCH(QString, confirmer);
    QFETCH(bool, danger);
    QFETCH(bool, confirme);
    QFETCH(QString, message);
    BancCampagne b({"inventaires.gerer"}, campagneJson(7, statut.toStdString(), deuxZones("close")));
    QVERIFY(b.banc.pret());
    // The answer carries no campaign, so the message and the closing of the dialog must not depend
    // on finding one in it.
    b.banc.serveur.repondre("POST", cheminApiCampagne(7, chemin), Reponse::json(Json{{"ok", true}}));
    QTRY_VERIFY(b.lue());
    // The temporary byte array lives until the end of this statement, so the pointer stays valid
    // while bouton() uses it.
    b.bouton(bouton.toLatin1().constData())->click();
    DialogueConfirmation *confirmation = nullptr;
    QTRY_VERIFY((confirmation = dialogueOuvert<DialogueConfirmation>(b.banc)));
    QCOMPARE(confirmation->boutonConfirmer()->text(), confirmer);
    QCOMPARE(confirmation->boutonConfirmer()->danger(), danger);
    if (confirme)
        confirmation->boutonConfirmer()->click();
    else
        QTest::keyClick(confirmation, Qt::Key_Escape);
    QTRY_VERIFY(!dialogueOuvert<DialogueConfirmation>(b.banc));
    if (confirme) {
        QTRY_COMPARE(texteBarre(b.banc), message);
        QCOMPARE(b.banc.serveur.requetes("POST", cheminApiCampagne(7, chemin)).size(), 1);
    } else {
        // An absence cannot be awaited with QTRY_, so the event loop runs for 50 ms to give an
        // unwanted request time to show up.
        QTest::qWait(50);
        QVERIFY(b.banc.serveur.requetes("POST", cheminApiCampagne(7, chemin)).isEmpty());
    }
}

void TestEcranCampagne::refusDuServeurRendLaMain()
{
    BancCampagne b({"inventaires.gerer"}, campagneJson(7, "ouverte", deuxZones()));
    QVERIFY(b.banc.pret());
    b.banc.serveur.repondre("POST", cheminApiCampagne(7, QStringLiteral("/cloture-terrain")),
                            Reponse::erreur(422, QStringLiteral("Deux zones ne sont pas closes.")));
    QTRY_VERIFY(b.lue());
    // Noted before the click: a refused change leaves the campaign as it was, and the same number
    // is expected at the end.
    const int lectures = b.banc.lectures(cheminApiCampagne(7)).size();
    b.bouton("clore-terrain")->click();
    DialogueConfirmation *confirmation = nullptr;
    QTRY_VERIFY((confirmation = dialogueOuvert<DialogueConfirmation>(b.banc)));
    confirmation->boutonConfirmer()->click();
    // The sentence from the server is shown as it came, with no prefix or general wording.
    QTRY_COMPARE(texteBarre(b.banc), "Deux zones ne sont pas closes.");
    // Couleur ordinaire, boutons rendus, rien de relu.
    QVERIFY(!b.banc.barre()->erreurCourante());
    // The button may be given back slightly after the message appears, so this is awaited too.
    QTRY_VERIFY(b.bouton("clore-terrain")->isEnabled());
    QCOMPARE(b.banc.lectures(cheminApiCampagne(7)).size(), lectures);
}

// Builds its own bench because BancCampagne registers one fixed answer for the campaign, while
// this test needs a failure followed by a success on the same path.
void TestEcranCampagne::campagneIllisible()
{
    BancEcran banc(options(tousLesDroits));
    QVERIFY(banc.pret());
    banc.serveur.repondreSuite("GET", cheminApiCampagne(7),
                               {Reponse::erreur(404, QStringLiteral("Campagne introuvable.")),
                                Reponse::json(Json{{"data", campagneJson(7, "brouillon")}})});
    auto *ecran = banc.montrer(new EcranCampagne(*banc.conteneur, 7));
    QTRY_COMPARE(ecran->lecture()->etat(), VueLecture::Etat::erreur);
    // The button is looked up by type alone, which relies on the retry button being the first one
    // found in the reading view while it shows the error.
    auto *reessayer = ecran->lecture()->findChild<QAbstractButton *>();
    QVERIFY(reessayer);
    // Trying again sends a second GET, which receives the second answer of the sequence.
    reessayer->click();
    QTRY_COMPARE(ecran->lecture()->etat(), VueLecture::Etat::contenu);
}

void TestEcranCampagne::capturesDeChaqueEtat()
{
    // A new bench is built for each state and destroyed at the end of the turn. A failed check
    // leaves the whole function, so the states after it are not captured.
    for (const char *statut : {"brouillon", "ouverte", "terrain_clos", "validee"}) {
        Json zones = deuxZones(std::string(statut) == "brouillon" ? "a_faire" : "close");
        Json c = campagneJson(7, statut, zones);
        // Items outside the zones are what make the notice checked further down appear.
        if (std::string(statut) == "brouillon")
            c["resume"]["hors_zones"] = 4;
        Json ecarts = Json::array({ecartDecide(1)});
        // Adds an undecided discrepancy with two choices, so that this capture shows a settled
        // card next to a pending one.
        if (std::string(statut) == "terrain_clos")
            ecarts.push_back(ecartJson(2, "non_trouve", Json::array({"maintenir_en_recherche", "demander_sortie"}),
                                       bienJson(55, "EXE-000055", "Armoire métallique"), Json{{"lieu_attendu", 3}}));
        BancCampagne b(tousLesDroits, c, ecarts);
        QVERIFY(b.banc.pret());
        QTRY_VERIFY(b.lue());
        // In the first two states the discrepancies are not read, so waiting for them would run
        // into the timeout.
        if (std::string(statut) != "brouillon" && std::string(statut) != "ouverte")
            QTRY_VERIFY(b.ecran->ecartsLus());
        QTRY_VERIFY(b.ecran->zones() && b.ecran->zones()->nombreLignes() == 2);
        // Leaves the event loop a moment for pending layout and painting before the capture.
        QTest::qWait(30);
        // Le brouillon : trois chiffres à venir et l'avis des biens hors zones.
        if (std::string(statut) == "brouillon") {
            // Index 3 is the fourth figure on the page; a dash stands where there is nothing to
            // count yet.
            QCOMPARE(b.ecran->findChildren<CarteChiffre *>().at(3)->valeur(), "—");
            QVERIFY(b.banc.visible(QStringLiteral("avis-hors-zones")));
        }
        if (std::string(statut) == "validee")
            QVERIFY(b.banc.visible(QStringLiteral("avis-campagne-validee")));
        b.banc.capturerDeuxPalettes(QStringLiteral("campagne-") + QString::fromLatin1(statut));
    }
}

void TestEcranCampagne::capturesALEtroitEtEnGrand_data()
{
    QTest::addColumn<double>("facteur");
    QTest::addColumn<QString>("statut");
    // Two text sizes by two states give four rows, named for example "ouverte à 1.3".
    for (const double facteur : {1.0, 1.3})
        for (const char *statut : {"ouverte", "terrain_clos"})
            QTest::addRow("%s à %.1f", statut, facteur) << facteur << QString::fromLatin1(statut);
}

// À 1280 × 800 et au plus grand texte : les zones et les écarts (une longue désignation) tiennent
// dans la page, les décisions restent entières.
void TestEcranCampagne::capturesALEtroitEtEnGrand()
{
    QFETCH(double, facteur);
    QFETCH(QString, statut);
    // Declared before the bench and so destroyed after it: the page is built, measured and taken
    // down under the same text size.
    const AffichageProvisoire affichage(facteur);
    Json zones = deuxZones("close");
    // The first zone gets an extra team member and non-zero counts to fill its row; the second
    // keeps the ordinary content for comparison.
    zones[0]["equipe"].push_back(membreJson(12, 1, "Awa Koné", 2));
    zones[0]["manquants"] = 1;
    zones[0]["nouveaux"] = 2;
    Json ecarts = Json::array({ecartDecide(1)});
    // The very long description is the point of this entry: it must not push the card beyond its
    // panel or the decision buttons out of the card.
    ecarts.push_back(ecartJson(2, "non_trouve", Json::array({"maintenir_en_recherche", "demander_sortie"}),
                               bienJson(55, "EXE-000055",
                                        "Armoire métallique haute à deux portes battantes et quatre étagères "
                                        "réglables, gris clair, achetée avec le mobilier du deuxième étage"),
                               Json{{"lieu_attendu", 3}}));
    BancCampagne b(tousLesDroits, campagneJson(7, statut.toStdString(), zones), ecarts, QSize(1280, 800));
    QVERIFY(b.banc.pret());
    QTRY_VERIFY(b.lue());
    QTRY_VERIFY(b.ecran->zones() && b.ecran->zones()->nombreLignes() == 2);
    // The discrepancy panel is filled only in this state; for an open campaign the capture alone
    // is taken.
    if (statut == u"terrain_clos") {
        QTRY_VERIFY(b.ecran->panneauEcarts() && !b.ecran->panneauEcarts()->cartes().isEmpty());
        // Both names are built from the discrepancy's id, 2, and the button's name also carries
        // the decision it stands for.
        QWidget *carte = b.banc.trouver(QStringLiteral("ecart-2"));
        QAbstractButton *decision = b.banc.trouver<QAbstractButton>(QStringLiteral("decision-2-demander_sortie"));
        QVERIFY(carte && decision);
        // The width settles once the layout has run, so it is awaited before the position of the
        // button is measured.
        QTRY_VERIFY(carte->width() <= b.ecran->panneauEcarts()->width());
        // mapTo() gives the button's corner in the card's coordinates, so both rectangles share
        // one origin. In a card 600 wide, a button 200 wide placed at 420 would end at 620 and
        // fail.
        QVERIFY(
            QRect(QPoint(0, 0), carte->size()).contains(QRect(decision->mapTo(carte, QPoint(0, 0)), decision->size())));
    }
    QTest::qWait(30);
    // The state and the size both go into the name, as in "campagne-ouverte-1280x800-normal", so
    // the four rows do not overwrite one another.
    b.banc.capturer(
        QStringLiteral("campagne-%1-1280x800-%2").arg(statut).arg(facteur == 1.0 ? "normal" : "tres-grand"));
}

// Supplies main() for this test program. The .moc include that follows is needed because the
// Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestEcranCampagne)
#include "tst_ecran_campagne.moc"
