// Le détail d'un bon contre le serveur factice : décisions (le bon rendu remplace le bon
// montré, le dialogue reste), refus avec motif, échec montré puis effacé, réception, boutons
// selon les drapeaux, impression, pièces jointes (libellés, droits, retirées, échec de lecture
// avec « Réessayer »), ligne de bien qui ouvre sa fiche, captures de chaque état.

#include "banc_mouvements.h"
#include "locations/bon_detail.h"
#include "locations/bon_etapes.h"
#include "locations/bon_pieces.h"
#include "locations/bons_provider.h"
#include "locations/ecran_mouvements.h"
#include "locations/historique_mouvements.h"
#include "model/mouvements.h"
#include "model/tableau_de_bord_provider.h"
#include "shell/routes.h"
#include "socle/taches.h"
#include "socle/ui/hote_dialogues.h"
#include "socle/ui/routeur.h"
#include "ui/barre_messages.h"
#include "ui/bouton_teinte.h"
#include "ui/cadre_dialogue.h"
#include "ui/champ_controleur.h"
#include "ui/champ_texte.h"
#include "ui/champ_titre_section.h"
#include "ui/dialogue_confirmation.h"
#include "ui/dialogue_motif.h"
#include "ui/encadre_avis.h"
#include "ui/icone_peinte.h"
#include "ui/pastille.h"
#include "ui/services_fichiers.h"
#include "ui/texte_peint.h"
#include "ui/theme.h"
#include "ui/vue_lecture.h"

#include <QApplication>
#include <QLayout>
#include <QScrollArea>

#include <QAbstractButton>

using namespace banc_mouvements;

namespace {

// Goes through the application's own reader, so the order shown at opening is built from JSON like
// the one in the server's reply to a decision.
BonTransfert lire(const Json &json)
{
    return lireBonTransfertJson(json);
}

// Three attachments chosen for their differences: 5 is an image with all its details, 6 carries a
// withdrawal date and must not be listed, 7 has neither nature nor author and is not an image.
Json piecesJson()
{
    return listeJson(Json::array({Json{{"id", 5},
                                       {"nom", "bon-signe.png"},
                                       {"nature_libelle", "Bon signé"},
                                       {"mime", "image/png"},
                                       {"ajoutee_par", "Awa Koné"},
                                       {"ajoutee_le", "2026-01-22T15:00:00+00:00"}},
                                  Json{{"id", 6},
                                       {"nom", "ancien.pdf"},
                                       {"mime", "application/pdf"},
                                       {"retiree_le", "2026-01-23T08:00:00+00:00"}},
                                  Json{{"id", 7}, {"nom", "scan.pdf"}, {"mime", "application/pdf"}}}));
}

} // namespace

// Each test opens the detail on a bench that joins a fake server, a container of providers and a
// window, programs the replies, then acts through real clicks and keys. Replies that matter to the
// opening must be set before it; those of a decision can wait until just before the click. Sending
// is asynchronous, so results are awaited with the QTRY macros.
class TestDetailBon : public QObject {
    Q_OBJECT

private slots:
    // Runs after every test and data row, even when a check failed midway. The text factor is a
    // global setting: left at 1.3 by passeALaLigne(), it would alter the measurements of the tests
    // that follow.
    void cleanup()
    {
        banc_.reset();
        definirFacteurTexte(1.0);
    }

    void boutonsSelonDrapeaux_data();
    void boutonsSelonDrapeaux();
    void approuverRemplaceLeBon();
    void echecPuisNouvelleDecision();
    void refus();
    void refusMontre_data();
    void refusMontre();
    void reception();
    void annulation();
    void impression();
    void ligneBienOuvreLaFiche();
    void piecesLibelles_data();
    void piecesLibelles();
    void piecesDroits_data();
    void piecesDroits();
    void piecesListe();
    void piecesLectureManquee();
    void piecesEnvoi();
    void clavierApresDecision_data();
    void clavierApresDecision();
    void decisionApresFermeture_data();
    void decisionApresFermeture();
    void confirmeeApresFermeture();
    void refusRelitLesBons();
    void passeALaLigne_data();
    void passeALaLigne();
    void clavierALOuverture();
    void hauteurDuContenu();
    void hauteurSuitLesPieces();
    void captures();
    void capturesEtroitGrandTexte();

private:
    DetailBon *ouvrir(const Json &bon,
                      QStringList permissions = {QStringLiteral("biens.voir"), QStringLiteral("biens.modifier")},
                      std::vector<Surcharge> surcharges = {}, QSize taille = {});
    // Returns null when no button has this key, which some tests use to tell an absent button from
    // a hidden one.
    QAbstractButton *bouton(const char *cle) const { return banc_->trouver<QAbstractButton>(QString::fromLatin1(cle)); }
    // Les boutons de la barre vivent autant que le dialogue : offert veut dire montré.
    bool offert(const char *cle) const { return bouton(cle) && !bouton(cle)->isHidden(); }
    // Gives the topmost dialog if it has the requested type, and null otherwise. The tests wait on
    // it both ways: for a question to open above the detail, and for it to be gone.
    template <class T> T *dessus() const { return qobject_cast<T *>(HoteDialogues::dessus(banc_->ecran())); }
    // Looks the badge up again at each call, so it can be polled while the content changes. The
    // detail must be open: the result of the search is used without a check.
    QString statutMontre() const { return banc_->trouver<Pastille>(QStringLiteral("detail-bon-statut"))->texte(); }

    std::unique_ptr<BancEcran> banc_;
};

// Prepares the bench and the server's replies, opens the detail over an empty page and waits until
// it is visible. It returns null if the bench is not ready or the dialog does not show within 5
// seconds, hence the QVERIFY around its result in the tests.
DetailBon *TestDetailBon::ouvrir(const Json &bon, QStringList permissions, std::vector<Surcharge> surcharges,
                                 QSize taille)
{
    OptionsBanc options = optionsAvec(std::move(permissions));
    // Overrides have to be in the options before the bench is created from them.
    options.surcharges = std::move(surcharges);
    // The default QSize() is invalid and means "keep the size of the bench"; a test passes a real
    // size to force a narrow layout.
    if (taille.isValid())
        options.taille = taille;
    banc_ = std::make_unique<BancEcran>(std::move(options));
    if (!banc_->pret())
        return nullptr;
    // The replies are in place before anything is shown, because the dialog starts reading as soon
    // as it opens.
    repondreLectures(banc_->serveur, Json::array(), Json::array(), pageMouvementsJson(Json::array()));
    // The page behind the dialog is a bare QWidget that watches no provider. A test that needs the
    // lists to be reread adds its own subscriptions.
    QWidget *hote = banc_->montrer(new QWidget);
    // The opening is started without waiting for its end, which would come with the closing of the
    // dialog; the wait below looks for the dialog itself.
    lancer(ouvrirDetailBon(hote, *banc_->conteneur, lire(bon)));
    if (!QTest::qWaitFor([&] { return banc_->visible(QStringLiteral("detail-bon")); }, 5000))
        return nullptr;
    return banc_->trouver<DetailBon>(QStringLiteral("detail-bon"));
}

