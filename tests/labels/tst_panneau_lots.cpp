// Le panneau des lots d'étiquettes vierges contre le serveur factice : lignes des lots, choix
// des libres, création d'un lot, cases d'annulation et annulation avec son motif.

#include "banc_etiquettes.h"
#include "labels/panneau_lots.h"
#include "ui/bouton_teinte.h"
#include "ui/cadre_dialogue.h"
#include "ui/champ_controleur.h"
#include "ui/champ_texte.h"
#include "ui/dialogue_motif.h"
#include "ui/texte_peint.h"
#include "ui/vue_lecture.h"

#include <QAbstractScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>

using namespace banc_etiquettes;

namespace {

// Test bench for the blank label lots: it switches the shared labels bench to blank mode on
// construction, which brings up the lots panel. The accessors look the panel and the open list up
// again at each call instead of keeping pointers, because refairePanneau destroys and rebuilds
// them within a test.
struct BancLots : BancEtiquettes {
    BancLots() { conteneur().notificateur(modeViergesProvider).choisir(true); }
    PanneauLots *panneau() const { return ecran->lots(); }
    QStringList vierges() { return conteneur().lire(selectionViergesProvider); }
    // Null as long as no lot is open, or while its labels are not shown yet.
    ListeEtiquettesLot *ouverte() const { return banc.fenetre.findChild<ListeEtiquettesLot *>(); }

    // La case d'une étiquette du lot ouvert, dans la vue de sa liste ; rien tant qu'elle n'y est pas.
    std::optional<ActionLigne> caseDe(const QString &numero) const
    {
        // Goes from the number to the row key, from the key to the model index, then to the cell
        // rectangle. A missing list or number gives an empty result rather than a failure, so that
        // tests can poll this inside QTRY_VERIFY.
        ListeEtiquettesLot *liste = ouverte();
        const std::optional<qint64> cle = liste ? liste->cleDe(numero) : std::nullopt;
        if (!cle)
            return std::nullopt;
        const QModelIndex index = liste->liste()->modele()->indexDe(*cle);
        const QRect cellule = liste->liste()->tableau()->visualRect(index);
        // The box is painted by the delegate and is not a widget, so its position has to be asked
        // of the delegate, for the same content area it paints in.
        return liste->liste()->delegue()->actionsCellule(DelegueListeBase::zoneContenu(cellule), index).value(0);
    }
    // Ticks a label as a user would, with a real click on the painted box, rather than by calling
    // the panel. The state is not checked here, because a disabled box is also clicked on purpose.
    void cocher(const QString &numero) const
    {
        std::optional<ActionLigne> boite;
        QTRY_VERIFY2((boite = caseDe(numero)), qPrintable(numero));
        liste()->tableau()->scrollTo(liste()->modele()->indexDe(*ouverte()->cleDe(numero)));
        // Scrolling may have moved the row, so the rectangle found before it is stale and must be
        // computed again; the click goes to the viewport, whose coordinates visualRect uses.
        boite = caseDe(numero);
        QTest::mouseClick(liste()->tableau()->viewport(), Qt::LeftButton, {}, boite->zone.center());
    }
    ListeEnregistrements *liste() const { return ouverte()->liste(); }
    // Le mode quitté puis repris : le panneau des lots est détruit, puis refait à neuf.
    void refairePanneau()
    {
        // A QPointer becomes null when the panel is destroyed, so the wait below is for the real
        // destruction and cannot be fooled by a new panel at the same address.
        const QPointer<PanneauLots> ancien = panneau();
        conteneur().notificateur(modeViergesProvider).choisir(false);
        QTRY_VERIFY(!ancien);
        conteneur().notificateur(modeViergesProvider).choisir(true);
        QTRY_VERIFY(panneau());
    }
};

// Builds the answer for a lot of n free labels, numbered from 900 up: row i holds 900 + i on six
// digits, so PDP-000935-1 is row 35. The last digit is a fixed 1, and derniere_page 1 says that
// everything fits in one reply.
Json lotDe(int n)
{
    Json vierges = Json::array();
    for (int i = 0; i < n; ++i)
        vierges.push_back({{"numero", QStringLiteral("PDP-%1-1").arg(900 + i, 6, 10, QLatin1Char('0')).toStdString()},
                           {"statut", "libre"}});
    return Json{{"etiquettes", vierges}, {"derniere_page", 1}};
}

} // namespace

