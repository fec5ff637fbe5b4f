// L'écran « Clôture et états » face au serveur factice : exercice montré, montants masqués,
// recalcul simulé puis appliqué ou abandonné, clôture dans l'ordre, ouverture du suivant.

#include "closing/choix_etats.h"
#include "closing/dialogues_exercice.h"
#include "closing/etats_exercice_providers.h"
#include "closing/exercices_provider.h"
#include "closing/vue_etats_exercice.h"
#include "exercices_cloture.h"
#include "model/page_registre.h"
#include "model/tableau_de_bord_provider.h"
#include "socle/ui/hote_dialogues.h"
#include "support/affichage_provisoire.h"
#include "ui/bouton_teinte.h"
#include "ui/cadre_dialogue.h"
#include "ui/carte_chiffre.h"
#include "ui/emplacement.h"
#include "ui/encadre_avis.h"
#include "ui/ligne_verification.h"
#include "ui/puce_choix.h"
#include "ui/texte_peint.h"
#include "ui/theme.h"

#include <QAbstractButton>
#include <QTest>

namespace {

// Drives the closing screen in a real window and container against a fake server, and checks what
// is shown, what is sent and what is read again. A test builds its bench, sets the replies, shows
// the screen, then acts through buttons, dialogs or the container. Replies must be in place before
// the action that asks for them. Since the work is asynchronous, expected results are polled with
// the QTRY macros, and rereads are proved by comparing request counts with a number taken before
// the action.
const QStringList tousLesDroits{"etats.voir", "amortissements.calculer", "ecritures.exporter", "exercices.cloturer"};

// With a non-zero count the accounting total goes from 100 to 150, with zero it stays at 100; the
// fiscal total never moves. The list of changes stays empty even when the count is 1. The 3 assets
// reappear in the message shown after an opening.
Json reponseRecalcul(qint64 changements)
{
    return Json{{"biens", 3},
                {"anomalies", Json::array()},
                {"ecarts", Json::array()},
                {"nb_changements", changements},
                {"changements", Json::array()},
                {"totaux", Json::array({{{"exercice", "2024"},
                                         {"comptable_avant", 100},
                                         {"comptable_apres", changements ? 150 : 100},
                                         {"fiscal_avant", 100},
                                         {"fiscal_apres", 100}}})}};
}

// Puts the order and the choice in one comparable list: the chosen chip gets a star, as in 2025,
// 2024*, 2023.
QStringList libellesPuces(const QList<PuceChoix *> &puces)
{
    QStringList l;
    for (const PuceChoix *p : puces)
        l << p->libelle() + (p->choisie() ? "*" : "");
    return l;
}

// Tous les droits, les montants vus, et le seul exercice 2024, clos ou non.
std::unique_ptr<BancEcran> bancExercice2024(bool clos)
{
    // A bench that is not ready is returned as it is, so that the caller's own check on pret()
    // stops the test; QVERIFY cannot be used here because it returns without a value.
    auto banc = bancCloture(tousLesDroits, true);
    if (banc->pret())
        servirExercices(*banc, Json::array({exerciceJson(24, 2024, clos)}));
    return banc;
}

// Gives null when no dialog is on top or when the top one has another type, so callers can poll it
// until the expected dialog appears.
template <class T> T *dialogueOuvert(QWidget *ancre)
{
    return qobject_cast<T *>(HoteDialogues::dessus(ancre));
}

} // namespace

// Each test builds its own bench, so replies, request counts and the chosen year never pass from
// one test or row to the next.
class TestEcranCloture : public QObject {
    Q_OBJECT

private slots:
    void sansMontantsRienNEstLu();
    void exerciceMontreEtBarre();
    void aucunExercice_data();
    void aucunExercice();
    void recalcul_data();
    void recalcul();
    void clotureRefuseeSansEnvoiQuandUnExercicePrecedentEstOuvert();
    void clotureRelitLesExercicesEtLesEtats();
    void ouvrirLExerciceSuivant();
    void premierExercice_data();
    void premierExercice();
    void premierExerciceIlliseRelitALaProchaineOuverture();
    void relectureDesExercicesEnEchec();
    void relectureDesEtatsEnEchec_data();
    void relectureDesEtatsEnEchec();
    void ouvertureEnEchec_data();
    void ouvertureEnEchec();
    void recalculEnEchec_data();
    void recalculEnEchec();
    void ecranQuittePendantLOuverture();
    void ecranQuittePendantLeRecalcul();
    void clotureDontLaReponseSePerdRelitLesExercices();
    void captures_data();
    void captures();
};

void TestEcranCloture::sansMontantsRienNEstLu()
{
    // All rights are granted but amounts are hidden, so the missing buttons cannot be put down to
    // a missing right.
    auto banc = bancCloture(tousLesDroits, false);
    QVERIFY(banc->pret());
    servirExercices(*banc, Json::array({exerciceJson(24, 2024, false)}));
    montrerCloture(*banc);
    QTRY_VERIFY(banc->trouver(QStringLiteral("cloture-montants-masques")));
    // Lets queued work run before the requests are examined; otherwise a read still waiting to
    // start would go unnoticed.
    QTest::qWait(0);
    banc->conteneur->traiterEnAttente();
    // Aucune requête d'exercice ni d'état, et aucun bouton d'action.
    for (const RequeteRecue &r : banc->serveur.requetes())
        QVERIFY2(!r.chemin.contains(QStringLiteral("/exercices")), qPrintable(r.chemin));
    QVERIFY(!banc->trouver(QStringLiteral("recalculer-dotations")));
    QVERIFY(!banc->trouver(QStringLiteral("cloturer-exercice")));
    QVERIFY(!banc->trouver(QStringLiteral("barre-exercices")));
}