void TestDetailBon::boutonsSelonDrapeaux_data()
{
    QTest::addColumn<bool>("approuver");
    QTest::addColumn<bool>("refuser");
    QTest::addColumn<bool>("executer");
    QTest::addColumn<bool>("annuler");
    QTest::addRow("aucun : imprimer seul") << false << false << false << false;
    QTest::addRow("en attente") << true << true << false << true;
    QTest::addRow("à réceptionner") << false << false << true << true;
}

// The status stays "soumis" in each row, even the one that offers the reception: the buttons
// follow the flags sent by the server and are not deduced from the status.
void TestDetailBon::boutonsSelonDrapeaux()
{
    QFETCH(bool, approuver);
    QFETCH(bool, refuser);
    QFETCH(bool, executer);
    QFETCH(bool, annuler);
    QVERIFY(ouvrir(bonJson(1, "soumis", {approuver, refuser, executer, annuler})));
    QVERIFY(bouton("imprimer-bon"));
    // Printing does not depend on a flag, so this button is expected in each row, including the
    // one where nothing else is offered.
    QCOMPARE(bouton("imprimer-bon")->text(), QStringLiteral("Imprimer le bon"));
    QCOMPARE(offert("approuver-bon"), approuver);
    QCOMPARE(offert("refuser-bon"), refuser);
    QCOMPARE(offert("enregistrer-reception"), executer);
    QCOMPARE(offert("annuler-bon"), annuler);
}

// Follows a successful approval from click to rereading: the order in the reply replaces the one
// shown, the dialog stays open with its new buttons, the message bar reports it, and the lists
// behind are read again.
void TestDetailBon::approuverRemplaceLeBon()
{
    DetailBon *d = ouvrir(bonJson(1, "soumis", {.approuver = true, .refuser = true, .annuler = true}));
    QVERIFY(d);
    QCOMPARE(statutMontre(), QStringLiteral("En attente d’approbation"));
    // The reply carries new flags as well as a new status: approuver is gone and executer appears.
    // That is what swaps the buttons without a second reading of the order.
    banc_->serveur.repondre("POST", QStringLiteral("/api/dossiers/3/transferts/1/approbation"),
                            Reponse::json(Json{{"data", bonJson(1, "approuve", {.executer = true, .annuler = true})}}));
    // L'écran derrière le dialogue regarde les bons et l'historique.
    Abonnement regard(*banc_->conteneur);
    regard.surveiller(bonsProvider(false), [](const EtatAsync<QList<BonTransfert>> &) {});
    regard.surveiller(bonsProvider(true), [](const EtatAsync<QList<BonTransfert>> &) {});
    regard.surveiller(historiqueMouvementsProvider, [](const EtatAsync<PageMouvements> &) {});
    // Waiting for the first readings sets the base of the counts: 1 for the history, 2 for the
    // orders, one per argument of bonsProvider. Otherwise a late first reading could pass for a
    // rereading.
    QTRY_COMPARE(banc_->lectures(cheminMouvements).size(), 1);
    QTRY_COMPARE(banc_->lectures(cheminBons).size(), 2);
    QList<const DefinitionProvider *> invalides;
    // The spy notes the address of each invalidated provider. It shows that the dashboard is
    // concerned although nothing here subscribes to it.
    banc_->conteneur->espionInvalidation = [&invalides](const DefinitionProvider &p) { invalides << &p; };
    QTest::mouseClick(bouton("approuver-bon"), Qt::LeftButton);
    QTRY_COMPARE(statutMontre(), QStringLiteral("Approuvé, à exécuter"));
    // Le tableau de bord compte les bons en attente : relu lui aussi.
    QVERIFY(invalides.contains(&tableauDeBordProvider));
    QCOMPARE(banc_->trouver<Pastille>(QStringLiteral("detail-bon-statut"))->ton(), Ton::info);
    QVERIFY(banc_->visible(QStringLiteral("detail-bon")));
    QTRY_VERIFY(!offert("approuver-bon"));
    // The reception must be usable as well as visible: the bar is greyed during the sending and
    // has to come back to life with the new flags.
    QVERIFY(offert("enregistrer-reception") && bouton("enregistrer-reception")->isEnabled());
    QCOMPARE(banc_->barre()->texteCourant(), QStringLiteral("Bon BT-2026-0001 approuvé."));
    QVERIFY(!banc_->barre()->erreurCourante());
    // d was obtained before the decision: reading the new status through it shows that the same
    // dialog took in the reply.
    QCOMPARE(d->etat().bon.statut, StatutBon::approuve);
    // Bons en cours et terminés, historique : relus après la décision.
    QTRY_COMPARE(banc_->lectures(cheminMouvements).size(), 2);
    // Two more readings of the orders, 2 + 2 = 4, one for the current ones and one for the
    // finished ones.
    QTRY_COMPARE(banc_->lectures(cheminBons).size(), 4);
}

// Covers a failure followed by a second attempt: the notice appears, the order stays as it was,
// the button can be used again, and the next sending clears the notice.
void TestDetailBon::echecPuisNouvelleDecision()
{
    DetailBon *d = ouvrir(bonJson(1, "soumis", {.approuver = true}));
    QVERIFY(d);
    // The first call gets a 409, the second a reply that the server holds until relacher().
    // Without this hold the sending could end before the checks on the greyed bar.
    banc_->serveur.repondreSuite("POST", QStringLiteral("/api/dossiers/3/transferts/1/approbation"),
                                 {Reponse::erreur(409, QStringLiteral("Ce bon a déjà été décidé.")),
                                  Reponse::json(Json{{"data", bonJson(1, "approuve")}}).retenir()});
    QTest::mouseClick(bouton("approuver-bon"), Qt::LeftButton);
    QTRY_VERIFY(banc_->trouver<EncadreAvis>(QStringLiteral("detail-bon-erreur")));
    QCOMPARE(statutMontre(), QStringLiteral("En attente d’approbation"));
    QVERIFY(bouton("approuver-bon")->isEnabled());
    // La décision suivante retire l'avis dès qu'elle part ; la barre est grisée pendant l'envoi.
    QTest::mouseClick(bouton("approuver-bon"), Qt::LeftButton);
    QTRY_VERIFY(!banc_->trouver<EncadreAvis>(QStringLiteral("detail-bon-erreur")));
    QVERIFY(d->etat().enCours);
    // Even the print button is disabled while a decision is on its way, not just the decision
    // buttons.
    QVERIFY(!bouton("imprimer-bon")->isEnabled());
    // The request has to reach the server before relacher(), or there would be no held reply to
    // let go.
    QTRY_COMPARE(banc_->serveur.nombreRetenues(), 1);
    QVERIFY(d->etat().enCours);
    banc_->serveur.relacher();
    QTRY_COMPARE(statutMontre(), QStringLiteral("Approuvé, à exécuter"));
}