// Drives the lots panel through its widgets and compares three things: the requests the fake
// server received, the selection of blank labels, and the message shown. Most actions are
// asynchronous, so a test clicks, then waits with QTRY_ until the effect appears. Several tests
// record how many times a path was read before acting, then wait for that count to grow, which is
// how they prove a reload.
class TestPanneauLots : public QObject {
    Q_OBJECT

private slots:
    void lignesDesLots()
    {
        BancLots b;
        QTRY_VERIFY(b.banc.trouver(QStringLiteral("lot-2")));
        QCOMPARE(b.banc.trouver<TextePeint>(QStringLiteral("lot-titre-2"))->texte(),
                 QStringLiteral("Lot 2 · PDP-000900-1 → PDP-000923-9"));
        // The three states add up to the lot size, 20 + 3 + 1 = 24, and the wording follows the
        // number: "3 posées" but "1 annulée".
        QCOMPARE(b.banc.trouver<TextePeint>(QStringLiteral("lot-detail-2"))->texte(),
                 QStringLiteral("24 étiquettes · 20 libres · 3 posées · 1 annulée · créé le 04/05/2026 par Awa Koné"));
        // Un lot sans libre n'offre pas de les imprimer.
        QVERIFY(!b.banc.trouver<QAbstractButton>(QStringLiteral("imprimer-lot-1"))->isEnabled());
        QVERIFY(b.banc.trouver<QAbstractButton>(QStringLiteral("imprimer-lot-2"))->isEnabled());
        b.banc.capturerDeuxPalettes(QStringLiteral("etiquettes-lots"));
    }

    void imprimerLesLibres_data()
    {
        QTest::addColumn<bool>("aucune");
        QTest::addRow("des libres") << false;
        QTest::addRow("plus aucune libre") << true;
    }
    void imprimerLesLibres()
    {
        QFETCH(bool, aucune);
        BancLots b;
        // An older selection is put in place first, so both rows show that it is replaced: by the
        // two free numbers in one case, by nothing in the other.
        b.conteneur().notificateur(selectionViergesProvider).remplacer({QStringLiteral("ANCIEN-000001-1")});
        if (aucune)
            b.banc.serveur.repondre("GET", cheminVierges, Reponse::json({{"etiquettes", Json::array()}}));
        else
            b.banc.serveur.repondre(
                "GET", cheminVierges,
                Reponse::json(Json::parse(
                    R"({"etiquettes": [{"numero": "PDP-000900-1"}, {"numero": "PDP-000903-3"}], "derniere_page": 1})")));
        b.cliquer(QStringLiteral("imprimer-lot-2"));
        QTRY_VERIFY(!b.banc.lectures(cheminVierges).isEmpty());
        const RequeteRecue lue = b.banc.lectures(cheminVierges).last();
        // The choice of free labels is left to the server: the request carries the lot and the
        // status.
        QCOMPARE(lue.parametre(QStringLiteral("lot")), QStringLiteral("2"));
        QCOMPARE(lue.parametre(QStringLiteral("statut")), QStringLiteral("libre"));
        if (aucune) {
            // With nothing left to print the old selection must go as well, otherwise the labels
            // of another lot would stay ready to print.
            QTRY_VERIFY(b.vierges().isEmpty());
            QTRY_COMPARE(b.message(), QStringLiteral("Plus aucune étiquette libre dans ce lot."));
        } else {
            QTRY_COMPARE(b.vierges(), QStringList({"PDP-000900-1", "PDP-000903-3"}));
            QTRY_COMPARE(b.ecran->panneau()->titre()->texte(), QStringLiteral("2 étiquettes vierges à imprimer"));
        }
        // The button comes back once the panel is no longer busy, whether or not free labels were
        // found.
        QTRY_VERIFY(b.panneau()->nouveauLot()->isEnabled());
    }