void TestEcranCloture::exerciceMontreEtBarre()
{
    auto banc = bancCloture(tousLesDroits, true);
    QVERIFY(banc->pret());
    servirExercices(*banc, Json::array({exerciceJson(23, 2023, true), exerciceJson(24, 2024, false),
                                        exerciceJson(25, 2025, false)}));
    EcranClotureEtats *ecran = montrerCloture(*banc);
    QTRY_VERIFY(ecran->exerciceMontre());
    // No year has been chosen yet: the screen shows 2024, the oldest one still open, rather than
    // 2025, the latest.
    QCOMPARE(ecran->exerciceMontre()->id, 24);
    auto *barre = banc->trouver<BarreExercices>(QStringLiteral("barre-exercices"));
    QVERIFY(barre);
    // The server listed the years in ascending order, the bar shows them newest first. Index 2,
    // used below, is therefore 2023.
    QCOMPARE(libellesPuces(barre->puces()), QStringList({"2025", "2024*", "2023"}));
    // The closed year is marked by a lock.
    QCOMPARE(barre->puces().at(2)->icone(), "lock");
    QCOMPARE(banc->trouver<QAbstractButton>(QStringLiteral("cloturer-exercice"))->text(), "Clôturer 2024");
    // Les chiffres une fois lus : la dotation de l'exercice.
    QTRY_VERIFY(!ecran->findChildren<CarteChiffre *>().isEmpty());
    // The figure is found by its position among the cards, so adding or moving a card changes this
    // index. Thousands are separated by narrow no-break spaces (U+202F), not ordinary ones.
    QCOMPARE(ecran->findChildren<CarteChiffre *>().at(3)->valeur(), "3\u202F700\u202F000 F");

    // Choisir 2023 : la barre et le bandeau suivent ; ni recalcul ni clôture pour un exercice clos.
    barre->puces().at(2)->click();
    QTRY_COMPARE(ecran->exerciceMontre()->id, 23);
    QTRY_VERIFY(!banc->trouver(QStringLiteral("cloturer-exercice")));
    QVERIFY(!banc->trouver(QStringLiteral("recalculer-dotations")));
    // Exporting entries is still offered for a closed year, unlike recalculating and closing.
    QVERIFY(banc->trouver(QStringLiteral("exporter-ecritures-ecran")));
    // Ce n'est pas le dernier exercice : pas d'ouverture du suivant.
    QVERIFY(!banc->trouver(QStringLiteral("ouvrir-exercice-suivant")));
}

void TestEcranCloture::aucunExercice_data()
{
    QTest::addColumn<QStringList>("droits");
    QTest::addColumn<bool>("bouton");
    QTest::addRow("comptable") << tousLesDroits << true;
    // With the right to view alone, the notice that there is no year still appears, but without
    // the button to open one.
    QTest::addRow("lecteur") << QStringList{"etats.voir"} << false;
}

void TestEcranCloture::aucunExercice()
{
    QFETCH(QStringList, droits);
    QFETCH(bool, bouton);
    auto banc = bancCloture(droits, true);
    QVERIFY(banc->pret());
    servirExercices(*banc, Json::array());
    montrerCloture(*banc);
    QTRY_VERIFY(banc->trouver(QStringLiteral("cloture-aucun-exercice")));
    QCOMPARE(banc->trouver(QStringLiteral("ouvrir-premier-exercice")) != nullptr, bouton);
}

void TestEcranCloture::recalcul_data()
{
    QTest::addColumn<bool>("appliquer");
    QTest::addRow("appliqué") << true;
    QTest::addRow("annulé") << false;
}

void TestEcranCloture::recalcul()
{
    QFETCH(bool, appliquer);
    auto banc = bancCloture(tousLesDroits, true);
    QVERIFY(banc->pret());
    servirExercices(*banc, Json::array({exerciceJson(24, 2024, false), exerciceJson(25, 2025, false)}));
    const QString calcul = QStringLiteral("/api/dossiers/3/exercices/calcul");
    // The first POST answers the simulation with one change, the second answers the real
    // calculation. The order matters, since both go to the same path.
    banc->serveur.repondreSuite("POST", calcul, {Reponse::json(reponseRecalcul(1)), Reponse::json(reponseRecalcul(0))});
    EcranClotureEtats *ecran = montrerCloture(*banc);
    QTRY_VERIFY(ecran->exerciceMontre());
    // Les états des deux exercices lus, puis 2024 montré de nouveau.
    QTRY_VERIFY(!ecran->findChildren<CarteChiffre *>().isEmpty());
    // 2025 is visited once so that its figures have already been read before the recalculation;
    // only then does a later reread prove that they were dropped.
    banc->conteneur->notificateur(exerciceChoisiProvider).choisirExercice(25);
    QTRY_VERIFY(banc->serveur.requetes("GET", QStringLiteral("/api/dossiers/3/exercices/25/totaux")).size() == 1);
    banc->conteneur->notificateur(exerciceChoisiProvider).choisirExercice(24);
    QTRY_COMPARE(ecran->exerciceMontre()->id, 24);
    // Taken after the return to 2024 and before the recalculation, this is the number the final
    // check must exceed.
    const int lectures25 =
        int(banc->serveur.requetes("GET", QStringLiteral("/api/dossiers/3/exercices/25/totaux")).size());

    banc->trouver<QAbstractButton>(QStringLiteral("recalculer-dotations"))->click();
    DialogueSimulationRecalcul *simulation = nullptr;
    QTRY_VERIFY((simulation = dialogueOuvert<DialogueSimulationRecalcul>(ecran)));
    QCOMPARE(simulation->objectName(), "simulation-calcul");
    // The busy state ends when the simulation arrives, not when its dialog is closed.
    QVERIFY(!ecran->enCours());
    QCOMPARE(banc->envois(calcul).size(), 1);
    // This flag is what sets the simulation apart from the real calculation, which uses the same
    // path.
    QCOMPARE(banc->envois(calcul).at(0).json, std::optional<Json>(Json{{"simulation", true}}));
    const auto *avis = simulation->findChild<EncadreAvis *>();
    QVERIFY(avis);
    QCOMPARE(avis->ton(), Ton::info);

    if (!appliquer) {
        simulation->boutonAnnuler()->click();
        QTRY_VERIFY(!HoteDialogues::dessus(ecran));
        // Nothing signals that a request was not sent, so the test leaves a short time for a stray
        // second POST to arrive before counting.
        QTest::qWait(50);
        QCOMPARE(banc->envois(calcul).size(), 1);
        QVERIFY(!ecran->enCours());
        return;
    }
    simulation->boutonAction()->click();
    DialogueResultatRecalcul *resultat = nullptr;
    QTRY_VERIFY((resultat = dialogueOuvert<DialogueResultatRecalcul>(ecran)));
    QCOMPARE(banc->envois(calcul).size(), 2);
    // Le calcul réel part sans corps.
    QVERIFY(banc->envois(calcul).at(1).corps.isEmpty());
    // The result dialog is closed by its action button; the reread of 2025 is checked only after
    // that.
    resultat->boutonAction()->click();
    QTRY_VERIFY(!HoteDialogues::dessus(ecran));
    // Les dotations de chaque exercice ouvert ont pu bouger : 2025 se relit quand on y revient,
    // au lieu de montrer les chiffres d'avant le recalcul.
    banc->conteneur->notificateur(exerciceChoisiProvider).choisirExercice(25);
    QTRY_VERIFY(banc->serveur.requetes("GET", QStringLiteral("/api/dossiers/3/exercices/25/totaux")).size() >
                lectures25);
    QVERIFY(!ecran->enCours());
}

