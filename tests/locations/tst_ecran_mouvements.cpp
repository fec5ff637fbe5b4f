// L'écran des mouvements contre le serveur factice : bouton « Nouveau bon » selon les droits,
// nombre de bons et explication des étapes, bons terminés, historique (période calculée sur
// l'horloge du client, recherche différée, pied, textes vides, lignes), captures.

#include "banc_mouvements.h"
#include "locations/bon_carte.h"
#include "locations/bons_provider.h"
#include "locations/ecran_mouvements.h"
#include "locations/historique_mouvements.h"
#include "locations/mouvements_historique.h"
#include "locations/mouvements_ligne.h"
#include "shell/routes.h"
#include "socle/ui/hote_dialogues.h"
#include "socle/ui/routeur.h"
#include "support/affichage_provisoire.h"
#include "ui/bouton_teinte.h"
#include "ui/liste_enregistrements.h"
#include "ui/pastille.h"
#include "ui/puce_choix.h"
#include "ui/saisie_iconee.h"
#include "ui/texte_peint.h"
#include "ui/theme.h"
#include "ui/vue_lecture.h"

#include <QHelpEvent>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QToolTip>

#include <QAbstractButton>

using namespace banc_mouvements;
using namespace std::chrono_literals;

// Drives the real movements screen against the fake server held by a bench, with a client clock
// that the tests move by hand. Tests open the screen through ouvrir(), except
// capturesEtroitGrandTexte(), which needs its own window size. They then act on widgets or
// providers and check what is shown and which requests the server logged. Answers must be set
// before the read that uses them, and reads finish in the event loop, hence the QTRY_ macros
// around anything that depends on one.
class TestEcranMouvements : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls the slot of this name after each test function and each data row, failed ones
    // included. Dropping the bench here means no row inherits the widgets, canned answers or
    // request log of the row before.
    void cleanup() { banc_.reset(); }

    void boutonNouveauBon_data();
    void boutonNouveauBon();
    void bonsEnCours();
    void aucunBonEnCours();
    void bonsTermines();
    void periode_data();
    void periode();
    void rechercheDifferee();
    void pied_data();
    void pied();
    void historiqueVide_data();
    void historiqueVide();
    void lignes();
    void relectureEchoueeHistorique_data();
    void relectureEchoueeHistorique();
    void relectureEchoueeBons_data();
    void relectureEchoueeBons();
    void bonsMisAJourSurPlace_data();
    void bonsMisAJourSurPlace();
    void pageGardeSaPlace_data();
    void pageGardeSaPlace();
    void captures();
    void longuesDesignations_data();
    void longuesDesignations();
    void capturesEtroitGrandTexte();

private:
    // Defaults suit a test that looks at one part only: no finished bons, one transfer in the
    // history, and a user who may see and modify. Returns null when the bench is not ready or the
    // bons stay in loading, so callers check the pointer before using it.
    EcranMouvements *ouvrir(const Json &enCours, const Json &termines = Json::array(),
                            const Json &mouvements = pageMouvementsJson(Json::array({mouvementJson(1, "transfert")})),
                            QStringList permissions = {QStringLiteral("biens.voir"), QStringLiteral("biens.modifier")});
    // Reads the server log as it stands at the call, so the count starts again after
    // effacerJournal(). Tests poll it to learn that a new history read has left the client.
    QList<RequeteRecue> historique() const { return banc_->lectures(cheminMouvements); }

    // Null between tests. Widgets and providers reached through it must not be used once it has
    // been reset or replaced.
    std::unique_ptr<BancEcran> banc_;
};

EcranMouvements *TestEcranMouvements::ouvrir(const Json &enCours, const Json &termines, const Json &mouvements,
                                             QStringList permissions)
{
    // If a bench already exists, as on the second call in captures(), the new one is built first
    // and the assignment then destroys the old one. Pointers taken from the first bench are not to
    // be used after that.
    banc_ = std::make_unique<BancEcran>(optionsAvec(std::move(permissions)));
    if (!banc_->pret())
        return nullptr;
    // The answers go in before the screen exists, because showing it starts the reads.
    repondreLectures(banc_->serveur, enCours, termines, mouvements);
    auto *ecran = banc_->montrer(new EcranMouvements(*banc_->conteneur));
    // Waits at most five seconds, and for the bons only. The history is a separate read that may
    // still be running when this returns, so tests that need its rows wait for them on their own.
    // Leaving the loading state is enough here, whatever state follows. Failure is told by a null
    // return because QVERIFY returns without a value and cannot be used in this function.
    if (!QTest::qWaitFor([&] { return ecran->lectureBons()->etat() != VueLecture::Etat::chargement; }, 5000))
        return nullptr;
    return ecran;
}

// Either the right to modify or the right to propose is enough to show the button; seeing alone is
// not.
void TestEcranMouvements::boutonNouveauBon_data()
{
    QTest::addColumn<QStringList>("permissions");
    QTest::addColumn<bool>("visible");
    QTest::addRow("modifier") << QStringList{"biens.voir", "biens.modifier"} << true;
    QTest::addRow("proposer") << QStringList{"biens.voir", "biens.proposer"} << true;
    QTest::addRow("lecture seule") << QStringList{"biens.voir"} << false;
}

void TestEcranMouvements::boutonNouveauBon()
{
    QFETCH(QStringList, permissions);
    EcranMouvements *ecran =
        ouvrir(Json::array({bonJson(1, "soumis")}), Json::array(), pageMouvementsJson(Json::array()), permissions);
    QVERIFY(ecran);
    // isVisibleTo() asks whether the button would show if the screen did, so the result depends on
    // the button's own state and not on whether the window is already on display.
    QTEST(ecran->boutonNouveauBon()->isVisibleTo(ecran), "visible");
    // Sans le droit de demander, les bons se lisent et s'ouvrent quand même.
    auto *carte = banc_->trouver<CarteBon>(QStringLiteral("carte-bon-1"));
    QVERIFY(carte);
    QTest::mouseClick(carte, Qt::LeftButton);
    QTRY_VERIFY(banc_->visible(QStringLiteral("detail-bon")));
}