    void nouveauLot()
    {
        BancLots b;
        b.banc.serveur.repondre(
            "POST", cheminLots,
            Reponse::json(Json::parse(R"({"lot": 3, "numeros": ["PDP-001000-2", "PDP-001001-0", "PDP-001002-8"]})")));
        b.cliquer(QStringLiteral("nouveau-lot"));
        CadreDialogue *dialogue = nullptr;
        QTRY_VERIFY((dialogue = b.dessus<CadreDialogue>()));
        auto *champ = dialogue->findChild<ChampTexte *>(QStringLiteral("lot-nombre"));
        QCOMPARE(champ->controleur()->texte(), QStringLiteral("24"));
        QVERIFY(dialogue->boutonAction()->isEnabled());
        // The field starts at 24, a valid quantity; 1001 is refused by disabling the action, and
        // spaces around a number are accepted.
        champ->controleur()->saisir(QStringLiteral("1001"));
        QVERIFY(!dialogue->boutonAction()->isEnabled());
        champ->controleur()->saisir(QStringLiteral(" 3 "));
        QVERIFY(dialogue->boutonAction()->isEnabled());
        b.banc.capturerDeuxPalettes(QStringLiteral("etiquettes-nouveau-lot"));
        // Taken just before the click, so that a later rise can only come from the creation and
        // not from the first display.
        const int lectures = int(b.banc.lectures(cheminLots).size());
        dialogue->boutonAction()->click();
        QTRY_COMPARE(b.envois(cheminLots).size(), 1);
        // The quantity leaves as the number 3, not as the typed text with its spaces.
        QCOMPARE(b.envois(cheminLots).first().json->dump(), std::string(R"({"quantite":3})"));
        // The new numbers become the print selection directly, without a further read of the lot's
        // labels.
        QTRY_COMPARE(b.vierges(), QStringList({"PDP-001000-2", "PDP-001001-0", "PDP-001002-8"}));
        QTRY_COMPARE(b.message(),
                     QStringLiteral("Lot 3 créé : 3 numéros, de PDP-001000-2 à PDP-001002-8. Imprimez-les à droite."));
        QTRY_VERIFY(b.banc.lectures(cheminLots).size() > lectures);
    }

    // Le panneau refait pendant la question du nouveau lot : le lot demandé se crée quand même.
    void nouveauLotPendantQueLePanneauEstRefait()
    {
        BancLots b;
        b.banc.serveur.repondre(
            "POST", cheminLots,
            Reponse::json(Json::parse(R"({"lot": 3, "numeros": ["PDP-001000-2", "PDP-001001-0"]})")));
        QTRY_VERIFY(b.banc.trouver(QStringLiteral("lot-2")));
        b.cliquer(QStringLiteral("nouveau-lot"));
        CadreDialogue *dialogue = nullptr;
        QTRY_VERIFY((dialogue = b.dessus<CadreDialogue>()));
        b.refairePanneau();
        // Same pointer as before the rebuild: the dialog does not belong to the panel and stays
        // open when the panel goes.
        QCOMPARE(b.dessus<CadreDialogue>(), dialogue);
        // The panel that asked the question no longer exists, yet its request must still be sent,
        // exactly once, and its result must reach the selection and the message.
        dialogue->boutonAction()->click();
        QTRY_COMPARE(b.envois(cheminLots).size(), 1);
        QTRY_COMPARE(b.vierges(), QStringList({"PDP-001000-2", "PDP-001001-0"}));
        QTRY_COMPARE(b.message(),
                     QStringLiteral("Lot 3 créé : 2 numéros, de PDP-001000-2 à PDP-001001-0. Imprimez-les à droite."));
    }