void TestEcranCloture::clotureRefuseeSansEnvoiQuandUnExercicePrecedentEstOuvert()
{
    auto banc = bancCloture(tousLesDroits, true);
    QVERIFY(banc->pret());
    // Both years are open, so 2025 cannot be closed before 2024.
    servirExercices(*banc, Json::array({exerciceJson(24, 2024, false), exerciceJson(25, 2025, false)}));
    EcranClotureEtats *ecran = montrerCloture(*banc);
    banc->conteneur->notificateur(exerciceChoisiProvider).choisirExercice(25);
    // The shown year can be null while the screen is loading or switching; 0 then stands in for it
    // and the macro keeps polling instead of dereferencing null.
    QTRY_COMPARE(ecran->exerciceMontre() ? ecran->exerciceMontre()->id : 0, 25);
    QTRY_VERIFY(banc->trouver<QAbstractButton>(QStringLiteral("cloturer-exercice")));
    banc->trouver<QAbstractButton>(QStringLiteral("cloturer-exercice"))->click();
    DialogueClotureExercice *dialogue = nullptr;
    QTRY_VERIFY((dialogue = dialogueOuvert<DialogueClotureExercice>(ecran)));
    auto *precedents = dialogue->findChild<LigneVerification *>(QStringLiteral("verification-precedents"));
    QVERIFY(precedents);
    // The check is an optional bool, so this requires a definite failure, not a result still
    // unknown.
    QCOMPARE(precedents->ok(), std::optional<bool>(false));
    QCOMPARE(precedents->texte(), "L’exercice 2024 est encore ouvert : clôturez-le d’abord.");
    // Notes sans anomalie : le contrôle passe.
    QCOMPARE(dialogue->findChild<LigneVerification *>(QStringLiteral("verification-anomalies"))->ok(),
             std::optional<bool>(true));
    QVERIFY(!dialogue->boutonAction()->isEnabled());
    // Calls the sending method directly, past the disabled button: the dialog itself must refuse,
    // not only its button.
    dialogue->envoyer();
    QTest::qWait(50);
    QVERIFY(banc->envois(QStringLiteral("/api/dossiers/3/exercices/25/cloture")).isEmpty());
}

void TestEcranCloture::clotureRelitLesExercicesEtLesEtats()
{
    auto banc = bancExercice2024(false);
    QVERIFY(banc->pret());
    const QString cloture = QStringLiteral("/api/dossiers/3/exercices/24/cloture");
    // The first attempt is refused with a 422 and the second succeeds, so that one dialog goes
    // through both outcomes.
    banc->serveur.repondreSuite("POST", cloture,
                                {Reponse::erreur(422, QStringLiteral("Deux demandes de sortie attendent.")),
                                 Reponse::json(Json{{"data", exerciceJson(24, 2024, true)}})});
    EcranClotureEtats *ecran = montrerCloture(*banc);
    QTRY_VERIFY(banc->trouver<QAbstractButton>(QStringLiteral("cloturer-exercice")));
    QTRY_VERIFY(!ecran->findChildren<CarteChiffre *>().isEmpty());
    // Counts the GET requests received so far on a path; called before and after an action, it
    // shows whether something was read again.
    const auto lectures = [&](const char *chemin) {
        return banc->serveur.requetes("GET", QString::fromLatin1(chemin)).size();
    };
    // Both counts are taken once the first reads have reached the screen, and before the dialog is
    // opened.
    const qsizetype exercices = lectures("/api/dossiers/3/exercices");
    const qsizetype notes = lectures("/api/dossiers/3/exercices/24/notes");
    banc->trouver<QAbstractButton>(QStringLiteral("cloturer-exercice"))->click();
    DialogueClotureExercice *dialogue = nullptr;
    QTRY_VERIFY((dialogue = dialogueOuvert<DialogueClotureExercice>(ecran)));

    // Un refus reste dans le dialogue, rien n'est relu.
    dialogue->boutonAction()->click();
    // The server's own sentence is shown unchanged as the dialog's error.
    QTRY_COMPARE(dialogue->erreur(), std::optional<QString>("Deux demandes de sortie attendent."));
    QVERIFY(!dialogue->enCours());
    QCOMPARE(lectures("/api/dossiers/3/exercices"), exercices);

    // The list is switched to the closed 2024 before the second attempt, because the reread
    // follows the accepted closing; with the old list the screen would still show an open year.
    banc->serveur.repondre("GET", QStringLiteral("/api/dossiers/3/exercices"),
                           Reponse::json(Json{{"data", Json::array({exerciceJson(24, 2024, true)})}}));
    dialogue->boutonAction()->click();
    QTRY_VERIFY(!HoteDialogues::dessus(ecran));
    QCOMPARE(banc->envois(cloture).size(), 2);
    QTRY_VERIFY(lectures("/api/dossiers/3/exercices") > exercices);
    // The statements are read again too, not just the list of years.
    QTRY_VERIFY(lectures("/api/dossiers/3/exercices/24/notes") > notes);
    // The closed state comes from the list that was read again.
    QTRY_VERIFY(ecran->exerciceMontre() && ecran->exerciceMontre()->estCloture());
    QTRY_COMPARE(BarreMessages::de(ecran)->texteCourant(), "Exercice 2024 clôturé : ses dotations sont figées.");
}

