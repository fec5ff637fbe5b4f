// L'écran « Inventaires » face au serveur factice : une ligne par campagne selon son état,
// l'accueil sans campagne, les boutons réservés à qui gère, et la création qui finit sur la page
// de la nouvelle campagne ; le dialogue, ses contrôles et les refus du serveur.

#include "banc_inventaire.h"

#include "api/issue_inconnue.h"
#include "inventory/campagnes_providers.h"
#include "inventory/dialogue_nouvelle_campagne.h"
#include "inventory/ecran_inventaires.h"
#include "shell/routes.h"
#include "socle/ui/routeur.h"
#include "ui/bouton_icone.h"
#include "ui/bouton_teinte.h"
#include "ui/champ_controleur.h"
#include "ui/champ_date.h"
#include "ui/champ_texte.h"
#include "ui/controleur_formulaire.h"
#include "ui/encadre_avis.h"
#include "ui/liste_enregistrements.h"
#include "ui/texte_peint.h"
#include "ui/vue_lecture.h"

#include <QLineEdit>
#include <QPushButton>

using namespace banc_inventaire;

namespace {

// Checks the campaign list and the creation dialog by playing the user's steps and looking at the
// rows, the current route and the requests received. Each test builds its own bench, registers the
// answers, then shows the screen, since showing it starts the first read of the list. Creation
// goes from the button to the dialog, then to a POST: success leads to the new campaign's page,
// while a refusal or a lost answer leaves the dialog open with its entries. Where the list must
// change between two reads, a sequence of answers is served and the number of GET requests tells
// which one the screen has received.
const Json quatreCampagnes =
    Json::array({campagneJson(4, "brouillon"), campagneJson(3, "ouverte"), campagneJson(2, "terrain_clos"), [] {
                     // A lambda called on the spot adds the official report to the last campaign,
                     // so that the shared list can stay const for the tests that use it.
                     Json c = campagneJson(1, "validee");
                     c["pv"] = Json{{"numero", "PV-2025-001"}, {"statut", "signe"}};
                     return c;
                 }()});

} // namespace

class TestEcranInventaires : public QObject {
    Q_OBJECT

private slots:
    void lignesSelonLEtat();
    void droits_data();
    void droits();
    void creationFinitSurLaPageDeLaCampagne();
    void controlesEtRefusDuServeur();
    void reponsePerdueRelitLesCampagnes();
    void sansLesLieuxLeDialogueNeSOuvrePasEtLeDit();
};

void TestEcranInventaires::lignesSelonLEtat()
{
    BancEcran banc(options(tousLesDroits));
    QVERIFY(banc.pret());
    servirCommuns(banc);
    banc.serveur.repondre("GET", cheminCampagnes, Reponse::json(Json{{"data", quatreCampagnes}}));
    auto *ecran = banc.montrer(new EcranInventaires(*banc.conteneur));
    QTRY_COMPARE(ecran->lecture()->etat(), VueLecture::Etat::contenu);
    QCOMPARE(ecran->modele()->rowCount(), 4);
    QStringList etats;
    // The text of a row spans several lines. section() from index 2 drops the first two and keeps
    // the rest: "a\nb\nc\nd" gives "c\nd".
    for (int i = 0; i < 4; ++i)
        etats << ecran->modele()->index(i, 0).data().toString().section(u'\n', 2);
    // Dans l'ordre du serveur : l'état puis, pour la validée, son procès-verbal.
    QCOMPARE(etats, QStringList({"Préparée par Awa Koné\nPréparation", "Ouverte le 05/01/2026\nSur le terrain",
                                 "Terrain clos le 09/01/2026\nRapprochement",
                                 "Validée le 10/01/2026 par Awa Koné\nPV signé\nValidée"}));
    QVERIFY(!banc.trouver(QStringLiteral("accueil-sans-campagne")));
    // Une seule page et aucun compte à dire : pas de pied sous la liste.
    QVERIFY(banc.trouver(QStringLiteral("campagnes-liste-pagination")));
    QVERIFY(!banc.visible(QStringLiteral("campagnes-liste-pagination")));
    banc.capturerDeuxPalettes(QStringLiteral("inventaires-liste"));

    // Une ligne ouvre la page de sa campagne.
    const QRect zone = ecran->liste()->zoneLigne(2);
    // The click goes to the viewport because that is the widget of an item view that receives
    // mouse events. Rows count from zero, so row 2 is the third campaign served, whose id is 2.
    QTest::mouseClick(ecran->liste()->tableau()->viewport(), Qt::LeftButton, {}, zone.center());
    QTRY_COMPARE(banc.conteneur->lire(routeurProvider)->location(), "/inventaires/2");
}