// The refusal goes through a dialog that asks for a reason. Closing it must send nothing;
// confirming it sends the reason, and the refused order then takes the place of the one shown.
void TestDetailBon::refus()
{
    QVERIFY(ouvrir(bonJson(1, "soumis", {.refuser = true})));
    const QString chemin = QStringLiteral("/api/dossiers/3/transferts/1/refus");
    Json refuse = bonJson(1, "refuse");
    refuse["motif_refus"] = "Pas de budget";
    banc_->serveur.repondre("POST", chemin, Reponse::json(Json{{"data", refuse}}));
    QTest::mouseClick(bouton("refuser-bon"), Qt::LeftButton);
    QTRY_VERIFY(dessus<DialogueMotif>());
    auto *invite = dessus<DialogueMotif>();
    QVERIFY(invite->findChild<TextePeint *>() != nullptr);
    // The texts are searched by content rather than by position, so the arrangement of the dialog
    // can change. They must tell who will see the reason and which order is refused.
    const QList<TextePeint *> textes = invite->findChildren<TextePeint *>();
    QVERIFY(std::any_of(textes.cbegin(), textes.cend(),
                        [](TextePeint *t) { return t->texte() == QStringLiteral("Montré à Aya Traoré."); }));
    QVERIFY(std::any_of(textes.cbegin(), textes.cend(),
                        [](TextePeint *t) { return t->texte() == QStringLiteral("Refuser le bon BT-2026-0001"); }));
    // Sans motif, rien ne part.
    invite->annuler();
    QTRY_VERIFY(!dessus<DialogueMotif>());
    // The count is taken once the question has closed, so a request sent on closing would be seen.
    QCOMPARE(banc_->serveur.requetes("POST", chemin).size(), 0);

    QTest::mouseClick(bouton("refuser-bon"), Qt::LeftButton);
    QTRY_VERIFY(dessus<DialogueMotif>());
    invite = dessus<DialogueMotif>();
    // The blanks around the reason are there to be trimmed: the body checked below holds "Pas de
    // budget" exactly, and no other key than motif_refus.
    invite->champ()->controleur()->saisir(QStringLiteral("  Pas de budget "));
    QTest::mouseClick(invite->boutonAction(), Qt::LeftButton);
    QTRY_COMPARE(banc_->serveur.requetes("POST", chemin).size(), 1);
    QCOMPARE(QString::fromUtf8(banc_->serveur.requetes("POST", chemin).first().corps),
             QStringLiteral(R"({"motif_refus":"Pas de budget"})"));
    QTRY_COMPARE(statutMontre(), QStringLiteral("Refusé"));
    QCOMPARE(banc_->barre()->texteCourant(), QStringLiteral("Bon BT-2026-0001 refusé."));
}

void TestDetailBon::refusMontre_data()
{
    QTest::addColumn<bool>("avecMotif");
    QTest::addRow("avec motif") << true;
    QTest::addRow("sans motif") << false;
}

// The refusal notice depends on the reason: a refused order without one shows no notice, instead
// of a sentence with nothing after its colon.
void TestDetailBon::refusMontre()
{
    QFETCH(bool, avecMotif);
    Json refuse = bonJson(1, "refuse");
    if (avecMotif)
        refuse["motif_refus"] = "Pas de budget";
    QVERIFY(ouvrir(refuse));
    auto *avis = banc_->trouver<EncadreAvis>(QStringLiteral("detail-bon-refus"));
    // The search gives null when there is no notice, so its conversion to bool can be compared
    // with the column directly.
    QCOMPARE(bool(avis), avecMotif);
    if (avis) {
        const QList<TextePeint *> textes = avis->findChildren<TextePeint *>();
        QVERIFY(std::any_of(textes.cbegin(), textes.cend(), [](TextePeint *t) {
            return t->texte() == QStringLiteral("Refusé par Awa Koné : Pas de budget");
        }));
    }
    auto *etapes = banc_->trouver<EtapesBon>(QStringLiteral("etapes-bon"));
    // A refusal ends the path of the order: two steps remain, and the second, index 1, bears the
    // cross.
    QCOMPARE(etapes->etapes().size(), 2);
    QCOMPARE(etapes->iconeEtape(1), QStringLiteral("x"));
}

// Reception moves the assets in the register, so it asks for confirmation first. The question
// gives the number of assets and their destination, both taken from the order shown.
void TestDetailBon::reception()
{
    QVERIFY(ouvrir(bonJson(1, "approuve", {.executer = true})));
    const QString chemin = QStringLiteral("/api/dossiers/3/transferts/1/execution");
    banc_->serveur.repondre("POST", chemin, Reponse::json(Json{{"data", bonJson(1, "execute")}}));
    QTest::mouseClick(bouton("enregistrer-reception"), Qt::LeftButton);
    QTRY_VERIFY(dessus<DialogueConfirmation>());
    auto *confirmation = dessus<DialogueConfirmation>();
    QCOMPARE(confirmation->message()->texte(),
             QStringLiteral("Les 2 biens passent à Secrétariat. Faites-le quand ils sont arrivés et que le bon est "
                            "signé."));
    QTest::mouseClick(confirmation->boutonConfirmer(), Qt::LeftButton);
    QTRY_COMPARE(statutMontre(), QStringLiteral("Exécuté"));
    // One click on the confirmation gives exactly one request; a second could come back as a
    // refusal on an order already executed.
    QCOMPARE(banc_->serveur.requetes("POST", chemin).size(), 1);
    QCOMPARE(banc_->barre()->texteCourant(), QStringLiteral("Bon BT-2026-0001 exécuté : le registre est à jour."));
}