void TestEcranCloture::ouvrirLExerciceSuivant()
{
    auto banc = bancCloture(tousLesDroits, true);
    QVERIFY(banc->pret());
    // With no open year left, the last one, 2025, is shown, and it offers to open 2026.
    servirExercices(*banc, Json::array({exerciceJson(24, 2024, true), exerciceJson(25, 2025, true)}));
    banc->serveur.repondre("POST", QStringLiteral("/api/dossiers/3/exercices"),
                           Reponse::json(Json{{"data", exerciceJson(26, 2026, false)}}, 201));
    banc->serveur.repondre("POST", QStringLiteral("/api/dossiers/3/exercices/calcul"),
                           Reponse::json(reponseRecalcul(0)));
    EcranClotureEtats *ecran = montrerCloture(*banc);
    QAbstractButton *suivant = nullptr;
    QTRY_VERIFY((suivant = banc->trouver<QAbstractButton>(QStringLiteral("ouvrir-exercice-suivant"))));
    QCOMPARE(ecran->exerciceMontre()->id, 25);
    QCOMPARE(suivant->text(), "Ouvrir l’exercice 2026");
    // The list now includes 2026, but the screen still holds the old one. The change must precede
    // the click so that the reread after the opening finds the new year.
    servirExercices(*banc, Json::array({exerciceJson(24, 2024, true), exerciceJson(25, 2025, true),
                                        exerciceJson(26, 2026, false)}));
    suivant->click();
    // The calculation comes after the opening, so once its POST has arrived the opening has been
    // sent as well and can be counted at once.
    QTRY_COMPARE(banc->envois(QStringLiteral("/api/dossiers/3/exercices/calcul")).size(), 1);
    const QList<RequeteRecue> ouvertures = banc->envois(QStringLiteral("/api/dossiers/3/exercices"));
    QCOMPARE(ouvertures.size(), 1);
    // The year is requested by its first day: 2026 becomes 2026-01-01.
    QCOMPARE(ouvertures.at(0).json, std::optional<Json>(Json{{"date", "2026-01-01"}}));
    // An empty body asks for the real calculation; no simulation comes before it when a year is
    // opened.
    QVERIFY(banc->envois(QStringLiteral("/api/dossiers/3/exercices/calcul")).at(0).corps.isEmpty());
    // The new year is recorded as an explicit choice, under the id 26 that the server returned.
    QCOMPARE(banc->conteneur->lire(exerciceChoisiProvider), std::optional<qint64>(26));
    QTRY_COMPARE(ecran->exerciceMontre() ? ecran->exerciceMontre()->id : 0, 26);
    // The 3 assets come from the reply built by reponseRecalcul.
    QTRY_COMPARE(BarreMessages::de(ecran)->texteCourant(), "Exercice 2026 ouvert ; dotations calculées pour 3 biens.");
}

void TestEcranCloture::premierExercice_data()
{
    QTest::addColumn<int>("tuile"); // -1 : « Annuler »
    QTest::addColumn<QString>("date");
    // Each row gives the tile to pick and the date that must be sent; the cancelled row expects no
    // request, so its date is empty.
    QTest::addRow("proposé en premier") << 0 << "2025-01-01";
    QTest::addRow("un autre") << 1 << "2024-01-01";
    QTest::addRow("annulé") << -1 << "";
}