void TestEcranInventaires::droits_data()
{
    QTest::addColumn<QStringList>("droits");
    QTest::addColumn<bool>("boutons");
    // Only the right to manage gives the creation buttons; validating or counting still opens the
    // screen, but without them.
    QTest::addRow("gère") << QStringList{"inventaires.gerer"} << true;
    QTest::addRow("valide seulement") << QStringList{"inventaires.valider"} << false;
    QTest::addRow("compte seulement") << QStringList{"inventaires.compter"} << false;
}

void TestEcranInventaires::droits()
{
    QFETCH(QStringList, droits);
    QFETCH(bool, boutons);
    BancEcran banc(options(droits));
    QVERIFY(banc.pret());
    servirCommuns(banc);
    banc.serveur.repondre("GET", cheminCampagnes, Reponse::json(Json{{"data", Json::array()}}));
    banc.montrer(new EcranInventaires(*banc.conteneur));
    QTRY_VERIFY(banc.visible(QStringLiteral("accueil-sans-campagne")));
    // The two buttons are checked differently: the first must not be visible without the right,
    // the second must not exist at all.
    QCOMPARE(banc.visible(QStringLiteral("nouvelle-campagne")), boutons);
    QCOMPARE(banc.trouver(QStringLiteral("preparer-premiere-campagne")) != nullptr, boutons);
    // Only one row of the table has the buttons, so the capture is written once.
    if (boutons)
        banc.capturerDeuxPalettes(QStringLiteral("inventaires-accueil"));
}

void TestEcranInventaires::creationFinitSurLaPageDeLaCampagne()
{
    BancEcran banc(options({"inventaires.gerer"}));
    QVERIFY(banc.pret());
    servirCommuns(banc);
    // The first answer feeds the welcome page. The second, which contains campaign 12, is used
    // only if the list is read again after the creation.
    banc.serveur.repondreSuite("GET", cheminCampagnes,
                               {Reponse::json(Json{{"data", Json::array()}}),
                                Reponse::json(Json{{"data", Json::array({campagneJson(12, "brouillon")})}})});
    banc.serveur.repondre("POST", cheminCampagnes,
                          Reponse::json(Json{{"data", campagneJson(12, "brouillon")}}, 201).apres(50));
    auto *ecran = banc.montrer(new EcranInventaires(*banc.conteneur));
    QAbstractButton *preparer = nullptr;
    QTRY_VERIFY((preparer = banc.trouver<QAbstractButton>(QStringLiteral("preparer-premiere-campagne"))));
    preparer->click();
    DialogueNouvelleCampagne *dialogue = nullptr;
    QTRY_VERIFY((dialogue = dialogueOuvert<DialogueNouvelleCampagne>(banc)));
    // Les valeurs de départ, l'année lue sur l'horloge.
    QCOMPARE(dialogue->champNom()->ligne()->text(), "Inventaire annuel 2026");
    // These dates and the year in the name hold only while the bench's clock stands in 2026.
    QCOMPARE(dialogue->champDate()->ligne()->text(), "31/12/2026");
    QCOMPARE(dialogue->champType()->texteAffiche(), "Inventaire annuel");
    QCOMPARE(dialogue->champEtiquetage()->texteAffiche(), "Posées après la validation (tournée d’étiquetage)");
    QVERIFY(dialogue->avisZones()->findChild<TextePeint *>()->texte().startsWith("Zones à compter : les 2 zones"));
    // A stray click beside the dialog must not throw away what was typed.
    QVERIFY(!dialogue->fermableParClicExterieur());
    banc.capturerDeuxPalettes(QStringLiteral("inventaires-nouvelle-campagne"));
    dialogue->boutonAction()->click();
    QTRY_COMPARE(banc.serveur.requetes("POST", cheminCampagnes).size(), 1);
    // The wait above guarantees that request 0 exists before it is read.
    const Json corps = *banc.serveur.requetes("POST", cheminCampagnes).at(0).json;
    // The whole body is compared as text, so an extra field or a different key order fails too.
    // The date shown as 31/12/2026 leaves as 2026-12-31.
    QCOMPARE(
        QString::fromStdString(corps.dump()),
        R"({"libelle":"Inventaire annuel 2026","type":"annuelle","date_arrete":"2026-12-31","etiquetage":"apres"})");
    // The 12 in the route comes from the campaign returned by the POST.
    QTRY_COMPARE(banc.conteneur->lire(routeurProvider)->location(), "/inventaires/12");
    QVERIFY(!dialogueOuvert<DialogueNouvelleCampagne>(banc));
    // La liste a été relue : au retour, elle montre la campagne.
    QTRY_COMPARE(banc.lectures(cheminCampagnes).size(), 2);
    Q_UNUSED(ecran);
}