void TestEcranMouvements::bonsEnCours()
{
    // Bon 1 carries both flags at once, to settle which label wins; bon 2 carries none, so its
    // label can only come from its status.
    EcranMouvements *ecran =
        ouvrir(Json::array({bonJson(1, "soumis", {.approuver = true, .executer = true}), bonJson(2, "approuve")}));
    QVERIFY(ecran);
    QTRY_VERIFY(banc_->trouver<Pastille>(QStringLiteral("bons-en-cours-nombre")));
    QCOMPARE(banc_->trouver<Pastille>(QStringLiteral("bons-en-cours-nombre"))->texte(), QStringLiteral("2"));
    // The explanation of the steps belongs to the empty list. With two bons it must not exist in
    // the tree at all, not merely be hidden.
    QVERIFY(!banc_->trouver(QStringLiteral("aide-etapes-bon")));
    // Approuver passe avant la réception ; sans drapeau, le statut.
    QCOMPARE(banc_->trouver<CarteBon>(QStringLiteral("carte-bon-1"))->pastille()->texte(),
             QStringLiteral("À vous d’approuver"));
    QCOMPARE(banc_->trouver<CarteBon>(QStringLiteral("carte-bon-2"))->pastille()->texte(),
             QStringLiteral("Approuvé, à exécuter"));
}

void TestEcranMouvements::aucunBonEnCours()
{
    // The mirror of bonsEnCours(): with an empty list the explanation appears and the count pill
    // is absent, rather than showing 0.
    EcranMouvements *ecran = ouvrir(Json::array());
    QVERIFY(ecran);
    QTRY_VERIFY(banc_->visible(QStringLiteral("aide-etapes-bon")));
    QVERIFY(!banc_->trouver(QStringLiteral("bons-en-cours-nombre")));
    QCOMPARE(banc_->trouver<TextePeint>(QStringLiteral("aide-etapes-texte"))->texte(),
             QStringLiteral("Aucun bon en attente. Un bon passe par quatre étapes :"));
}

void TestEcranMouvements::bonsTermines()
{
    EcranMouvements *ecran = ouvrir(Json::array({bonJson(1, "soumis")}));
    QVERIFY(ecran);
    // The history must have been there before the click, otherwise its absence at the end of the
    // test would prove nothing.
    QTRY_VERIFY(banc_->trouver(QStringLiteral("historique-mouvements")));
    QTest::mouseClick(banc_->trouver<PuceChoix>(QStringLiteral("puce-bons-termines")), Qt::LeftButton);
    QTRY_VERIFY(banc_->visible(QStringLiteral("bons-termines-vide")));
    QCOMPARE(banc_->trouver<TextePeint>(QStringLiteral("bons-termines-vide"))->texte(),
             QStringLiteral("Aucun bon terminé pour l’instant."));
    const QList<RequeteRecue> lectures = banc_->lectures(cheminBons);
    // The log also holds the read of the bons in progress made at opening, on the same path. The
    // test therefore looks for one request with the finished status instead of checking the first
    // or the last.
    QVERIFY(std::any_of(lectures.cbegin(), lectures.cend(), [](const RequeteRecue &r) {
        return r.parametre(QStringLiteral("statut")) == QStringLiteral("termines");
    }));
    QVERIFY(banc_->trouver<PuceChoix>(QStringLiteral("puce-bons-termines"))->choisie());
    // Both ways of leaving the history out are accepted: the widget destroyed, or kept but hidden.
    QVERIFY(!banc_->trouver(QStringLiteral("historique-mouvements")) ||
            !banc_->visible(QStringLiteral("historique-mouvements")));
}

// Both bounds are inclusive. For 30 days ending on 5 March 2026, 4 to 28 February gives 25 days
// and 1 to 5 March gives 5 more, hence a start on 4 February.
void TestEcranMouvements::periode_data()
{
    QTest::addColumn<QString>("periode");
    QTest::addColumn<QString>("du");
    QTest::addColumn<QString>("au");
    // L'horloge du client dit le 5 mars 2026, quelle que soit l'heure de la machine.
    QTest::addRow("30 derniers jours") << QStringLiteral("30j") << QStringLiteral("2026-02-04")
                                       << QStringLiteral("2026-03-05");
    // The whole calendar year before the client's date: 2026 on the clock gives 1 January to 31
    // December 2025, not the twelve months just past.
    QTest::addRow("l’an dernier") << QStringLiteral("annee_prec") << QStringLiteral("2025-01-01")
                                  << QStringLiteral("2025-12-31");
    // Runs from the first of the month to the client's today, so it stops on the 5th and not on
    // the 31st.
    QTest::addRow("ce mois-ci") << QStringLiteral("mois") << QStringLiteral("2026-03-01")
                                << QStringLiteral("2026-03-05");
}