// The question is opened twice: dismissed, it sends nothing and leaves the order in place;
// confirmed, it cancels the order, which the steps then show with their own icon.
void TestDetailBon::annulation()
{
    DetailBon *d = ouvrir(bonJson(1, "soumis", {.annuler = true}));
    QVERIFY(d);
    const QString chemin = QStringLiteral("/api/dossiers/3/transferts/1/annulation");
    banc_->serveur.repondre("POST", chemin, Reponse::json(Json{{"data", bonJson(1, "annule")}}));
    QTest::mouseClick(bouton("annuler-bon"), Qt::LeftButton);
    QTRY_VERIFY(dessus<DialogueConfirmation>());
    QCOMPARE(dessus<DialogueConfirmation>()->message()->texte(),
             QStringLiteral("Le bon BT-2026-0001 reste à l’historique, annulé ; ses biens ne bougent pas."));
    // This annuler() belongs to the question and gives up on it; it does not cancel the order.
    dessus<DialogueConfirmation>()->annuler();
    QTRY_VERIFY(!dessus<DialogueConfirmation>());
    QCOMPARE(banc_->serveur.requetes("POST", chemin).size(), 0);
    QTest::mouseClick(bouton("annuler-bon"), Qt::LeftButton);
    QTRY_VERIFY(dessus<DialogueConfirmation>());
    QTest::mouseClick(dessus<DialogueConfirmation>()->boutonConfirmer(), Qt::LeftButton);
    QTRY_COMPARE(statutMontre(), QStringLiteral("Annulé"));
    auto *etapes = banc_->trouver<EtapesBon>(QStringLiteral("etapes-bon"));
    QVERIFY(etapes->bonAnnule());
    QCOMPARE(etapes->iconeEtape(1), QStringLiteral("ban"));
}

// The last argument of bonJson makes the order an assignment to a holder: the button then
// announces the discharge as well, and the fake print service receives the document in place of a
// printer.
void TestDetailBon::impression()
{
    QVERIFY(ouvrir(bonJson(1, "approuve", {}, true)));
    QCOMPARE(bouton("imprimer-bon")->text(), QStringLiteral("Imprimer le bon et la décharge"));
    QTest::mouseClick(bouton("imprimer-bon"), Qt::LeftButton);
    QTRY_COMPARE(banc_->services.impression->imprimes.size(), 1);
    QCOMPARE(banc_->services.impression->imprimes.first().first, QStringLiteral("BT-2026-0001"));
    // Every PDF begins with "%PDF": enough to know that a document was produced, without depending
    // on its content.
    QVERIFY(banc_->services.impression->imprimes.first().second.startsWith("%PDF"));
    // A4 in points, 1/72 inch: 210 mm / 25.4 × 72 = 595.28 and 297 mm / 25.4 × 72 = 841.89.
    QCOMPARE(banc_->services.impression->formats.first().taille, QSizeF(595.28, 841.89));
}

// The dialog has to close before or with the navigation, or the asset's page would open under its
// veil. The key of the line and the route carry the same id, 2.
void TestDetailBon::ligneBienOuvreLaFiche()
{
    QVERIFY(ouvrir(bonJson(1, "soumis")));
    auto *ligne = bouton("bon-ligne-bien-2");
    QVERIFY(ligne);
    QTest::mouseClick(ligne, Qt::LeftButton);
    QTRY_VERIFY(!banc_->trouver(QStringLiteral("detail-bon")));
    QTRY_COMPARE(banc_->conteneur->lire(routeurProvider)->location(), QStringLiteral("/biens/2"));
}

// A transfer and an assignment do not call for the same signed paper, so both the explanation and
// the button change with the kind of order.
void TestDetailBon::piecesLibelles_data()
{
    QTest::addColumn<bool>("affectation");
    QTest::addColumn<QString>("explication");
    QTest::addColumn<QString>("bouton");
    QTest::addRow("transfert") << false << QStringLiteral("Bon signé scanné") << QStringLiteral("Joindre le bon signé");
    QTest::addRow("affectation") << true << QStringLiteral("Décharge signée par le détenteur, bon signé scanné")
                                 << QStringLiteral("Joindre la décharge signée");
}

void TestDetailBon::piecesLibelles()
{
    QFETCH(bool, affectation);
    QVERIFY(ouvrir(bonJson(1, "soumis", {}, affectation)));
    // QTEST compares the value with the named column of the current row, so these two columns need
    // no QFETCH.
    QTEST(banc_->trouver<TitreSection>(QStringLiteral("pieces-bon-entete"))->sousTitre()->texte(), "explication");
    QTEST(bouton("joindre-piece-bon")->text(), "bouton");
}

// Either sorties.valider or biens.proposer is enough to attach a file, without biens.modifier;
// biens.voir alone is not.
void TestDetailBon::piecesDroits_data()
{
    QTest::addColumn<QStringList>("permissions");
    QTest::addColumn<bool>("joindre");
    QTest::addRow("valider les sorties seulement") << QStringList{"biens.voir", "sorties.valider"} << true;
    QTest::addRow("proposer") << QStringList{"biens.voir", "biens.proposer"} << true;
    QTest::addRow("lecture seule") << QStringList{"biens.voir"} << false;
}

void TestDetailBon::piecesDroits()
{
    QFETCH(QStringList, permissions);
    QVERIFY(ouvrir(bonJson(1, "soumis"), permissions));
    // Without the right, the button is not created at all. This differs from the decision buttons,
    // which exist and are hidden, so offert() is not used here.
    QTEST(bool(bouton("joindre-piece-bon")), "joindre");
}

// Does not go through ouvrir(), which creates the server and opens the dialog in one go: the list
// of attachments has to be programmed between the two.
void TestDetailBon::piecesListe()
{
    banc_.reset();
    OptionsBanc options = optionsAvec({QStringLiteral("biens.voir"), QStringLiteral("biens.modifier")});
    banc_ = std::make_unique<BancEcran>(std::move(options));
    QVERIFY(banc_->pret());
    repondreLectures(banc_->serveur, Json::array(), Json::array(), pageMouvementsJson(Json::array()));
    banc_->serveur.repondre("GET", QStringLiteral("/api/dossiers/3/transferts/1/pieces"), Reponse::json(piecesJson()));
    banc_->serveur.repondre("GET", QStringLiteral("/api/dossiers/3/pieces/5/fichier"),
                            Reponse::octets("PNG", "image/png"));
    lancer(ouvrirDetailBon(banc_->montrer(new QWidget), *banc_->conteneur, lire(bonJson(1, "soumis"))));
    QTRY_VERIFY(banc_->trouver(QStringLiteral("piece-bon-5")));
    QVERIFY(banc_->trouver(QStringLiteral("piece-bon-7")));
    // Checked after the wait for attachment 5, so the list is already built: 6 is missing because
    // it was withdrawn, not because the reading is still under way.
    QVERIFY(!banc_->trouver(QStringLiteral("piece-bon-6")));
    // The icon is chosen from the MIME type: "image/png" gives the image, "application/pdf" the
    // plain file.
    auto *image = banc_->trouver(QStringLiteral("piece-bon-5"))->findChild<IconePeinte *>();
    QCOMPARE(image->nom(), QStringLiteral("image"));
    QCOMPARE(banc_->trouver(QStringLiteral("piece-bon-7"))->findChild<IconePeinte *>()->nom(), QStringLiteral("file"));
    // Nature, author and date are joined by " · ", and the server's timestamp is cut down to a
    // day: 2026-01-22T15:00 is shown 22/01/2026.
    QCOMPARE(banc_->trouver(QStringLiteral("piece-bon-5"))
                 ->findChild<TextePeint *>(QStringLiteral("piece-bon-sous-titre"))
                 ->texte(),
             QStringLiteral("Bon signé · par Awa Koné · le 22/01/2026"));
    // Opening fetches the bytes from the server and hands a file to the opening service. The wait
    // covers this download.
    QTest::mouseClick(
        banc_->trouver(QStringLiteral("piece-bon-5"))->findChild<QAbstractButton *>(QStringLiteral("ouvrir-piece-bon")),
        Qt::LeftButton);
    QTRY_COMPARE(banc_->services.ouverture->fichiers.size(), 1);
    // Just the end of the path is compared: the folder depends on the machine, but the name must
    // be kept so that the system recognises the extension.
    QVERIFY(banc_->services.ouverture->fichiers.first().endsWith(QStringLiteral("bon-signe.png")));
}