    void annulerDesEtiquettes()
    {
        BancLots b;
        b.banc.serveur.repondre("POST", cheminVierges + QStringLiteral("/annulation"),
                                Reponse::json({{"annulees", 2}}));
        QTRY_VERIFY(b.banc.trouver(QStringLiteral("lot-2")));
        // The lot is opened by a click on its row, so the path from the mouse to the open list is
        // covered too.
        QTest::mouseClick(b.banc.trouver(QStringLiteral("lot-2")), Qt::LeftButton, {}, QPoint(10, 10));
        std::optional<ActionLigne> annulee;
        QTRY_VERIFY((annulee = b.caseDe(QStringLiteral("PDP-000902-7"))));
        // Une étiquette annulée ne se choisit pas : sa case est éteinte et le clic n'y fait rien.
        QVERIFY(!annulee->active);
        b.cocher(QStringLiteral("PDP-000902-7"));
        QVERIFY(b.panneau()->etat().aAnnuler.isEmpty());
        QVERIFY(!b.banc.trouver<QAbstractButton>(QStringLiteral("annuler-etiquettes"))->isEnabled());
        QCOMPARE(b.banc.trouver<QAbstractButton>(QStringLiteral("annuler-etiquettes"))->text(),
                 QStringLiteral("Annuler des étiquettes"));
        b.cocher(QStringLiteral("PDP-000901-9")); // posée : se choisit
        b.cocher(QStringLiteral("PDP-000900-1"));
        // The order is that of the ticks, 901 before 900, not that of the numbers; the request
        // below keeps it.
        QTRY_COMPARE(b.panneau()->etat().aAnnuler, QStringList({"PDP-000901-9", "PDP-000900-1"}));
        QTRY_COMPARE(b.banc.trouver<QAbstractButton>(QStringLiteral("annuler-etiquettes"))->text(),
                     QStringLiteral("Annuler 2 étiquettes"));
        b.banc.capturerDeuxPalettes(QStringLiteral("etiquettes-lot-ouvert"));
        b.cliquer(QStringLiteral("annuler-etiquettes"));
        DialogueMotif *motif = nullptr;
        QTRY_VERIFY((motif = b.dessus<DialogueMotif>()));
        motif->champ()->controleur()->saisir(QStringLiteral("Perdues"));
        // click() does nothing on a disabled button, so the test waits for the typed reason to be
        // taken into account first.
        QTRY_VERIFY(motif->boutonAction()->isEnabled());
        motif->boutonAction()->click();
        QTRY_COMPARE(b.envois(cheminVierges + QStringLiteral("/annulation")).size(), 1);
        // Comparing the whole text also fixes the order of the keys, numeros before motif.
        QCOMPARE(b.envois(cheminVierges + QStringLiteral("/annulation")).first().json->dump(),
                 std::string(R"({"numeros":["PDP-000901-9","PDP-000900-1"],"motif":"Perdues"})"));
        QTRY_COMPARE(b.message(), QStringLiteral("2 étiquettes annulées."));
        // Once cancelled, the numbers leave the ticks, so a second cancellation cannot send them
        // again.
        QVERIFY(b.panneau()->etat().aAnnuler.isEmpty());
    }