void TestEcranMouvements::periode()
{
    QFETCH(QString, periode);
    EcranMouvements *ecran = ouvrir(Json::array());
    QVERIFY(ecran);
    // The clock is set before the filter changes, since the bounds come from the date at that
    // time. Clearing the log next lets the size of 1 below stand for the read caused by the
    // filter.
    banc_->horloge->fixer(QDateTime(QDate(2026, 3, 5), QTime(10, 0)));
    banc_->serveur.effacerJournal();
    NotificateurFiltreMouvements &filtre = banc_->conteneur->notificateur(filtreMouvementsProvider);
    // The state is copied, changed and handed back whole, which leaves the other filter fields as
    // they were. The same copy serves again below, with its period removed.
    FiltreMouvements f = filtre.etat();
    f.periode = periode;
    filtre.changerFiltreMouvements(f);
    QTRY_COMPARE(historique().size(), 1);
    QTEST(parametreOuVide(historique().first(), QStringLiteral("du")), "du");
    QTEST(parametreOuVide(historique().first(), QStringLiteral("au")), "au");

    // Sans période : ni l'une ni l'autre borne.
    f.periode.reset();
    filtre.changerFiltreMouvements(f);
    // The second read is awaited before last() is looked at; otherwise the request with the period
    // would still be the last one in the log.
    QTRY_COMPARE(historique().size(), 2);
    QCOMPARE(parametreOuVide(historique().last(), QStringLiteral("du")), QStringLiteral("∅"));
    QCOMPARE(parametreOuVide(historique().last(), QStringLiteral("au")), QStringLiteral("∅"));
}

void TestEcranMouvements::rechercheDifferee()
{
    EcranMouvements *ecran = ouvrir(Json::array());
    QVERIFY(ecran);
    QTRY_COMPARE(historique().size(), 1);
    // Leaves page 1 on purpose. Without this step, the page=1 checked after the search would hold
    // even if the search forgot to go back to the first page.
    banc_->conteneur->notificateur(numeroPageMouvementsProvider).allerALaPage(3);
    QTRY_COMPARE(historique().size(), 2);
    banc_->serveur.effacerJournal();
    auto *saisie = banc_->trouver<SaisieIconee>(QStringLiteral("mouvements-recherche"));
    QVERIFY(saisie);
    // The spaces at both ends check that the text is trimmed before it is sent. Typing does not
    // move the test clock, so the delay counts from one single instant for all the keys.
    QTest::keyClicks(saisie, QStringLiteral("  PDP-1 "));
    // 299 ms then 1 ms frames the delay exactly: nothing may leave before 300 ms, and the read
    // must leave at 300. Events are processed in between so that a read sent too early would have
    // its chance to reach the log.
    banc_->horloge->avancer(299ms);
    QCoreApplication::processEvents();
    QCOMPARE(historique().size(), 0);
    banc_->horloge->avancer(1ms);
    QTRY_COMPARE(historique().size(), 1);
    QCOMPARE(parametreOuVide(historique().first(), QStringLiteral("q")), QStringLiteral("PDP-1"));
    QCOMPARE(parametreOuVide(historique().first(), QStringLiteral("page")), QStringLiteral("1"));

    // La croix efface tout de suite, sans attendre 300 ms.
    auto *effacer = banc_->trouver<QAbstractButton>(QStringLiteral("mouvements-effacer-recherche"));
    // The cross shows only while there is text to erase; the last line of the test checks that it
    // goes away again.
    QVERIFY(effacer && effacer->isVisible());
    QTest::mouseClick(effacer, Qt::LeftButton);
    // The clock is not advanced after the click, so this second read can only come from an
    // immediate search.
    QTRY_COMPARE(historique().size(), 2);
    QCOMPARE(parametreOuVide(historique().last(), QStringLiteral("q")), QStringLiteral("∅"));
    QVERIFY(!effacer->isVisible());
}

// The arrows depend on the number of the last page and not on the number of rows: 37 movements on
// a single page show none. The singular is used for exactly one movement.
void TestEcranMouvements::pied_data()
{
    QTest::addColumn<int>("lignes");
    QTest::addColumn<qint64>("derniere");
    QTest::addColumn<qint64>("total");
    QTest::addColumn<QString>("texte");
    QTest::addColumn<bool>("fleches");
    QTest::addRow("un mouvement") << 1 << qint64(1) << qint64(1) << QStringLiteral("1 mouvement") << false;
    QTest::addRow("une page de 37") << 37 << qint64(1) << qint64(37) << QStringLiteral("37 mouvements") << false;
    // Three rows are sent while the total says 95, so the text has to come from the totals given
    // by the server. A count of the rows received would give 3.
    QTest::addRow("plusieurs pages") << 3 << qint64(4) << qint64(95) << QStringLiteral("Page 1 sur 4 · 95 mouvements")
                                     << true;
}

void TestEcranMouvements::pied()
{
    QFETCH(int, lignes);
    QFETCH(qint64, derniere);
    QFETCH(qint64, total);
    Json data = Json::array();
    for (int i = 0; i < lignes; ++i)
        data.push_back(mouvementJson(i + 1, "transfert"));
    EcranMouvements *ecran = ouvrir(Json::array(), Json::array(), pageMouvementsJson(data, 1, derniere, total));
    QVERIFY(ecran);
    QTRY_VERIFY(banc_->visible(QStringLiteral("mouvements-pagination-texte")));
    QTEST(banc_->trouver<TextePeint>(QStringLiteral("mouvements-pagination-texte"))->texte(), "texte");
    QTEST(banc_->visible(QStringLiteral("mouvements-page-suivante")), "fleches");
    // On page 1 of several, the previous arrow is shown but disabled, and the next one asks the
    // server for page 2. With a single page there is nothing to click, so this part is left out.
    if (derniere > 1) {
        QVERIFY(!banc_->trouver<QAbstractButton>(QStringLiteral("mouvements-page-precedente"))->isEnabled());
        banc_->serveur.effacerJournal();
        QTest::mouseClick(banc_->trouver<QAbstractButton>(QStringLiteral("mouvements-page-suivante")), Qt::LeftButton);
        QTRY_COMPARE(historique().size(), 1);
        QCOMPARE(parametreOuVide(historique().first(), QStringLiteral("page")), QStringLiteral("2"));
    }
}