// A failed reading must look different from an empty list and offer to try again. Like
// piecesListe(), this test programs the attachments before opening the dialog.
void TestDetailBon::piecesLectureManquee()
{
    banc_ = std::make_unique<BancEcran>(optionsAvec({QStringLiteral("biens.voir"), QStringLiteral("biens.modifier")}));
    QVERIFY(banc_->pret());
    repondreLectures(banc_->serveur, Json::array(), Json::array(), pageMouvementsJson(Json::array()));
    const QString chemin = QStringLiteral("/api/dossiers/3/transferts/1/pieces");
    // The replies are given in order: the error for the reading at opening, then the list for the
    // one started by « Réessayer ».
    banc_->serveur.repondreSuite(
        "GET", chemin, {Reponse::erreur(500, QStringLiteral("Erreur du serveur.")), Reponse::json(piecesJson())});
    lancer(ouvrirDetailBon(banc_->montrer(new QWidget), *banc_->conteneur, lire(bonJson(1, "soumis"))));
    // The view is searched again at each attempt of the wait, since it may not exist yet; the &&
    // below then avoids using a null pointer.
    auto lecture = [&] { return banc_->trouver<VueLecture>(QStringLiteral("pieces-bon-lecture")); };
    QTRY_VERIFY(lecture() && lecture()->etat() == VueLecture::Etat::erreur);
    // L'échec ne se lit pas comme une liste vide, qui inviterait à joindre une seconde fois.
    QVERIFY(!banc_->trouver(QStringLiteral("pieces-bon-aucune")) ||
            !banc_->visible(QStringLiteral("pieces-bon-aucune")));
    QList<QAbstractButton *> boutons = lecture()->findChildren<QAbstractButton *>();
    auto reessayer = std::find_if(boutons.cbegin(), boutons.cend(),
                                  [](QAbstractButton *b) { return b->text() == QStringLiteral("Réessayer"); });
    // The iterator is checked before being dereferenced: a missing button stops the test here
    // instead of crashing it.
    QVERIFY(reessayer != boutons.cend());
    QTest::mouseClick(*reessayer, Qt::LeftButton);
    QTRY_VERIFY(banc_->trouver(QStringLiteral("piece-bon-5")));
    // One reading at opening and one for the button: the failure does not set off retries of its
    // own.
    QCOMPARE(banc_->lectures(chemin).size(), 2);
}

// Sends a file twice, once accepted and once refused. The file chooser is replaced by an override,
// since a system dialog would block the test.
void TestDetailBon::piecesEnvoi()
{
    auto fichier =
        std::make_shared<std::optional<FichierNomme>>(FichierNomme{QStringLiteral("bon signé.pdf"), "%PDF-1.4"});
    std::vector<Surcharge> surcharges;
    // The replacement answers at once with the shared file. The lambda holds its own share of it,
    // so the file lives as long as the provider may call the chooser.
    surcharges.push_back(
        surcharger(choisirPieceProvider,
                   ChoisirPiece([fichier](bool) -> QCoro::Task<std::optional<FichierNomme>> { co_return *fichier; })));
    QVERIFY(ouvrir(bonJson(1, "soumis"), {QStringLiteral("biens.voir"), QStringLiteral("biens.modifier")},
                   std::move(surcharges)));
    const QString chemin = QStringLiteral("/api/dossiers/3/transferts/1/pieces");
    banc_->serveur.repondre("POST", chemin, Reponse::json(Json{{"data", {{"id", 8}, {"nom", "bon signé.pdf"}}}}, 201));
    // The dialog reads the list on its own at opening, so the rereading is measured against the
    // count before the click and not against a fixed number.
    const qsizetype lecturesAvant = banc_->lectures(chemin).size();
    QTest::mouseClick(bouton("joindre-piece-bon"), Qt::LeftButton);
    QTRY_COMPARE(banc_->serveur.requetes("POST", chemin).size(), 1);
    // The file travels as a multipart part named "fichier", and the part is searched by that name.
    QVERIFY(banc_->serveur.requetes("POST", chemin).first().partie(QStringLiteral("fichier")));
    QTRY_COMPARE(banc_->barre()->texteCourant(), QStringLiteral("« bon signé.pdf » jointe au bon BT-2026-0001."));
    QTRY_VERIFY(banc_->lectures(chemin).size() > lecturesAvant);
    // The button is disabled during the sending. Waiting for it to return also prepares the second
    // click below, which a disabled button would ignore.
    QTRY_VERIFY(bouton("joindre-piece-bon")->isEnabled());

    // Un refus se dit dans la barre, message du serveur compris.
    banc_->serveur.repondre("POST", chemin, Reponse::erreur(422, QStringLiteral("Fichier trop lourd.")));
    QTest::mouseClick(bouton("joindre-piece-bon"), Qt::LeftButton);
    QTRY_COMPARE(banc_->barre()->texteCourant(), QStringLiteral("Fichier trop lourd."));
    QTRY_VERIFY(bouton("joindre-piece-bon")->isEnabled());
}