void TestEcranCloture::premierExercice()
{
    QFETCH(int, tuile);
    QFETCH(QString, date);
    auto banc = bancCloture(tousLesDroits, true);
    QVERIFY(banc->pret());
    servirExercices(*banc, Json::array());
    // The server offers 2025 before 2024, and the tiles keep that order: index 0 is 2025 and index
    // 1 is 2024.
    banc->serveur.repondre(
        "GET", QStringLiteral("/api/dossiers/3/exercices/ouvrables"),
        Reponse::json(
            Json{{"data", Json::array({{{"libelle", "2025"}, {"debut", "2025-01-01"}, {"fin", "2025-12-31"}},
                                       {{"libelle", "2024"}, {"debut", "2024-01-01"}, {"fin", "2024-12-31"}}})}}));
    // The reply is the same whichever tile is picked, so the rows differ only in the date sent.
    // The chosen id is 30 in both cases where a year is opened.
    banc->serveur.repondre("POST", QStringLiteral("/api/dossiers/3/exercices"),
                           Reponse::json(Json{{"data", exerciceJson(30, 2025, false)}}, 201));
    banc->serveur.repondre("POST", QStringLiteral("/api/dossiers/3/exercices/calcul"),
                           Reponse::json(reponseRecalcul(0)));
    EcranClotureEtats *ecran = montrerCloture(*banc);
    QAbstractButton *ouvrir = nullptr;
    QTRY_VERIFY((ouvrir = banc->trouver<QAbstractButton>(QStringLiteral("ouvrir-premier-exercice"))));
    ouvrir->click();
    DialoguePremierExercice *dialogue = nullptr;
    QTRY_VERIFY((dialogue = dialogueOuvert<DialoguePremierExercice>(ecran)));
    // A click outside must not close this dialog; the test leaves it through its buttons.
    QVERIFY(!dialogue->fermableParClicExterieur());
    // The dialog opens before the list of years has arrived, so the tiles have to be waited for.
    QTRY_COMPARE(dialogue->tuiles().size(), 2);
    // Le premier proposé est choisi d'avance.
    QVERIFY(dialogue->tuiles().at(0)->choisie());
    // The button names the selected year.
    QCOMPARE(dialogue->boutonAction()->text(), "Ouvrir 2025");
    if (tuile < 0) {
        dialogue->boutonAnnuler()->click();
        QTRY_VERIFY(!HoteDialogues::dessus(ecran));
        QTest::qWait(50);
        // Cancelling must leave the server untouched: no year is opened.
        QVERIFY(banc->envois(QStringLiteral("/api/dossiers/3/exercices")).isEmpty());
        return;
    }
    // Emits the tile's own signal instead of simulating a mouse click. For index 0 this picks a
    // tile that is already chosen, which must leave it chosen.
    Q_EMIT dialogue->tuiles().at(tuile)->touchee();
    dialogue->boutonAction()->click();
    QTRY_COMPARE(banc->envois(QStringLiteral("/api/dossiers/3/exercices")).size(), 1);
    QCOMPARE(banc->envois(QStringLiteral("/api/dossiers/3/exercices")).at(0).json,
             std::optional<Json>(Json{{"date", versStdString(date)}}));
    QTRY_COMPARE(banc->envois(QStringLiteral("/api/dossiers/3/exercices/calcul")).size(), 1);
    // The choice follows the id in the reply to the opening, not the date that was sent.
    QCOMPARE(banc->conteneur->lire(exerciceChoisiProvider), std::optional<qint64>(30));
}

void TestEcranCloture::premierExerciceIlliseRelitALaProchaineOuverture()
{
    auto banc = bancCloture(tousLesDroits, true);
    QVERIFY(banc->pret());
    servirExercices(*banc, Json::array());
    const QString ouvrables = QStringLiteral("/api/dossiers/3/exercices/ouvrables");
    // Only the list of years that can be opened fails; the list of existing years is read normally
    // and is empty, which is why the button to open the first one appears.
    banc->serveur.repondre("GET", ouvrables, Reponse::erreur(500, QStringLiteral("Panne.")));
    EcranClotureEtats *ecran = montrerCloture(*banc);
    QAbstractButton *ouvrir = nullptr;
    QTRY_VERIFY((ouvrir = banc->trouver<QAbstractButton>(QStringLiteral("ouvrir-premier-exercice"))));
    ouvrir->click();
    DialoguePremierExercice *dialogue = nullptr;
    QTRY_VERIFY((dialogue = dialogueOuvert<DialoguePremierExercice>(ecran)));
    // L'échec : une liste vide, la ligne d'erreur, « Ouvrir » inactif.
    QTRY_VERIFY(dialogue->erreur().has_value());
    QVERIFY(dialogue->tuiles().isEmpty());
    // With no tile there is nothing to open, so the action stays disabled.
    QVERIFY(!dialogue->boutonAction()->isEnabled());
    dialogue->boutonAnnuler()->click();
    QTRY_VERIFY(!HoteDialogues::dessus(ecran));

    // Rouvert, le dialogue redemande les exercices au lieu de garder l'échec.
    banc->serveur.repondre(
        "GET", ouvrables,
        Reponse::json(
            Json{{"data", Json::array({{{"libelle", "2025"}, {"debut", "2025-01-01"}, {"fin", "2025-12-31"}}})}}));
    // The same button is used again: cancelling changed nothing, and the screen still shows that
    // there is no year.
    ouvrir->click();
    QTRY_VERIFY((dialogue = dialogueOuvert<DialoguePremierExercice>(ecran)));
    QTRY_COMPARE(dialogue->tuiles().size(), 1);
    // The error of the first opening must not survive next to the new tile.
    QCOMPARE(dialogue->erreur(), std::nullopt);
    QVERIFY(dialogue->boutonAction()->isEnabled());
    // Exactly one read per opening: the failed one, then the successful one.
    QCOMPARE(banc->lectures(ouvrables).size(), qsizetype(2));
    dialogue->boutonAnnuler()->click();
    QTRY_VERIFY(!HoteDialogues::dessus(ecran));
}

void TestEcranCloture::relectureDesExercicesEnEchec()
{
    auto banc = bancExercice2024(false);
    QVERIFY(banc->pret());
    // The first read succeeds, so that there is something to keep on screen when the next one
    // fails.
    EcranClotureEtats *ecran = montrerCloture(*banc);
    QTRY_VERIFY(!ecran->findChildren<CarteChiffre *>().isEmpty());

    // La relecture des exercices échoue : l'erreur se dit au-dessus de ce qui reste montré.
    banc->serveur.repondre("GET", QStringLiteral("/api/dossiers/3/exercices"),
                           Reponse::erreur(500, QStringLiteral("Panne.")));
    // Marks the list as out of date; the screen is still listening to it, so it is read again and
    // meets the error.
    banc->conteneur->invalider(exercicesProvider);
    QTRY_VERIFY(banc->visible(QStringLiteral("exercices-lecture-erreur")));
    // The bar built from the previous read stays visible under the error.
    QVERIFY(banc->visible(QStringLiteral("barre-exercices")));
    banc->capturer(QStringLiteral("cloture-relecture-en-echec"));

    // « Réessayer » relit et efface l'avis.
    servirExercices(*banc, Json::array({exerciceJson(24, 2024, false), exerciceJson(25, 2025, false)}));
    auto *reessayer = banc->trouver<QAbstractButton>(QStringLiteral("lecture-avis-reessayer"));
    QVERIFY(reessayer);
    reessayer->click();
    // 2025 was not in the first list, so its chip proves that the new reply was displayed and not
    // just that the notice went away.
    QTRY_VERIFY(banc->trouver(QStringLiteral("exercice-2025")));
    QVERIFY(!banc->trouver(QStringLiteral("exercices-lecture-erreur")));
}