// The same empty answer gets two wordings: one when nothing has been recorded, the other when a
// filter may be hiding movements.
void TestEcranMouvements::historiqueVide_data()
{
    QTest::addColumn<bool>("filtre");
    QTest::addColumn<QString>("texte");
    QTest::addRow("sans filtre") << false << QStringLiteral("Aucun mouvement pour l’instant.");
    QTest::addRow("avec filtre") << true << QStringLiteral("Aucun mouvement ne correspond à ces filtres.");
}

void TestEcranMouvements::historiqueVide()
{
    QFETCH(bool, filtre);
    EcranMouvements *ecran = ouvrir(Json::array(), Json::array(), pageMouvementsJson(Json::array()));
    QTRY_COMPARE(historique().size(), 1);
    QVERIFY(ecran);
    if (filtre) {
        NotificateurFiltreMouvements &n = banc_->conteneur->notificateur(filtreMouvementsProvider);
        FiltreMouvements f = n.etat();
        // One criterion is enough for the filter to count as active. The server still answers with
        // an empty list, so only the wording can change.
        f.type = TypeMouvement::sortie;
        n.changerFiltreMouvements(f);
        QTRY_COMPARE(historique().size(), 2);
    }
    // La réponse filtrée arrive après la demande : l'avis de la première lecture se voit encore.
    QFETCH(QString, texte);
    // The notice may be absent while a new read replaces it. Returning an empty string then lets
    // QTRY_COMPARE try again instead of following a null pointer.
    const auto avisVide = [this] {
        const TextePeint *avis = banc_->trouver<TextePeint>(QStringLiteral("mouvements-vide"));
        return avis ? avis->texte() : QString();
    };
    QTRY_COMPARE(avisVide(), texte);
    // With no rows there is no footer either, not even one saying zero.
    QVERIFY(!banc_->visible(QStringLiteral("mouvements-pagination")));
}

void TestEcranMouvements::lignes()
{
    // A movement can outlive its bien: the three fields of the bien come as null, and the row must
    // still be built, with a fallback title.
    Json supprime = mouvementJson(9, "sortie");
    supprime["bien"] = {{"id", nullptr}, {"numero", nullptr}, {"designation", nullptr}};
    EcranMouvements *ecran = ouvrir(Json::array(), Json::array(),
                                    pageMouvementsJson(Json::array({mouvementJson(1, "transfert", true), supprime})));
    QVERIFY(ecran);
    // This local hides the historique() method of the class, so the request log cannot be read
    // under that name in this test. Other tests below use the same local name.
    auto *historique = banc_->trouver<HistoriqueMouvements>(QStringLiteral("historique-mouvements"));
    QTRY_COMPARE(historique->modele()->rowCount(), 2);
    const LigneMouvement &bon = historique->modele()->enregistrement(0);
    const LigneMouvement &sans = historique->modele()->enregistrement(1);
    // The title joins the kind, the number and the designation; the detail gives the place left
    // and the place reached. Only the first movement was built with a bon, so it alone has a
    // source to show.
    QCOMPARE(bon.titre(), QStringLiteral("Transfert · PDP-000001  Ordinateur portable Dell"));
    QCOMPARE(bon.detail, QStringLiteral("Bureau 12  →  Secrétariat"));
    QCOMPARE(bon.source.value_or(QString()), QStringLiteral("Bon BT-2026-0001"));
    QVERIFY(bon.sourceBon);
    QCOMPARE(sans.titre(), QStringLiteral("Sortie · Bien supprimé"));
    QVERIFY(!sans.source);

    // Une ligne sans bien ne mène nulle part ; l'autre ouvre la fiche.
    ListeEnregistrements *liste = historique->liste();
    // An empty zone means the row has not been laid out yet, and its centre would not be a usable
    // point to click.
    QTRY_VERIFY(!liste->zoneLigne(sans.cle).isEmpty());
    const QString avant = banc_->conteneur->lire(routeurProvider)->location();
    // The row without a bien is clicked first, because the other click changes the route. Events
    // are processed before the comparison so that a wrong navigation would have time to show. The
    // clicks go to the viewport, which receives the mouse events of an item view.
    QTest::mouseClick(liste->tableau()->viewport(), Qt::LeftButton, {}, liste->zoneLigne(sans.cle).center());
    QCoreApplication::processEvents();
    QVERIFY(ecran->isVisible());
    QCOMPARE(banc_->conteneur->lire(routeurProvider)->location(), avant);
    QTest::mouseClick(liste->tableau()->viewport(), Qt::LeftButton, {}, liste->zoneLigne(bon.cle).center());
    QTRY_COMPARE(banc_->conteneur->lire(routeurProvider)->location(), QStringLiteral("/biens/1"));
}

namespace {

// Builds a page of n movements with consecutive ids from premier, alternating two kinds, and a
// total of derniere × n. For example pageDe(12, 1, 3) gives ids 1 to 12 and a total of 36, and
// pageDe(2, 2, 2, 7) gives ids 7 and 8.
Json pageDe(int n, qint64 page = 1, qint64 derniere = 1, qint64 premier = 1)
{
    Json data = Json::array();
    for (int i = 0; i < n; ++i)
        data.push_back(mouvementJson(premier + i, i % 2 ? "affectation" : "transfert"));
    return pageMouvementsJson(data, page, derniere, derniere * n);
}

// Finds the retry button by its label, among visible buttons only, since a hidden one may stay in
// the tree after a success. Null means none is offered, which the tests use both ways: expected
// after a failure, refused after a recovery. The view passed in must not be null.
QAbstractButton *boutonReessayer(QWidget *vue)
{
    const QList<QAbstractButton *> boutons = vue->findChildren<QAbstractButton *>();
    for (QAbstractButton *b : boutons)
        if (b->text() == QStringLiteral("Réessayer") && b->isVisible())
            return b;
    return nullptr;
}

} // namespace