void TestEcranInventaires::controlesEtRefusDuServeur()
{
    BancEcran banc(options({"inventaires.gerer"}));
    QVERIFY(banc.pret());
    servirCommuns(banc);
    banc.serveur.repondre("GET", cheminCampagnes, Reponse::json(Json{{"data", quatreCampagnes}}));
    // The local checks below send nothing, so the first answer is kept for the first valid
    // submission: a refusal tied to a field, then one tied to none.
    banc.serveur.repondreSuite(
        "POST", cheminCampagnes,
        {Reponse::json(Json{{"message", "Refusé."}, {"errors", {{"libelle", {"Une campagne porte déjà ce nom."}}}}},
                       422),
         Reponse::erreur(409, QStringLiteral("Une campagne est déjà ouverte."))});
    banc.montrer(new EcranInventaires(*banc.conteneur));
    QAbstractButton *nouvelle = nullptr;
    QTRY_VERIFY((nouvelle = banc.trouver<QAbstractButton>(QStringLiteral("nouvelle-campagne"))));
    nouvelle->click();
    DialogueNouvelleCampagne *d = nullptr;
    QTRY_VERIFY((d = dialogueOuvert<DialogueNouvelleCampagne>(banc)));

    // Les deux erreurs locales ; rien n'est envoyé.
    d->champNom()->controleur()->saisir(QStringLiteral("   "));
    // The date has the right shape but February has no 31st, so checking the pattern alone would
    // let it through. The name typed just before it contains only spaces and counts as empty.
    d->champDate()->controleur()->saisir(QStringLiteral("31/02/2026"));
    d->boutonAction()->click();
    // value_or() turns a missing error into an empty string, so the comparison fails with a
    // readable difference.
    QCOMPARE(d->formulaire().erreurDe(QStringLiteral("libelle")).value_or(QString()),
             QStringLiteral("Donnez un nom à la campagne."));
    QCOMPARE(d->formulaire().erreurDe(QStringLiteral("date_arrete")).value_or(QString()),
             QStringLiteral("Date au format jj/mm/aaaa."));
    // Le nom corrigé : seule l'erreur de date reste.
    d->champNom()->controleur()->saisir(QStringLiteral("  Inventaire flash  "));
    d->boutonAction()->click();
    QVERIFY(!d->formulaire().erreurDe(QStringLiteral("libelle")));
    QVERIFY(d->formulaire().erreurDe(QStringLiteral("date_arrete")));
    // Two clicks have been made by now, and neither may have reached the server while an error
    // remained.
    QVERIFY(banc.serveur.requetes("POST", cheminCampagnes).isEmpty());
    banc.capturer(QStringLiteral("inventaires-nouvelle-campagne-erreurs"));

    // Le serveur refuse le nom : sous le champ, pas de ligne générale.
    d->champDate()->controleur()->saisir(QStringLiteral("30/06/2026"));
    d->boutonAction()->click();
    QTRY_COMPARE(d->formulaire().erreurDe(QStringLiteral("libelle")).value_or(QString()),
                 QStringLiteral("Une campagne porte déjà ce nom."));
    QVERIFY(!d->erreur());
    const Json corps = *banc.serveur.requetes("POST", cheminCampagnes).at(0).json;
    // The name is trimmed only in what is sent. The field keeps its spaces, as the check near the
    // end of this test shows.
    QCOMPARE(corps.at("libelle").get<std::string>(), "Inventaire flash");
    QCOMPARE(corps.at("date_arrete").get<std::string>(), "2026-06-30");
    // Un refus sans champ : la ligne générale ; les saisies restent.
    d->boutonAction()->click();
    // This refusal names no field, so its text goes to the dialog's general line, which was empty
    // after the first refusal.
    QTRY_COMPARE(d->erreur().value_or(QString()), QStringLiteral("Une campagne est déjà ouverte."));
    QCOMPARE(d->champNom()->ligne()->text(), "  Inventaire flash  ");
    QVERIFY(dialogueOuvert<DialogueNouvelleCampagne>(banc));
    // After two refusals the route must not have moved to a campaign page.
    QVERIFY(!banc.conteneur->lire(routeurProvider)->location().startsWith(QStringLiteral("/inventaires/")));
}