void TestEcranCloture::relectureDesEtatsEnEchec_data()
{
    // Notes and totals are two separate requests, so each row makes one of them fail alone; either
    // failure must be reported.
    QTest::addColumn<QString>("chemin");
    QTest::addRow("notes") << "/api/dossiers/3/exercices/24/notes";
    QTest::addRow("totaux") << "/api/dossiers/3/exercices/24/totaux";
}

void TestEcranCloture::relectureDesEtatsEnEchec()
{
    QFETCH(QString, chemin);
    auto banc = bancExercice2024(false);
    QVERIFY(banc->pret());
    EcranClotureEtats *ecran = montrerCloture(*banc);
    QTRY_VERIFY(!ecran->findChildren<CarteChiffre *>().isEmpty());

    // Après une première lecture, la relecture échoue : l'erreur et « Réessayer » au-dessus des
    // chiffres gardés, jamais les anciens chiffres comme s'ils étaient à jour.
    banc->serveur.repondre("GET", chemin, Reponse::erreur(500, QStringLiteral("Panne.")));
    // Asks for the statements of the year to be read again; the chosen path now fails while the
    // other still answers.
    rafraichirEtatsExercice(*banc->conteneur);
    QTRY_VERIFY(banc->visible(QStringLiteral("etats-lecture-erreur")));
    // The view with the figures already read must still exist beside the error.
    QVERIFY(ecran->vueEtats());
    QVERIFY(banc->visible(QStringLiteral("barre-exercices")));

    // Puts good replies back before the retry, otherwise the same error would return.
    servirExercices(*banc, Json::array({exerciceJson(24, 2024, false)}));
    banc->trouver<QAbstractButton>(QStringLiteral("lecture-avis-reessayer"))->click();
    QTRY_VERIFY(!banc->trouver(QStringLiteral("etats-lecture-erreur")));
}

void TestEcranCloture::ouvertureEnEchec_data()
{
    QTest::addColumn<bool>("ouvertureRefusee");
    QTest::addRow("ouverture refusée") << true;
    QTest::addRow("calcul refusé") << false;
}

void TestEcranCloture::ouvertureEnEchec()
{
    QFETCH(bool, ouvertureRefusee);
    // 2024 is closed, so the screen offers to open 2025.
    auto banc = bancExercice2024(true);
    QVERIFY(banc->pret());
    const QString ouverture = QStringLiteral("/api/dossiers/3/exercices");
    const QString calcul = QStringLiteral("/api/dossiers/3/exercices/calcul");
    // Either the opening is refused, or it succeeds and the calculation that follows fails. The
    // two cases must not leave the same state behind.
    banc->serveur.repondre("POST", ouverture,
                           ouvertureRefusee ? Reponse::erreur(422, QStringLiteral("L’exercice 2025 est déjà ouvert."))
                                            : Reponse::json(Json{{"data", exerciceJson(25, 2025, false)}}, 201));
    // Set in both rows, but in the refused one this path must never be reached.
    banc->serveur.repondre("POST", calcul, Reponse::erreur(500, QStringLiteral("Panne.")));
    EcranClotureEtats *ecran = montrerCloture(*banc);
    QAbstractButton *suivant = nullptr;
    QTRY_VERIFY((suivant = banc->trouver<QAbstractButton>(QStringLiteral("ouvrir-exercice-suivant"))));
    // The GET that lists the years and the POST that opens one share a path; this counts only the
    // reads.
    const qsizetype lectures = banc->lectures(ouverture).size();
    if (!ouvertureRefusee)
        servirExercices(*banc, Json::array({exerciceJson(24, 2024, true), exerciceJson(25, 2025, false)}));
    suivant->click();
    // The error goes to the message bar, not to a dialog.
    QTRY_VERIFY(BarreMessages::de(ecran)->erreurCourante());
    if (ouvertureRefusee) {
        QCOMPARE(BarreMessages::de(ecran)->texteCourant(), "L’exercice 2025 est déjà ouvert.");
        // Rien n'est calculé pour un exercice qui ne s'est pas ouvert.
        QVERIFY(banc->envois(calcul).isEmpty());
        // No choice was made before, and a refused opening makes none.
        QCOMPARE(banc->conteneur->lire(exerciceChoisiProvider), std::nullopt);
        return;
    }
    // The text sent with a 500 is replaced by a general message, whereas the 422 above was shown
    // in the server's own words.
    QCOMPARE(BarreMessages::de(ecran)->texteCourant(),
             "Le serveur a rencontré une erreur (500). Réessayez ; si cela continue, prévenez votre administrateur.");
    // Ce qui est fait reste fait : l'exercice ouvert est relu, listé et montré.
    QCOMPARE(banc->envois(calcul).size(), 1);
    QTRY_VERIFY(banc->lectures(ouverture).size() > lectures);
    // The opened year is selected even though its calculation failed.
    QTRY_COMPARE(ecran->exerciceMontre() ? ecran->exerciceMontre()->id : 0, 25);
}