    // Le mode quitté puis repris pendant la demande du motif : le panneau est refait, l'annulation
    // part quand même, une fois ; lots et compteurs se relisent, le message va à la barre.
    void annulerPendantQueLePanneauEstRefait()
    {
        BancLots b;
        b.banc.serveur.repondre("POST", cheminVierges + QStringLiteral("/annulation"),
                                Reponse::json({{"annulees", 2}}));
        QTRY_VERIFY(b.banc.trouver(QStringLiteral("lot-2")));
        QTest::mouseClick(b.banc.trouver(QStringLiteral("lot-2")), Qt::LeftButton, {}, QPoint(10, 10));
        b.cocher(QStringLiteral("PDP-000901-9"));
        b.cocher(QStringLiteral("PDP-000900-1"));
        QTRY_COMPARE(b.panneau()->etat().aAnnuler, QStringList({"PDP-000901-9", "PDP-000900-1"}));
        b.cliquer(QStringLiteral("annuler-etiquettes"));
        DialogueMotif *motif = nullptr;
        QTRY_VERIFY((motif = b.dessus<DialogueMotif>()));
        b.refairePanneau();
        // The rebuilt panel may read the lots again by itself. Waiting for its rows before taking
        // the two counts keeps those reads from passing for the reload expected after the
        // cancellation.
        QTRY_VERIFY(b.banc.trouver(QStringLiteral("lot-2")));
        const qsizetype lots = b.banc.lectures(cheminLots).size();
        const qsizetype compteurs = b.banc.lectures(cheminCompteurs).size();
        QCOMPARE(b.dessus<DialogueMotif>(), motif);
        motif->champ()->controleur()->saisir(QStringLiteral("Perdues"));
        QTRY_VERIFY(motif->boutonAction()->isEnabled());
        motif->boutonAction()->click();
        QTRY_COMPARE(b.envois(cheminVierges + QStringLiteral("/annulation")).size(), 1);
        // The new panel starts with no ticks, so these numbers can only be the ones held since the
        // question was asked.
        QCOMPARE(b.envois(cheminVierges + QStringLiteral("/annulation")).first().json->dump(),
                 std::string(R"({"numeros":["PDP-000901-9","PDP-000900-1"],"motif":"Perdues"})"));
        QTRY_COMPARE(b.message(), QStringLiteral("2 étiquettes annulées."));
        QTRY_VERIFY(b.banc.lectures(cheminLots).size() > lots);
        QTRY_VERIFY(b.banc.lectures(cheminCompteurs).size() > compteurs);
    }

    void changerDeLotVideLesCases()
    {
        BancLots b;
        QTRY_VERIFY(b.banc.trouver(QStringLiteral("lot-2")));
        b.panneau()->ouvrirOuFermer(2);
        b.panneau()->basculerAnnulation(QStringLiteral("PDP-000900-1"));
        QCOMPARE(b.panneau()->etat().aAnnuler.size(), 1);
        // Ticks belong to the open lot: moving from lot 2 to lot 1 drops them, so that a
        // cancellation never mixes in labels that are no longer on screen.
        b.panneau()->ouvrirOuFermer(1);
        QVERIFY(b.panneau()->etat().aAnnuler.isEmpty());
        QCOMPARE(b.panneau()->etat().lotOuvert, std::optional<qint64>(1));
        // The same call on the lot already open closes it and leaves no open lot.
        b.panneau()->ouvrirOuFermer(1);
        QVERIFY(!b.panneau()->etat().lotOuvert);
    }