// Mouse and keyboard leave the focus in different places, and the reception inserts a question
// that takes the focus and gives it back. The rows combine these paths.
void TestDetailBon::clavierApresDecision_data()
{
    QTest::addColumn<QString>("decision");
    QTest::addColumn<QString>("chemin");
    QTest::addColumn<QString>("statut");
    QTest::addColumn<bool>("souris");
    QTest::addRow("réception au clavier")
        << QStringLiteral("enregistrer-reception") << QStringLiteral("execution") << QStringLiteral("execute") << false;
    QTest::addRow("réception à la souris")
        << QStringLiteral("enregistrer-reception") << QStringLiteral("execution") << QStringLiteral("execute") << true;
    QTest::addRow("approbation à la souris")
        << QStringLiteral("approuver-bon") << QStringLiteral("approbation") << QStringLiteral("approuve") << true;
}

// When a decision succeeds, the button that had the focus disappears. The focus must stay inside
// the dialog during the sending and afterwards, or Tab and Escape would act on the page under the
// veil.
void TestDetailBon::clavierApresDecision()
{
    QFETCH(QString, decision);
    QFETCH(QString, chemin);
    QFETCH(QString, statut);
    // Ouvert de l'écran des mouvements, comme dans l'application : sous le voile, la page a ses
    // propres boutons et sa liste, où le focus ne doit pas tomber.
    banc_ = std::make_unique<BancEcran>(optionsAvec({QStringLiteral("biens.voir"), QStringLiteral("biens.modifier")}));
    QVERIFY(banc_->pret());
    // The order offers the approval and the reception together, so the same one serves every row
    // whatever its decision.
    const Json bon = bonJson(1, "approuve", {.approuver = true, .executer = true, .annuler = true});
    repondreLectures(banc_->serveur, Json::array({bon}), Json::array(),
                     pageMouvementsJson(Json::array({mouvementJson(1, "transfert")})));
    banc_->montrer(new EcranMouvements(*banc_->conteneur));
    QTRY_VERIFY(banc_->cliquable(QStringLiteral("carte-bon-1")));
    QTest::mouseClick(banc_->trouver<QWidget>(QStringLiteral("carte-bon-1")), Qt::LeftButton);
    QTRY_VERIFY(banc_->visible(QStringLiteral("detail-bon")));
    auto *d = banc_->trouver<DetailBon>(QStringLiteral("detail-bon"));
    QVERIFY(d);
    // The reply carries no flag, so the decision buttons go away once it is applied. It is held to
    // leave time to look at the focus during the sending.
    banc_->serveur.repondre("POST", QStringLiteral("/api/dossiers/3/transferts/1/") + chemin,
                            Reponse::json(Json{{"data", bonJson(1, statut.toUtf8().constData())}}).retenir());
    QFETCH(bool, souris);
    auto *bouton = banc_->trouver<QAbstractButton>(decision);
    QVERIFY(bouton);
    // The keyboard path sets the focus as Tab would, then presses Space, the key that activates a
    // button in Qt. The same gesture serves for the question.
    const auto appuyer = [souris](QWidget *cible) {
        if (souris) {
            QTest::mouseClick(cible, Qt::LeftButton);
        } else {
            cible->setFocus(Qt::TabFocusReason);
            QTest::keyClick(cible, Qt::Key_Space);
        }
    };
    appuyer(bouton);
    if (decision == QStringLiteral("enregistrer-reception")) {
        QTRY_VERIFY(dessus<DialogueConfirmation>());
        appuyer(dessus<DialogueConfirmation>()->boutonConfirmer());
        // The question must be gone before the focus is examined: as long as it is open, it holds
        // the focus itself.
        QTRY_VERIFY(!dessus<DialogueConfirmation>());
    }
    QTRY_COMPARE(banc_->serveur.nombreRetenues(), 1);
    // Pendant l'envoi, le clavier reste dans le dialogue, dont les boutons sont grisés.
    QVERIFY(QApplication::focusWidget());
    // The dialog itself is accepted as well as its children: with its buttons greyed, it may have
    // to keep the focus on its own.
    QVERIFY(QApplication::focusWidget() == d || d->isAncestorOf(QApplication::focusWidget()));
    banc_->serveur.relacher();
    QTRY_VERIFY(!d->etat().enCours);
    // Two outcomes are accepted, a button removed or a button hidden, because what matters is that
    // the former holder of the focus is no longer available.
    QTRY_VERIFY(!banc_->trouver<QAbstractButton>(decision) || banc_->trouver<QAbstractButton>(decision)->isHidden());
    // Sans clic : le focus est dans le dialogue, Tab passe au suivant, Échap le ferme.
    QWidget *focus = QApplication::focusWidget();
    QVERIFY(focus);
    QVERIFY(focus == d || d->isAncestorOf(focus));
    QTest::keyClick(focus, Qt::Key_Tab);
    QWidget *suivant = QApplication::focusWidget();
    // A different widget is required: a focus that stayed in place would mean that Tab leads
    // nowhere, and one outside d that the keyboard has escaped.
    QVERIFY(suivant && suivant != focus && d->isAncestorOf(suivant));
    // Escape is sent to the focused child, not to the dialog, so it has to travel up to close it,
    // as it does for a user.
    QTest::keyClick(suivant, Qt::Key_Escape);
    QTRY_VERIFY(!banc_->trouver(QStringLiteral("detail-bon")));
}

void TestDetailBon::decisionApresFermeture_data()
{
    QTest::addColumn<bool>("reussie");
    QTest::addRow("décidé") << true;
    // Un refus du serveur (déjà décidé ailleurs) : les bons montrés sont périmés eux aussi.
    QTest::addRow("refusée") << false;
}