void TestEcranCloture::recalculEnEchec_data()
{
    QTest::addColumn<bool>("simulationRefusee");
    QTest::addRow("simulation refusée") << true;
    QTest::addRow("calcul refusé") << false;
}

void TestEcranCloture::recalculEnEchec()
{
    QFETCH(bool, simulationRefusee);
    auto banc = bancExercice2024(false);
    QVERIFY(banc->pret());
    const QString calcul = QStringLiteral("/api/dossiers/3/exercices/calcul");
    const Reponse refus = Reponse::erreur(422, QStringLiteral("Le calcul est déjà en cours."));
    // If the simulation is refused, only the first reply is used. Otherwise the first one opens
    // the dialog and the second refuses the real calculation.
    banc->serveur.repondreSuite("POST", calcul, {simulationRefusee ? refus : Reponse::json(reponseRecalcul(1)), refus});
    EcranClotureEtats *ecran = montrerCloture(*banc);
    QTRY_VERIFY(!ecran->findChildren<CarteChiffre *>().isEmpty());
    banc->trouver<QAbstractButton>(QStringLiteral("recalculer-dotations"))->click();
    // The real calculation is sent only after the simulation has been confirmed, so the second row
    // has one more step.
    if (!simulationRefusee) {
        DialogueSimulationRecalcul *simulation = nullptr;
        QTRY_VERIFY((simulation = dialogueOuvert<DialogueSimulationRecalcul>(ecran)));
        simulation->boutonAction()->click();
    }
    QTRY_COMPARE(BarreMessages::de(ecran)->texteCourant(), "Le calcul est déjà en cours.");
    QVERIFY(BarreMessages::de(ecran)->erreurCourante());
    // One request when the simulation is refused, two when the refusal comes at the real
    // calculation.
    QCOMPARE(banc->envois(calcul).size(), simulationRefusee ? 1 : 2);
    // Ni dialogue de résultat ni bouton bloqué.
    QTRY_VERIFY(!HoteDialogues::dessus(ecran));
    QVERIFY(!ecran->enCours());
    // The button must work again after the failure, so that the user can retry.
    QTRY_VERIFY(banc->trouver<QAbstractButton>(QStringLiteral("recalculer-dotations"))->isEnabled());
}

void TestEcranCloture::ecranQuittePendantLOuverture()
{
    auto banc = bancExercice2024(true);
    QVERIFY(banc->pret());
    const QString ouverture = QStringLiteral("/api/dossiers/3/exercices");
    const QString calcul = QStringLiteral("/api/dossiers/3/exercices/calcul");
    // The reply is held back until relacher() is called, which leaves time to destroy the screen
    // while the request is under way.
    banc->serveur.repondre("POST", ouverture,
                           Reponse::json(Json{{"data", exerciceJson(25, 2025, false)}}, 201).retenir());
    banc->serveur.repondre("POST", calcul, Reponse::json(reponseRecalcul(0)));
    // The content of the dashboard does not matter here, only how often it is read, so an error
    // will do as a reply.
    banc->serveur.repondre("GET", QStringLiteral("/api/dossiers/3/tableau-de-bord"),
                           Reponse::erreur(500, QStringLiteral("Panne.")));
    // Le tableau de bord lu d'avance : l'ouverture doit le relire.
    const auto garde = banc->conteneur->ecouter(tableauDeBordProvider, [](const auto &) {});
    EcranClotureEtats *ecran = montrerCloture(*banc);
    QAbstractButton *suivant = nullptr;
    QTRY_VERIFY((suivant = banc->trouver<QAbstractButton>(QStringLiteral("ouvrir-exercice-suivant"))));
    // The first read of the dashboard must be over before the opening, so that the second one can
    // only come from it.
    QTRY_COMPARE(banc->lectures(QStringLiteral("/api/dossiers/3/tableau-de-bord")).size(), 1);
    suivant->click();
    // Waits until the server has received the POST and is holding its reply; deleting the screen
    // earlier could stop the request from ever leaving.
    QTRY_COMPARE(banc->serveur.nombreRetenues(), 1);
    const qsizetype lectures = banc->lectures(ouverture).size();

    // L'écran part pendant l'ouverture : le calcul et les relectures ont lieu quand même (les
    // exercices, que l'écran ne regarde plus, sont relus par ceux qui les regardent encore).
    delete ecran;
    const auto exercices = banc->conteneur->ecouter(exercicesProvider, [](const auto &) {});
    // Exactly one reply was held, the one to the opening.
    QCOMPARE(banc->serveur.relacher(), 1);
    QTRY_COMPARE(banc->envois(calcul).size(), 1);
    QTRY_VERIFY(banc->lectures(ouverture).size() > lectures);
    banc->conteneur->retirerEcoute(exercicesProvider, exercices);
    // The first read came from the listener set up above, the second from the opening.
    QTRY_COMPARE(banc->lectures(QStringLiteral("/api/dossiers/3/tableau-de-bord")).size(), 2);
    // The new year is chosen in the container even though no screen is left to show it.
    QCOMPARE(banc->conteneur->lire(exerciceChoisiProvider), std::optional<qint64>(25));
    banc->conteneur->retirerEcoute(tableauDeBordProvider, garde);
}