    // Une coche ne change que sa ligne : ni la liste ni le lot ne sont reconstruits, la liste
    // défilée reste où elle est ; de même quand le panneau est occupé puis libre, et à la relecture.
    void cocherGardeLaListeEtSonDefilement()
    {
        BancLots b;
        b.banc.serveur.repondre("GET", cheminVierges, Reponse::json(lotDe(200)));
        QTRY_VERIFY(b.banc.trouver(QStringLiteral("lot-2")));
        b.panneau()->ouvrirOuFermer(2);
        QTableView *table = nullptr;
        // Both the table and its 200 rows are awaited in one condition; the && keeps the model
        // from being read while the table is still null.
        QTRY_VERIFY((table = b.banc.trouver<QTableView>(QStringLiteral("etiquettes-lot-liste"))) &&
                    table->model()->rowCount() == 200);
        // QPointers, so that a destroyed widget reads as null: the identity checks below then fail
        // even if a new widget took the same address.
        QPointer<ListeEtiquettesLot> liste = b.ouverte();
        QPointer<QWidget> ligneLot = b.banc.trouver(QStringLiteral("lot-2"));
        QScrollBar *barre = table->verticalScrollBar();
        // The scroll range is known only after layout, and setValue clamps to the range, so
        // scrolling any earlier would not hold.
        QTRY_VERIFY(barre->maximum() > 1000);
        barre->setValue(1200);
        // The spies start after loading and scrolling, so they count only what the ticks and
        // reloads below cause.
        QSignalSpy changements(table->model(), &QAbstractItemModel::dataChanged);
        QSignalSpy remises(table->model(), &QAbstractItemModel::modelReset);

        // Row 35 has to be in view at this scroll position: cocher calls scrollTo, which leaves
        // the bar alone only for a row already visible.
        b.cocher(QStringLiteral("PDP-000935-1"));
        QCOMPARE(b.panneau()->etat().aAnnuler, QStringList{QStringLiteral("PDP-000935-1")});
        // One signal, from row 35 to row 35: wider bounds would mean that other rows are refreshed
        // for a single tick.
        QCOMPARE(changements.size(), 1);
        QCOMPARE(changements[0][0].toModelIndex().row(), 35);
        QCOMPARE(changements[0][1].toModelIndex().row(), 35);
        // Lets postponed work run first; a rebuild or scroll jump queued for the next turn would
        // otherwise escape the check.
        QCoreApplication::processEvents();
        QCOMPARE(barre->value(), 1200);
        QVERIFY(liste == b.ouverte() && ligneLot == b.banc.trouver(QStringLiteral("lot-2")));
        QCOMPARE(b.banc.trouver<QAbstractButton>(QStringLiteral("annuler-etiquettes"))->text(),
                 QStringLiteral("Annuler 1 étiquette"));

        // « Imprimer les libres » occupe puis libère le panneau, sans rien reconstruire.
        const int lectures = int(b.banc.lectures(cheminVierges).size());
        b.cliquer(QStringLiteral("imprimer-lot-2"));
        QTRY_VERIFY(b.banc.lectures(cheminVierges).size() > lectures);
        QTRY_VERIFY(b.panneau()->nouveauLot()->isEnabled());
        QCoreApplication::processEvents();
        QCOMPARE(barre->value(), 1200);
        QVERIFY(liste == b.ouverte() && ligneLot == b.banc.trouver(QStringLiteral("lot-2")));

        // Les lots et les étiquettes relus, identiques : la place et la coche restent.
        b.conteneur().invalider(lotsEtiquettesProvider);
        b.conteneur().invalider(etiquettesDuLotProvider);
        // The first dataChanged came from the tick; at least one more without any modelReset shows
        // that rows are updated in place. A reset would lose the scroll position.
        QTRY_VERIFY(remises.isEmpty() && changements.size() >= 2);
        QCoreApplication::processEvents();
        QCOMPARE(barre->value(), 1200);
        QVERIFY(liste == b.ouverte() && ligneLot == b.banc.trouver(QStringLiteral("lot-2")));
        QCOMPARE(b.panneau()->etat().aAnnuler, QStringList{QStringLiteral("PDP-000935-1")});
        b.banc.capturerDeuxPalettes(QStringLiteral("etiquettes-lot-defile"));
    }

    // Les lots relus après un premier succès : l'échec se dit au-dessus des lots gardés, et
    // « Réessayer » relit.
    void relectureDesLotsEchouee()
    {
        BancLots b;
        // The replies are served in order: the first display succeeds, the reload fails, the retry
        // succeeds.
        b.banc.serveur.repondreSuite(
            "GET", cheminLots,
            {Reponse::json(lotsJson), Reponse::erreur(500, QStringLiteral("Panne.")), Reponse::json(lotsJson)});
        QTRY_VERIFY(b.banc.trouver(QStringLiteral("lot-2")));
        auto *lecture = b.banc.trouver<VueLecture>(QStringLiteral("lots-lecture"));
        QVERIFY(lecture);
        b.conteneur().invalider(lotsEtiquettesProvider);
        QTRY_VERIFY(lecture->relectureEchouee());
        // The lots already read stay visible in spite of the failure; only a notice with its retry
        // button is added.
        QVERIFY(b.banc.trouver(QStringLiteral("lot-2"))->isVisible());
        auto *reessayer = lecture->findChild<QAbstractButton *>(QStringLiteral("lecture-avis-reessayer"));
        QVERIFY(reessayer && reessayer->isVisible());
        reessayer->click();
        // Exactly three reads, one per planned reply: the failed one is repeated by the button and
        // not by itself.
        QTRY_COMPARE(b.banc.lectures(cheminLots).size(), 3);
        QTRY_VERIFY(!lecture->enEchec() && !lecture->attenue());
        QVERIFY(b.banc.trouver(QStringLiteral("lot-2"))->isVisible());
    }