// The second column says whether the old rows may stay on screen after the failure. It depends on
// whether they still answer the question being asked, not on the kind of error.
void TestEcranMouvements::relectureEchoueeHistorique_data()
{
    QTest::addColumn<QString>("changement");
    QTest::addColumn<bool>("contenuGarde");
    // Les lignes d'un autre filtre ou d'une autre page ne répondent pas à la nouvelle lecture.
    QTest::addRow("autre genre") << QStringLiteral("genre") << false;
    QTest::addRow("autre page") << QStringLiteral("page") << false;
    QTest::addRow("autre recherche") << QStringLiteral("recherche") << false;
    // Les mêmes paramètres relus : les lignes restent lisibles, l'échec se dit au-dessus.
    QTest::addRow("même page relue") << QStringLiteral("relecture") << true;
}

void TestEcranMouvements::relectureEchoueeHistorique()
{
    QFETCH(QString, changement);
    QFETCH(bool, contenuGarde);
    // Two pages are announced so that the next arrow exists for the case that changes page.
    EcranMouvements *ecran = ouvrir(Json::array(), Json::array(), pageDe(3, 1, 2));
    QVERIFY(ecran);
    auto *historique = banc_->trouver<HistoriqueMouvements>(QStringLiteral("historique-mouvements"));
    QTRY_COMPARE(historique->modele()->rowCount(), 3);
    QTRY_VERIFY(historique->liste()->isVisible());
    // The error is set only once the first rows are shown; it then applies to whichever read the
    // case below triggers.
    banc_->serveur.repondre("GET", cheminMouvements, Reponse::erreur(500, QStringLiteral("Serveur en panne.")));
    if (changement == QStringLiteral("genre")) {
        NotificateurFiltreMouvements &n = banc_->conteneur->notificateur(filtreMouvementsProvider);
        FiltreMouvements f = n.etat();
        f.type = TypeMouvement::sortie;
        n.changerFiltreMouvements(f);
    } else if (changement == QStringLiteral("page")) {
        QTest::mouseClick(banc_->trouver<QAbstractButton>(QStringLiteral("mouvements-page-suivante")), Qt::LeftButton);
    } else if (changement == QStringLiteral("recherche")) {
        QTest::keyClicks(historique->saisie(), QStringLiteral("PDP"));
        // The search leaves only after its 300 ms delay, so the clock has to be moved for the
        // failing read to happen at all.
        banc_->horloge->avancer(300ms);
    } else {
        // Invalidating reads again with the same filter and the same page, which is what sets this
        // case apart from the other three.
        banc_->conteneur->invalider(historiqueMouvementsProvider);
    }
    QTRY_VERIFY(historique->lecture()->enEchec());
    QWidget *reessayer = boutonReessayer(historique->lecture());
    QVERIFY(reessayer);
    QCOMPARE(historique->liste()->isVisible(), contenuGarde);
    // enEchec() is true in all four cases. relectureEchouee() is narrower: it tells a failure
    // shown above rows that were kept from a failure shown in their place.
    QCOMPARE(historique->lecture()->relectureEchouee(), contenuGarde);
    // La barre des filtres reste utilisable.
    QVERIFY(historique->saisie()->isEnabled() && historique->saisie()->isVisible());

    // Le serveur revient : « Réessayer » lit la page demandée.
    banc_->serveur.repondre("GET", cheminMouvements, Reponse::json(pageDe(2, 2, 2, 7)));
    banc_->serveur.effacerJournal();
    QTest::mouseClick(boutonReessayer(historique->lecture()), Qt::LeftButton);
    // The new answer has two rows where the first had three, so the count alone separates the
    // retried read from rows left over from before.
    QTRY_COMPARE(historique->modele()->rowCount(), 2);
    QTRY_VERIFY(!historique->lecture()->enEchec());
    QVERIFY(historique->liste()->isVisible());
    QVERIFY(!boutonReessayer(historique->lecture()));
    QVERIFY(historique->lecture()->etat() == VueLecture::Etat::contenu);
}

void TestEcranMouvements::relectureEchoueeBons_data()
{
    QTest::addColumn<bool>("termines");
    QTest::addRow("bons en cours") << false;
    QTest::addRow("bons terminés") << true;
}

void TestEcranMouvements::relectureEchoueeBons()
{
    QFETCH(bool, termines);
    // Both lists are filled at opening, so that the same test can follow either one. Bon 2 is
    // there to disappear at the retry.
    EcranMouvements *ecran =
        ouvrir(Json::array({bonJson(1, "soumis"), bonJson(2, "approuve")}), Json::array({bonJson(3, "execute")}));
    QVERIFY(ecran);
    if (termines) {
        QTest::mouseClick(banc_->trouver<PuceChoix>(QStringLiteral("puce-bons-termines")), Qt::LeftButton);
        QTRY_VERIFY(banc_->visible(QStringLiteral("carte-bon-3")));
    }
    // Checked in both cases: the bons in progress stay on screen when the finished ones are
    // opened.
    QTRY_VERIFY(banc_->visible(QStringLiteral("carte-bon-1")));
    // The two lists have separate reading views. The error and the retry button must show up in
    // the view of the list that was read again.
    auto *lecture =
        termines ? banc_->trouver<VueLecture>(QStringLiteral("bons-termines-lecture")) : ecran->lectureBons();
    banc_->serveur.repondre("GET", cheminBons, Reponse::erreur(503, QStringLiteral("Serveur indisponible.")));
    // Une actualisation qui échoue : l'erreur et « Réessayer » au-dessus des bons gardés.
    banc_->conteneur->invalider(bonsProvider(termines));
    QTRY_VERIFY(lecture->relectureEchouee());
    QVERIFY(boutonReessayer(lecture));
    QVERIFY(banc_->visible(termines ? QStringLiteral("carte-bon-3") : QStringLiteral("carte-bon-1")));
    // Le nombre des bons en cours ne se montre plus comme s'il était à jour.
    if (!termines)
        QVERIFY(!banc_->visible(QStringLiteral("bons-en-cours-nombre")));

    repondreLectures(banc_->serveur, Json::array({bonJson(1, "soumis")}), Json::array({bonJson(3, "execute")}),
                     pageDe(1));
    QTest::mouseClick(boutonReessayer(lecture), Qt::LeftButton);
    QTRY_VERIFY(!lecture->enEchec());
    QVERIFY(!boutonReessayer(lecture));
    if (!termines) {
        // Bon 2 is missing from the new answer: its card must leave the tree, and the count pill
        // comes back with 1 instead of 2.
        QTRY_VERIFY(!banc_->trouver(QStringLiteral("carte-bon-2")));
        QTRY_COMPARE(banc_->trouver<Pastille>(QStringLiteral("bons-en-cours-nombre"))->texte(), QStringLiteral("1"));
    }
}