// La réponse de la création perdue : la campagne existe peut-être, la liste se relit et la
// montre derrière le dialogue resté ouvert avec ses saisies.
void TestEcranInventaires::reponsePerdueRelitLesCampagnes()
{
    BancEcran banc(options({"inventaires.gerer"}));
    QVERIFY(banc.pret());
    servirCommuns(banc);
    banc.serveur.repondreSuite(
        "GET", cheminCampagnes,
        {Reponse::json(Json{{"data", Json::array({campagneJson(3, "validee")})}}),
         Reponse::json(Json{{"data", Json::array({campagneJson(12, "brouillon"), campagneJson(3, "validee")})}})});
    // The connection is cut instead of answered, so the client cannot tell whether the campaign
    // was created.
    banc.serveur.repondre("POST", cheminCampagnes, Reponse::coupure());
    banc.montrer(new EcranInventaires(*banc.conteneur));
    QAbstractButton *nouvelle = nullptr;
    QTRY_VERIFY((nouvelle = banc.trouver<QAbstractButton>(QStringLiteral("nouvelle-campagne"))));
    // The first read must be counted before the dialog opens, so that the second one can be put
    // down to the lost answer.
    QTRY_COMPARE(banc.lectures(cheminCampagnes).size(), 1);
    nouvelle->click();
    DialogueNouvelleCampagne *d = nullptr;
    QTRY_VERIFY((d = dialogueOuvert<DialogueNouvelleCampagne>(banc)));
    d->boutonAction()->click();
    // The expected text is taken from the error class itself, so a change of wording there does
    // not break this test.
    QTRY_COMPARE(d->erreur().value_or(QString()), ErreurIssueInconnue().message());
    QVERIFY(dialogueOuvert<DialogueNouvelleCampagne>(banc));
    QCOMPARE(d->champNom()->ligne()->text(), "Inventaire annuel 2026");
    QTRY_COMPARE(banc.lectures(cheminCampagnes).size(), 2);
    // The count above only shows that the request left; the new value arrives later. aValeur() is
    // tested first so that valeur() is read only when there is one.
    QTRY_VERIFY(banc.conteneur->lire(campagnesProvider).aValeur() &&
                banc.conteneur->lire(campagnesProvider).valeur().size() == 2);
}

void TestEcranInventaires::sansLesLieuxLeDialogueNeSOuvrePasEtLeDit()
{
    BancEcran banc(options({"inventaires.gerer"}));
    QVERIFY(banc.pret());
    // The common answers are not registered here, because the places are precisely what must fail.
    banc.serveur.repondre("GET", QStringLiteral("/api/dossiers/3/lieux"),
                          Reponse::erreur(500, QStringLiteral("Base indisponible.")));
    banc.serveur.repondre("GET", cheminCampagnes, Reponse::json(Json{{"data", quatreCampagnes}}));
    banc.montrer(new EcranInventaires(*banc.conteneur));
    QAbstractButton *nouvelle = nullptr;
    QTRY_VERIFY((nouvelle = banc.trouver<QAbstractButton>(QStringLiteral("nouvelle-campagne"))));
    nouvelle->click();
    // The text sent with the 500 does not appear: the bar says what could not be read, then gives
    // a general explanation with the code.
    QTRY_COMPARE(texteBarre(banc), "Les lieux du dossier n’ont pas pu être lus : Le serveur a rencontré une erreur "
                                   "(500). Réessayez ; si cela continue, prévenez votre administrateur.");
    // The message must be marked as an error, not shown as an ordinary notice.
    QVERIFY(banc.barre()->erreurCourante());
    QVERIFY(!dialogueOuvert<DialogueNouvelleCampagne>(banc));
}

// Each test file has its own main() and is a separate program.
QTEST_MAIN(TestEcranInventaires)
#include "tst_ecran_inventaires.moc"