    // Les étiquettes d'un lot ouvert : un échec à leur place avec « Réessayer ».
    void lectureDuLotEchouee()
    {
        BancLots b;
        // Unlike the failed reload of the lots, the very first read fails here, so there is no
        // earlier content to keep and the error takes the whole place.
        b.banc.serveur.repondreSuite("GET", cheminVierges,
                                     {Reponse::erreur(500, QStringLiteral("Panne.")), Reponse::json(viergesJson)});
        QTRY_VERIFY(b.banc.trouver(QStringLiteral("lot-2")));
        b.panneau()->ouvrirOuFermer(2);
        VueLecture *lecture = nullptr;
        QTRY_VERIFY((lecture = b.banc.trouver<VueLecture>(QStringLiteral("etiquettes-lot-lecture"))) &&
                    lecture->etat() == VueLecture::Etat::erreur);
        auto *reessayer = lecture->findChild<QAbstractButton *>(QStringLiteral("panneau-erreur-reessayer"));
        QVERIFY(reessayer && reessayer->isVisible());
        reessayer->click();
        QTRY_COMPARE(lecture->etat(), VueLecture::Etat::contenu);
        // The content state alone is not enough: a label's box must be reachable again in the
        // list.
        QTRY_VERIFY(b.caseDe(QStringLiteral("PDP-000900-1")));
    }

    // Un refus se dit, et ce que l'action aurait changé se relit quand même.
    void refusRelitLesLots()
    {
        BancLots b;
        b.banc.serveur.repondre("POST", cheminLots, Reponse::erreur(422, QStringLiteral("Trop d’étiquettes libres.")));
        QTRY_VERIFY(b.banc.trouver(QStringLiteral("lot-2")));
        // Both counts are taken once the lots are displayed, so the rise expected after the
        // refusal cannot be the initial load.
        const qsizetype lots = b.banc.lectures(cheminLots).size();
        const qsizetype compteurs = b.banc.lectures(cheminCompteurs).size();
        b.cliquer(QStringLiteral("nouveau-lot"));
        CadreDialogue *dialogue = nullptr;
        QTRY_VERIFY((dialogue = b.dessus<CadreDialogue>()));
        dialogue->boutonAction()->click();
        QTRY_VERIFY(b.messageErreur());
        QTRY_VERIFY(b.banc.lectures(cheminLots).size() > lots);
        QTRY_VERIFY(b.banc.lectures(cheminCompteurs).size() > compteurs);
        QTRY_VERIFY(b.panneau()->nouveauLot()->isEnabled());
    }

    void refusDuServeurMontre()
    {
        BancLots b;
        b.banc.serveur.repondre("POST", cheminLots, Reponse::erreur(422, QStringLiteral("Trop d’étiquettes libres.")));
        b.cliquer(QStringLiteral("nouveau-lot"));
        CadreDialogue *dialogue = nullptr;
        QTRY_VERIFY((dialogue = b.dessus<CadreDialogue>()));
        dialogue->boutonAction()->click();
        QTRY_VERIFY(b.messageErreur());
        // The server's own sentence is shown unchanged, no selection is created, and the panel can
        // be used again for another try.
        QCOMPARE(b.message(), QStringLiteral("Trop d’étiquettes libres."));
        QVERIFY(b.vierges().isEmpty());
        QTRY_VERIFY(b.panneau()->nouveauLot()->isEnabled());
    }
};

// QTEST_MAIN rather than the guiless variant of the other tests, because real widgets are built
// and clicked here.
QTEST_MAIN(TestPanneauLots)
#include "tst_panneau_lots.moc"