void TestEcranMouvements::bonsMisAJourSurPlace_data()
{
    QTest::addColumn<bool>("termines");
    QTest::addRow("bons en cours") << false;
    QTest::addRow("bons terminés") << true;
}

// Une relecture qui change un bon, en ajoute un et en retire un autre : les cartes des bons
// restés sont les mêmes widgets, celle qui a le focus le garde, la page ne défile pas.
void TestEcranMouvements::bonsMisAJourSurPlace()
{
    // Twelve bons make the page tall enough to scroll. The same scenario runs on either list, the
    // other one being left empty.
    QFETCH(bool, termines);
    Json bons = Json::array();
    for (qint64 id = 1; id <= 12; ++id)
        bons.push_back(bonJson(id, termines ? "execute" : "soumis"));
    EcranMouvements *ecran = ouvrir(termines ? Json::array() : bons, termines ? bons : Json::array());
    QVERIFY(ecran);
    if (termines)
        QTest::mouseClick(banc_->trouver<PuceChoix>(QStringLiteral("puce-bons-termines")), Qt::LeftButton);
    QTRY_VERIFY(banc_->visible(QStringLiteral("carte-bon-12")));
    // A QPointer turns null when its widget is destroyed. Checking it after the new read therefore
    // shows that the card survived, which a plain pointer could not tell.
    QPointer<CarteBon> carte = banc_->trouver<CarteBon>(QStringLiteral("carte-bon-8"));
    QPointer<CarteBon> changee = banc_->trouver<CarteBon>(QStringLiteral("carte-bon-5"));
    QVERIFY(carte && changee);
    carte->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(carte->hasFocus());
    auto *defilement = banc_->trouver<QScrollArea>(QStringLiteral("mouvements-defilement"));
    QVERIFY(defilement);
    QTRY_VERIFY(defilement->verticalScrollBar()->maximum() > 100);
    // The maximum exceeds 100, so the chosen position is above 100 too and a jump back to the top
    // would be noticed. It is set after the focus, so any scrolling due to the focus change is
    // overwritten.
    const int position = qMin(200, defilement->verticalScrollBar()->maximum());
    defilement->verticalScrollBar()->setValue(position);

    Json relus = Json::array();
    // The new list drops bon 3, changes the status of bon 5 and adds bon 20 at the end: 12 − 1 +
    // 1, so 12 cards again. A right total is thus not enough, and the tests below look at identity
    // and order as well.
    for (qint64 id = 1; id <= 12; ++id) {
        if (id == 3)
            continue;
        relus.push_back(bonJson(id, id == 5 ? "approuve" : (termines ? "execute" : "soumis")));
    }
    relus.push_back(bonJson(20, termines ? "execute" : "soumis"));
    if (termines)
        relus[4] = bonJson(6, "refuse");
    repondreLectures(banc_->serveur, termines ? Json::array() : relus, termines ? relus : Json::array(), pageDe(1));
    banc_->conteneur->invalider(bonsProvider(termines));
    // The card of bon 20 marks the moment the new list has been applied; the checks after it can
    // then be made at once, without retrying.
    QTRY_VERIFY(banc_->trouver(QStringLiteral("carte-bon-20")));
    QVERIFY(!banc_->trouver(QStringLiteral("carte-bon-3")));
    QVERIFY(carte);
    QVERIFY(changee);
    // Same address under the same name: the card was updated and not rebuilt. Focus and scroll
    // position are kept for that reason.
    QCOMPARE(banc_->trouver<CarteBon>(QStringLiteral("carte-bon-8")), carte.data());
    QVERIFY(carte->hasFocus());
    QCOMPARE(defilement->verticalScrollBar()->value(), position);
    // Le bon changé montre son nouvel état.
    QCOMPARE(changee->pastille()->texte(), QStringLiteral("Approuvé, à exécuter"));
    if (termines)
        QCOMPARE(banc_->trouver<CarteBon>(QStringLiteral("carte-bon-6"))->pastille()->texte(),
                 QStringLiteral("Refusé"));
    // Les cartes suivent l'ordre rendu, le nouveau bon en dernier.
    auto *liste = banc_->trouver<ListeBons>(termines ? QStringLiteral("liste-bons-termines")
                                                     : QStringLiteral("liste-bons-en-cours"));
    QVERIFY(liste);
    QCOMPARE(liste->cartes().size(), 12);
    QCOMPARE(liste->cartes().constLast()->bon().id, 20);
    // La carte ajoutée n'a sa place qu'une fois la disposition passée, un tour plus tard sous charge.
    QTRY_VERIFY(liste->cartes().constFirst()->geometry().top() < carte->geometry().top());
    QTRY_VERIFY(carte->geometry().top() < liste->cartes().constLast()->geometry().top());
    // Un clic ouvre le bon tel qu'il a été relu.
    QTest::mouseClick(changee, Qt::LeftButton);
    QTRY_VERIFY(banc_->visible(QStringLiteral("detail-bon")));
}