// The detail is closed while the server still holds the reply. The decision has left anyway, so
// whatever its outcome the lists must be marked for rereading even though the dialog that sent it
// is gone.
void TestDetailBon::decisionApresFermeture()
{
    QFETCH(bool, reussie);
    QVERIFY(ouvrir(bonJson(1, "soumis", {.approuver = true})));
    // L'écran derrière le dialogue regarde les bons en cours.
    Abonnement regard(*banc_->conteneur);
    regard.surveiller(bonsProvider(false), [](const EtatAsync<QList<BonTransfert>> &) {});
    banc_->serveur.repondre("POST", QStringLiteral("/api/dossiers/3/transferts/1/approbation"),
                            (reussie ? Reponse::json(Json{{"data", bonJson(1, "approuve")}})
                                     : Reponse::erreur(409, QStringLiteral("Ce bon a déjà été décidé.")))
                                .retenir());
    QTest::mouseClick(bouton("approuver-bon"), Qt::LeftButton);
    // Closing before the request reaches the server would test another case; here it is known to
    // be on its way.
    QTRY_COMPARE(banc_->serveur.nombreRetenues(), 1);
    // « Fermer » reste actif pendant la décision.
    QVERIFY(bouton("detail-bon-fermer")->isEnabled());
    QTest::mouseClick(bouton("detail-bon-fermer"), Qt::LeftButton);
    QTRY_VERIFY(!banc_->trouver(QStringLiteral("detail-bon")));
    QList<const DefinitionProvider *> invalides;
    // Installed after the closing and before the release, the spy notes just what the reply
    // causes.
    banc_->conteneur->espionInvalidation = [&invalides](const DefinitionProvider &p) { invalides << &p; };
    banc_->serveur.relacher();
    // Décidé sur le serveur : les bons, l'historique et le tableau de bord se relisent quand même.
    QTRY_VERIFY(invalides.contains(&tableauDeBordProvider));
    QVERIFY(invalides.contains(&historiqueMouvementsProvider));
    // bonsProvider is a family: it is its instances, one per argument, that are invalidated. Their
    // addresses are not that of the family, hence the comparison through famille().
    QVERIFY(std::any_of(invalides.cbegin(), invalides.cend(),
                        [](const DefinitionProvider *p) { return p->famille() == &bonsProvider; }));
    // Le message n'a plus de dialogue où se dire.
    QCoreApplication::processEvents();
    QVERIFY(banc_->barre()->texteCourant() != QStringLiteral("Bon BT-2026-0001 approuvé."));
}

// Le détail fermé pendant la question : l'annulation confirmée part quand même, une fois, se
// relit et se dit dans la barre de la fenêtre.
void TestDetailBon::confirmeeApresFermeture()
{
    // A QPointer becomes null when the dialog is destroyed, which lets the test wait for the real
    // destruction and not just for a hidden window.
    QPointer<DetailBon> d = ouvrir(bonJson(1, "soumis", {.annuler = true}));
    QVERIFY(d);
    const QString chemin = QStringLiteral("/api/dossiers/3/transferts/1/annulation");
    banc_->serveur.repondre("POST", chemin, Reponse::json(Json{{"data", bonJson(1, "annule")}}));
    QTest::mouseClick(bouton("annuler-bon"), Qt::LeftButton);
    QTRY_VERIFY(dessus<DialogueConfirmation>());
    // The question is kept aside because it has to survive the detail that asked it: it is
    // confirmed below once the detail no longer exists.
    auto *confirmation = dessus<DialogueConfirmation>();
    // Closes the detail, with the question still open above it; it does not answer the question.
    d->annuler();
    QTRY_VERIFY(!d);
    QList<const DefinitionProvider *> invalides;
    banc_->conteneur->espionInvalidation = [&invalides](const DefinitionProvider &p) { invalides << &p; };
    QTest::mouseClick(confirmation->boutonConfirmer(), Qt::LeftButton);
    // The confirmation still sends the request, and just once, without the detail to carry it. Its
    // message therefore goes to the bar of the window, where decisionApresFermeture() expects none
    // for an approval.
    QTRY_COMPARE(banc_->serveur.requetes("POST", chemin).size(), 1);
    QTRY_VERIFY(invalides.contains(&tableauDeBordProvider));
    QTRY_COMPARE(banc_->barre()->texteCourant(), QStringLiteral("Bon BT-2026-0001 annulé."));
}

void TestDetailBon::refusRelitLesBons()
{
    // Le bon a été décidé ailleurs : le refus du serveur se dit dans l'avis, et ce qui est montré
    // derrière le dialogue se relit.
    DetailBon *d = ouvrir(bonJson(1, "soumis", {.approuver = true}));
    QVERIFY(d);
    banc_->serveur.repondre("POST", QStringLiteral("/api/dossiers/3/transferts/1/approbation"),
                            Reponse::erreur(409, QStringLiteral("Ce bon a déjà été décidé.")));
    QList<const DefinitionProvider *> invalides;
    banc_->conteneur->espionInvalidation = [&invalides](const DefinitionProvider &p) { invalides << &p; };
    QTest::mouseClick(bouton("approuver-bon"), Qt::LeftButton);
    QTRY_VERIFY(banc_->trouver<EncadreAvis>(QStringLiteral("detail-bon-erreur")));
    // No further wait: once the notice is visible, the invalidation must already have taken place.
    QVERIFY(invalides.contains(&tableauDeBordProvider));
    // L'échec se dit dans le dialogue, pas dans la barre.
    QVERIFY(banc_->barre()->texteCourant() != QStringLiteral("Ce bon a déjà été décidé."));
    // The end of the sending is also recorded on failure; otherwise the bar would stay greyed and
    // no other decision could be made.
    QVERIFY(!d->etat().enCours);
}

// Two ways to run out of width: a window of 560 pixels with normal text, and a wide one whose text
// is enlarged by 1.3.
void TestDetailBon::passeALaLigne_data()
{
    QTest::addColumn<QSize>("taille");
    QTest::addColumn<double>("facteur");
    QTest::addRow("fenêtre étroite") << QSize(560, 800) << 1.0;
    QTest::addRow("1280 × 800, très grand texte") << QSize(1280, 800) << 1.3;
}