void TestEcranCloture::ecranQuittePendantLeRecalcul()
{
    auto banc = bancExercice2024(false);
    QVERIFY(banc->pret());
    const QString calcul = QStringLiteral("/api/dossiers/3/exercices/calcul");
    // The simulation is answered at once so that its dialog can be confirmed; only the reply to
    // the real calculation is held back.
    banc->serveur.repondreSuite("POST", calcul,
                                {Reponse::json(reponseRecalcul(1)), Reponse::json(reponseRecalcul(1)).retenir()});
    EcranClotureEtats *ecran = montrerCloture(*banc);
    QTRY_VERIFY(!ecran->findChildren<CarteChiffre *>().isEmpty());
    banc->trouver<QAbstractButton>(QStringLiteral("recalculer-dotations"))->click();
    DialogueSimulationRecalcul *simulation = nullptr;
    QTRY_VERIFY((simulation = dialogueOuvert<DialogueSimulationRecalcul>(ecran)));
    simulation->boutonAction()->click();
    // From here the real calculation is under way and its reply is waiting on the server.
    QTRY_COMPARE(banc->serveur.nombreRetenues(), 1);
    // This listener takes the part of another view interested in the asset statistics, independent
    // of the screen about to go.
    const auto statistiques = banc->conteneur->ecouter(statistiquesBiensProvider, [](const auto &) {});
    banc->conteneur->traiterEnAttente();
    // The listener's own first read must be finished before counting, or it would be mistaken for
    // the reread expected after the calculation.
    QTRY_VERIFY(!banc->conteneur->lire(statistiquesBiensProvider).enChargement());
    const qsizetype lectures = banc->lectures(QStringLiteral("/api/dossiers/3/biens/statistiques")).size();

    // Destroys the screen while the calculation is still waiting for its reply.
    delete ecran;
    QCOMPARE(banc->serveur.relacher(), 1);
    // Les dotations ont changé : les chiffres du registre se relisent sans l'écran.
    QTRY_VERIFY(banc->lectures(QStringLiteral("/api/dossiers/3/biens/statistiques")).size() > lectures);
    banc->conteneur->retirerEcoute(statistiquesBiensProvider, statistiques);
}

void TestEcranCloture::clotureDontLaReponseSePerdRelitLesExercices()
{
    auto banc = bancExercice2024(false);
    QVERIFY(banc->pret());
    // The connection is cut instead of a reply being given: unlike a 422, this does not tell the
    // client whether the year was closed.
    banc->serveur.repondre("POST", QStringLiteral("/api/dossiers/3/exercices/24/cloture"),
                           Reponse::coupure().apres(100));
    EcranClotureEtats *ecran = montrerCloture(*banc);
    QTRY_VERIFY(!ecran->findChildren<CarteChiffre *>().isEmpty());
    // The count taken here must grow even though the closing ends in an error. After a plain
    // refusal, on the contrary, nothing is read again.
    const qsizetype lectures = banc->lectures(QStringLiteral("/api/dossiers/3/exercices")).size();
    banc->trouver<QAbstractButton>(QStringLiteral("cloturer-exercice"))->click();
    DialogueClotureExercice *dialogue = nullptr;
    QTRY_VERIFY((dialogue = dialogueOuvert<DialogueClotureExercice>(ecran)));
    // Le serveur a peut-être clos l'exercice : les exercices se relisent pour le dire.
    servirExercices(*banc, Json::array({exerciceJson(24, 2024, true)}));
    dialogue->boutonAction()->click();
    // The dialog stays open with the error and stops being busy, while the list of years is read
    // behind it.
    QTRY_VERIFY(dialogue->erreur().has_value());
    QVERIFY(!dialogue->enCours());
    QTRY_VERIFY(banc->lectures(QStringLiteral("/api/dossiers/3/exercices")).size() > lectures);
}

void TestEcranCloture::captures_data()
{
    // The factor is the display scale: the same pictures are taken at normal size and enlarged to
    // 1.3.
    QTest::addColumn<double>("facteur");
    QTest::addRow("normal") << 1.0;
    QTest::addRow("très grande") << 1.3;
}

void TestEcranCloture::captures()
{
    QFETCH(double, facteur);
    // Declared before the bench so that the scale is already in place when the screen is built,
    // and lasts as long as the bench does.
    const AffichageProvisoire affichage(facteur);
    auto banc = bancCloture(tousLesDroits, true);
    QVERIFY(banc->pret());
    // A fixed window size keeps the pictures comparable from one run to the next.
    banc->fenetre.resize(1280, 800);
    servirExercices(*banc, Json::array({exerciceJson(24, 2024, false)}));
    EcranClotureEtats *ecran = montrerCloture(*banc);
    QTRY_VERIFY(!ecran->findChildren<CarteChiffre *>().isEmpty());
    // Gives the enlarged pictures their own names, so that the second row does not reuse those of
    // the first.
    const QString suffixe = facteur > 1 ? QStringLiteral("-tres-grande") : QString();
    // The screen has already read everything once; only the notes fail now, so the first picture
    // shows the error above the figures that were kept.
    banc->serveur.repondre("GET", QStringLiteral("/api/dossiers/3/exercices/24/notes"),
                           Reponse::erreur(500, QStringLiteral("Panne.")));
    rafraichirEtatsExercice(*banc->conteneur);
    QTRY_VERIFY(banc->visible(QStringLiteral("etats-lecture-erreur")));
    banc->capturerDeuxPalettes(QStringLiteral("cloture-etats-relecture-en-echec") + suffixe);

    banc->serveur.repondre("GET", QStringLiteral("/api/dossiers/3/exercices"),
                           Reponse::erreur(500, QStringLiteral("Panne.")));
    // The list of years now fails as well. The notes are invalidated too, and their reply is still
    // the error set above.
    banc->conteneur->invalider(exercicesProvider);
    banc->conteneur->invalider(notesAnnexesProvider);
    QTRY_VERIFY(banc->visible(QStringLiteral("exercices-lecture-erreur")));
    banc->capturerDeuxPalettes(QStringLiteral("cloture-exercices-relecture-en-echec") + suffixe);
    // The bench and its window go while the provisional scale is still in force.
    banc.reset();
}

// These tests show real widgets, so they need the full graphical application that this macro
// creates.
QTEST_MAIN(TestEcranCloture)
#include "tst_ecran_cloture.moc"