void TestEcranMouvements::pageGardeSaPlace_data()
{
    QTest::addColumn<bool>("nouveauEnTete");
    QTest::addRow("même page relue") << false;
    // Après une décision, un mouvement de plus en tête : la ligne choisie reste la même.
    QTest::addRow("un mouvement de plus") << true;
}

void TestEcranMouvements::pageGardeSaPlace()
{
    QFETCH(bool, nouveauEnTete);
    EcranMouvements *ecran = ouvrir(Json::array({bonJson(1, "soumis")}), Json::array(), pageDe(12, 1, 3));
    QVERIFY(ecran);
    auto *historique = banc_->trouver<HistoriqueMouvements>(QStringLiteral("historique-mouvements"));
    // The keys are read from the model, so the first page must have arrived.
    QTRY_COMPARE(historique->modele()->rowCount(), 12);
    ListeEnregistrements *liste = historique->liste();
    QTRY_VERIFY(!liste->zoneLigne(historique->modele()->cleDe(5)).isEmpty());
    // La sixième ligne choisie au clavier, la page défilée jusqu'à elle.
    const qint64 choisie = historique->modele()->cleDe(5);
    // The choice is stored as a key and not as a row number, which lets it follow the movement
    // when rows are inserted above it.
    liste->definirCleCourante(choisie);
    auto *defilement = banc_->trouver<QScrollArea>(QStringLiteral("mouvements-defilement"));
    QVERIFY(defilement);
    QTRY_VERIFY(defilement->verticalScrollBar()->maximum() > 100);
    const int position = qMin(300, defilement->verticalScrollBar()->maximum());
    defilement->verticalScrollBar()->setValue(position);

    Json page = pageDe(12, 1, 3);
    // Movement 40 goes in front of 1 to 12 and the last one is dropped, as the server would push
    // it to the next page. The page keeps 12 rows, and the total goes from 36 to 37.
    if (nouveauEnTete) {
        Json data = Json::array({mouvementJson(40, "entree")});
        for (const Json &m : page["data"])
            data.push_back(m);
        data.erase(data.size() - 1);
        page = pageMouvementsJson(data, 1, 3, 37);
    }
    // The answer is held back so that the state during the read can be observed; it would
    // otherwise pass too quickly to be checked.
    banc_->serveur.repondre("GET", cheminMouvements, Reponse::json(page).retenir());
    // The spy starts after the first filling, so it counts only resets caused by the second read.
    QSignalSpy remises(historique->modele(), &QAbstractItemModel::modelReset);
    banc_->conteneur->invalider(historiqueMouvementsProvider);
    QTRY_COMPARE(banc_->serveur.nombreRetenues(), 1);
    // Pendant la relecture, les lignes restent, atténuées, à leur place.
    QVERIFY(historique->lecture()->attenue());
    QVERIFY(liste->isVisible());
    banc_->serveur.relacher();
    QTRY_VERIFY(!historique->lecture()->attenue());
    QCOMPARE(liste->cleCourante(), std::optional<qint64>(choisie));
    // Row numbers start at 0: the sixth row is 5, and becomes 6 once a movement is added above it.
    // The key and the scroll position stay as they were.
    QCOMPARE(historique->modele()->ligneDe(choisie), std::optional<int>(nouveauEnTete ? 6 : 5));
    QCOMPARE(defilement->verticalScrollBar()->value(), position);
    // La même page relue se met à jour sur place, sans remise à zéro du modèle.
    if (!nouveauEnTete)
        QCOMPARE(remises.size(), 0);
}

void TestEcranMouvements::capturesEtroitGrandTexte()
{
    // À 1280 × 800 et à la plus grande taille de texte.
    const AffichageProvisoire affichage(1.3);
    // The window size is a bench option that ouvrir() does not take, so this test builds its bench
    // itself, in the same order: bench, answers, then screen.
    OptionsBanc options = optionsAvec({QStringLiteral("biens.voir"), QStringLiteral("biens.modifier")});
    options.taille = QSize(1280, 800);
    banc_ = std::make_unique<BancEcran>(options);
    QVERIFY(banc_->pret());
    Json page = pageMouvementsJson(Json::array({mouvementJson(1, "transfert", true), mouvementJson(2, "entree"),
                                                mouvementJson(3, "affectation"), mouvementJson(4, "sortie")}),
                                   1, 4, 97);
    repondreLectures(
        banc_->serveur,
        Json::array({bonJson(1, "soumis", {.approuver = true}), bonJson(2, "approuve", {.executer = true}, true)}),
        Json::array(), page);
    banc_->montrer(new EcranMouvements(*banc_->conteneur));
    auto *historique = banc_->trouver<HistoriqueMouvements>(QStringLiteral("historique-mouvements"));
    QTRY_VERIFY(historique && historique->modele()->rowCount() == 4);
    QTRY_VERIFY(banc_->visible(QStringLiteral("carte-bon-2")));
    // Chaque ligne garde sa hauteur entière à ce facteur : deux lignes de texte et la pastille.
    QVERIFY(historique->liste()->tableau()->rowHeight(0) >= hauteurLigneMouvement());
    // Le champ de recherche garde ses 340 de large et grandit avec le texte, qui n'est pas rogné.
    QCOMPARE(historique->saisie()->width(), 340);
    QVERIFY(historique->saisie()->height() >= qMax(40, historique->saisie()->sizeHint().height()));
    banc_->capturerDeuxPalettes(QStringLiteral("mouvements-1280x800-grand-texte"));
}