void TestDetailBon::passeALaLigne()
{
    QFETCH(QSize, taille);
    QFETCH(double, facteur);
    // The factor is set before the opening, so the dialog is measured with the enlarged text from
    // the start; cleanup() puts it back to 1.
    definirFacteurTexte(facteur);
    // Worst case for the width: all the flags are set, which shows five buttons, and the
    // assignment gives the print button its long label. The lengthened number below does the same
    // for the title.
    Json bon = bonJson(1, "soumis", {.approuver = true, .refuser = true, .executer = true, .annuler = true}, true);
    bon["numero"] = "BT-2026-0001-SIEGE-ABIDJAN";
    DetailBon *d = ouvrir(bon, {QStringLiteral("biens.voir"), QStringLiteral("biens.modifier")}, {}, taille);
    QVERIFY(d);
    // Lets the pending layout events run before the geometry is read.
    QTest::qWait(0);
    // Chaque bouton à sa taille entière, dans la largeur du dialogue : la rangée passe à la ligne.
    QWidget *actions = banc_->trouver(QStringLiteral("detail-bon-actions"));
    // Collects the top of each button: as many different values as there are rows, so at least 2
    // proves that the bar has wrapped.
    QSet<int> lignes;
    for (const char *cle : {"imprimer-bon", "annuler-bon", "refuser-bon", "approuver-bon", "enregistrer-reception"}) {
        QAbstractButton *b = bouton(cle);
        QVERIFY2(b && b->isVisible(), cle);
        QVERIFY2(b->width() >= b->sizeHint().width(), cle);
        // Each rectangle is brought into the coordinates of the bar. QRect::right() is left +
        // width - 1, the last pixel covered, hence the strict comparison with the width of the
        // bar.
        const QRect dans(b->mapTo(actions, QPoint(0, 0)), b->size());
        QVERIFY2(dans.left() >= 0 && dans.right() < actions->width(), cle);
        QVERIFY2(dans.bottom() < actions->height(), cle);
        lignes.insert(dans.top());
    }
    QVERIFY(lignes.size() >= 2);
    // Le titre et sa pastille entiers : la pastille passe sous le titre plutôt que de se couper.
    auto *titre = banc_->trouver<TextePeint>(QStringLiteral("detail-bon-titre"));
    auto *pastille = banc_->trouver<Pastille>(QStringLiteral("detail-bon-statut"));
    QVERIFY(titre && pastille);
    QVERIFY(pastille->width() >= pastille->sizeHint().width());
    // Le titre trop long passe à la ligne, toutes ses lignes montrées.
    QVERIFY(titre->height() >=
            qFloor(TextePeint::hauteur(titre->texte(), titre->style(), titre->width(), titre->lignesMax())));
    QWidget *fermer = banc_->trouver(QStringLiteral("detail-bon-fermer"));
    // The close button and the badge do not have to share a parent, so both are mapped into the
    // dialog before being compared.
    const QRect zoneFermer(fermer->mapTo(d, QPoint(0, 0)), fermer->size());
    const QRect zonePastille(pastille->mapTo(d, QPoint(0, 0)), pastille->size());
    QVERIFY(!zoneFermer.intersects(zonePastille));
    QVERIFY(zonePastille.right() < d->width());
    QVERIFY(pastille->mapTo(d, QPoint(0, 0)).y() > titre->mapTo(d, QPoint(0, 0)).y());
    // The width in the name, 560 or 1280, keeps the capture of one row from replacing that of the
    // other.
    banc_->capturer(QStringLiteral("bon-detail-a-la-ligne-") + QString::number(taille.width()));
}

void TestDetailBon::capturesEtroitGrandTexte()
{
    definirFacteurTexte(1.3);
    Json bon = bonJson(1, "approuve", {.executer = true, .annuler = true}, true);
    QVERIFY(ouvrir(bon, {QStringLiteral("biens.voir"), QStringLiteral("biens.modifier")}, {}, QSize(1280, 800)));
    // The capture waits for the attachments to be read, so that it shows the final state and not
    // the loading.
    QTRY_VERIFY(banc_->trouver(QStringLiteral("pieces-bon-aucune")));
    banc_->capturerDeuxPalettes(QStringLiteral("bon-detail-1280x800-grand-texte"));
}

// Le clavier part de la croix ; Tab va à la première décision, jamais à la zone qui défile.
void TestDetailBon::clavierALOuverture()
{
    // The keyboard order checked is close, print, cancel. A scroll area can take the focus by
    // itself in Qt, and would then slip in between the close button and the bar.
    DetailBon *d = ouvrir(bonJson(1, "soumis", {.approuver = true, .refuser = true, .annuler = true}));
    QVERIFY(d);
    QTRY_COMPARE(QApplication::focusWidget(), banc_->trouver(QStringLiteral("detail-bon-fermer")));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    // QCOMPARE wants the same type on both sides: focusWidget() gives a QWidget pointer, so the
    // button is converted.
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(bouton("imprimer-bon")));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(bouton("annuler-bon")));
}

// Dans une fenêtre assez haute, la carte a la hauteur de son corps : pas de vide sous les pièces.
void TestDetailBon::hauteurDuContenu()
{
    DetailBon *d = ouvrir(bonJson(1, "execute"));
    QVERIFY(d);
    QTRY_VERIFY(banc_->trouver(QStringLiteral("pieces-bon-aucune")));
    // La fenêtre qui change replace la carte, les pièces lues.
    banc_->fenetre.resize(banc_->fenetre.size() + QSize(0, 1));
    // The search stops at direct children, so a scroll area nested in the content cannot be taken
    // for that of the body.
    auto *zone = d->findChild<QScrollArea *>(QString(), Qt::FindDirectChildrenOnly);
    QVERIFY(zone);
    // The height available equals what the layout asks for at this width: less would make the body
    // scroll, more would leave a gap at the bottom.
    QTRY_COMPARE(zone->viewport()->height(), zone->widget()->layout()->totalHeightForWidth(zone->viewport()->width()));
}

// Les pièces lues, la carte quitte la hauteur de leur attente d'elle-même : pas de vide sous
// « Aucune pièce jointe. ».
void TestDetailBon::hauteurSuitLesPieces()
{
    // Same measurement as hauteurDuContenu(), but the window is not resized: the card has to
    // shrink by itself when the attachments arrive.
    DetailBon *d = ouvrir(bonJson(1, "execute"));
    QVERIFY(d);
    QTRY_VERIFY(banc_->trouver(QStringLiteral("pieces-bon-aucune")));
    auto *zone = d->findChild<QScrollArea *>(QString(), Qt::FindDirectChildrenOnly);
    QVERIFY(zone);
    QTRY_COMPARE(zone->viewport()->height(), zone->widget()->layout()->totalHeightForWidth(zone->viewport()->width()));
    // The whole card is checked too, not just its body: its height is the one it asks for at its
    // present width.
    QCOMPARE(d->height(), d->heightForWidth(d->width()));
}

void TestDetailBon::captures()
{
    const std::vector<std::pair<const char *, Json>> etats{
        {"soumis", bonJson(1, "soumis", {.approuver = true, .refuser = true, .annuler = true})},
        {"approuve", bonJson(1, "approuve", {.executer = true, .annuler = true}, true)},
        {"execute", bonJson(1, "execute")},
        {"annule", bonJson(1, "annule")}};
    // Each turn opens a new bench, which replaces the previous one, so a state leaves nothing
    // behind for the next capture. The names complete the file name, one per state.
    for (const auto &[nom, bon] : etats) {
        QVERIFY(ouvrir(bon));
        QTRY_VERIFY(banc_->trouver(QStringLiteral("pieces-bon-aucune")));
        banc_->capturerDeuxPalettes(QStringLiteral("bon-detail-") + QString::fromLatin1(nom));
    }
    Json refuse = bonJson(1, "refuse");
    // The refused order is handled apart because it needs a reason, without which its notice would
    // be missing from the capture.
    refuse["motif_refus"] = "Pas de budget cette année";
    QVERIFY(ouvrir(refuse));
    banc_->capturerDeuxPalettes(QStringLiteral("bon-detail-refuse"));
}

// QTEST_MAIN creates a QApplication, which the widgets, the focus and the captures require.
QTEST_MAIN(TestDetailBon)
#include "tst_detail_bon.moc"