void TestEcranMouvements::captures()
{
    // The screen with bons and history first, then the empty list with its explanation, which
    // needs a second bench.
    EcranMouvements *ecran = ouvrir(
        Json::array({bonJson(1, "soumis", {.approuver = true}), bonJson(2, "approuve", {.executer = true}, true)}),
        Json::array(),
        pageMouvementsJson(Json::array(
            {mouvementJson(1, "transfert", true), mouvementJson(2, "entree"), mouvementJson(3, "affectation")})));
    QVERIFY(ecran);
    QTRY_COMPARE(banc_->trouver<HistoriqueMouvements>(QStringLiteral("historique-mouvements"))->modele()->rowCount(),
                 3);
    banc_->capturerDeuxPalettes(QStringLiteral("mouvements-ecran"));
    ouvrir(Json::array());
    QTRY_VERIFY(banc_->visible(QStringLiteral("aide-etapes-bon")));
    banc_->capturerDeuxPalettes(QStringLiteral("mouvements-sans-bon"));
}

// Une désignation de 20 000 caractères : la ligne de l'historique et celle du bon gardent leur
// hauteur, coupées d'une ellipse, et l'infobulle donne le texte entier ; de même dans le détail.
void TestEcranMouvements::longuesDesignations_data()
{
    // The factor is the text size. Row heights are compared with values that depend on it, so both
    // rows run the same checks.
    QTest::addColumn<double>("facteur");
    QTest::addRow("texte normal") << 1.0;
    QTest::addRow("texte très grand") << 1.3;
}

void TestEcranMouvements::longuesDesignations()
{
    QFETCH(double, facteur);
    // Comes before the bench so that the widgets are built at this size. It must keep a name: an
    // unnamed temporary would be destroyed at the end of the line.
    const AffichageProvisoire affichage(facteur);
    QString longue;
    for (int i = 0; i < 2000; ++i)
        longue += QStringLiteral("Ordinateur ");
    // 2000 × 11 characters plus 3, so 22 003 in all. "Ordinateur fin" occurs only at the very end;
    // finding it in a tooltip proves that the text was not cut there.
    longue += QStringLiteral("fin");
    const std::string texte = longue.toStdString();
    Json bon = bonJson(1, "soumis", {.approuver = true});
    bon["biens"][0]["designation"] = texte;
    Json mouvement = mouvementJson(1, "transfert", true);
    mouvement["bien"]["designation"] = texte;
    EcranMouvements *ecran = ouvrir(Json::array({bon}), Json::array(), pageMouvementsJson(Json::array({mouvement})));
    QVERIFY(ecran);
    auto *historique = banc_->trouver<HistoriqueMouvements>(QStringLiteral("historique-mouvements"));
    QTRY_COMPARE(historique->modele()->rowCount(), 1);
    const qint64 cle = historique->modele()->cleDe(0);
    QTRY_VERIFY(!historique->liste()->zoneLigne(cle).isEmpty());
    const QRect zone = historique->liste()->zoneLigne(cle);
    QCOMPARE(zone.height(), hauteurLigneMouvement());
    QWidget *vue = historique->liste()->tableau()->viewport();
    // The help event is sent straight to the viewport, with the same point in local and global
    // coordinates. This asks for the tooltip without waiting for a real mouse to rest on the row.
    QHelpEvent aide(QEvent::ToolTip, zone.center(), vue->mapToGlobal(zone.center()));
    QCoreApplication::sendEvent(vue, &aide);
    QTRY_VERIFY(QToolTip::isVisible());
    QVERIFY(QToolTip::text().contains(QStringLiteral("Ordinateur fin")));
    QVERIFY(QToolTip::text().contains(QStringLiteral("Bureau 12")));
    // Hidden before going on, so that the tooltip does not linger over the next steps and the
    // captures.
    QToolTip::hideText();

    auto *carte = banc_->trouver<CarteBon>(QStringLiteral("carte-bon-1"));
    // The card has exactly its preferred height: the long text neither stretches nor squeezes it.
    QCOMPARE(carte->height(), carte->sizeHint().height());
    QVERIFY(carte->toolTip().contains(QStringLiteral("Ordinateur fin")));
    auto *defilement = banc_->trouver<QScrollArea>(QStringLiteral("mouvements-defilement"));
    // The content is no wider than the visible area, so the long designation does not push the
    // page sideways.
    QVERIFY(defilement->widget()->width() <= defilement->viewport()->width());
    // Gives "-100" and "-130", so that the two rows do not overwrite each other's captures.
    // Rounding matters because a factor such as 1.3 has no exact binary value.
    const QString suffixe = QStringLiteral("-") + QString::number(qRound(facteur * 100));
    banc_->capturerDeuxPalettes(QStringLiteral("mouvements-designation-longue") + suffixe);

    QTest::mouseClick(carte, Qt::LeftButton);
    QTRY_VERIFY(banc_->visible(QStringLiteral("bon-ligne-bien-1")));
    QWidget *ligne = banc_->trouver(QStringLiteral("bon-ligne-bien-1"));
    QCOMPARE(ligne->height(), ligne->sizeHint().height());
    QVERIFY(ligne->toolTip().contains(QStringLiteral("Ordinateur fin")));
    banc_->capturerDeuxPalettes(QStringLiteral("mouvements-designation-longue-detail") + suffixe);
    // Closes the detail dialog and waits until no dialog is left on the window, so the bench is
    // not torn down with one still open.
    HoteDialogues::dessus(&banc_->fenetre)->annuler();
    QTRY_VERIFY(!HoteDialogues::dessus(&banc_->fenetre));
}

// Provides main() with a QApplication. The .moc include that follows is needed because a class
// with Q_OBJECT is declared in a .cpp file.
QTEST_MAIN(TestEcranMouvements)
#include "tst_ecran_mouvements.moc"
