// Les paramètres du dossier de bout en bout, contre le serveur d'essai : l'écran et ses cartes
// (captures en clair et en sombre), un nouveau modèle de numéros que reçoit le bien inscrit
// ensuite, une famille ajoutée, l'archive de remise enregistrée avec son empreinte, la Box
// reliée puis déliée.

#include "admin/carte_remise_dossier.h"
#include "admin/dialogue_lien_box.h"
#include "api/client_api.h"
#include "api/session_providers.h"
#include "application_essai.h"
#include "closing/ecran_parametres.h"
#include "closing/editeur_numerotation.h"
#include "locations/formulaire_famille.h"
#include "shell/demarrage.h"
#include "shell/routes.h"
#include "socle/conteneur.h"
#include "socle/ui/hote_dialogues.h"
#include "socle/ui/routeur.h"
#include "support/capture.h"
#include "support/frappe.h"
#include "support/outils_api.h"
#include "support/services_factices.h"
#include "ui/barre_messages.h"
#include "ui/bouton_teinte.h"
#include "ui/cadre_dialogue.h"
#include "ui/champ_texte.h"
#include "ui/dialogue_confirmation.h"
#include "ui/ligne_info.h"
#include "ui/page_ecran.h"
#include "ui/palette.h"
#include "ui/pastille.h"
#include "ui/texte_peint.h"
#include "ui/theme.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// Walks through the settings screen against the trial server in a single scenario, changing one
// thing per card and checking the effect outside the widget that made it. A new numbering model is
// checked by creating an asset through the API, the handover archive by hashing the saved file,
// and the removal of the Box link by asking the server. montrer brings a card into view and
// confirmer accepts the pending confirmation; both work on the screen pointer that the scenario
// sets first. The steps share one server and one session, so a change made by one is still there
// for the next.
class TestParametres : public QObject {
    Q_OBJECT

private slots:
    // Qt's test mode keeps the standard paths of this run apart from the user's own.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void reglerLeDossier();

private:
    // Needs ecran_ to be set. An unknown key fails the test and is printed in the message.
    void montrer(const QString &cle);
    void confirmer();

    ApplicationEssai app_;
    // Null until the scenario has opened the screen. The window owns it, so it is never deleted
    // here.
    EcranParametres *ecran_ = nullptr;
};

// Fait défiler la page jusqu'à la vue de cette clé.
void TestParametres::montrer(const QString &cle)
{
    QWidget *vue = ecran_->findChild<QWidget *>(cle);
    QVERIFY2(vue, qPrintable(cle));
    // Seulement vers le bas : la page garde sa marge de gauche.
    if (auto *defilement = ecran_->findChild<QScrollArea *>(QStringLiteral("parametres-defilement"))) {
        // Takes the top of the view in the coordinates of the scrolled content and keeps 16 pixels
        // above it: a view at 500 scrolls to 484. One at 10 would give -6, which the scroll bar
        // brings back to its minimum.
        defilement->verticalScrollBar()->setValue(vue->mapTo(defilement->widget(), QPoint(0, 0)).y() - 16);
        defilement->horizontalScrollBar()->setValue(0);
    }
    // Runs the event loop for a moment so that the scroll and the repaint take effect before a
    // capture.
    QTest::qWait(30);
}

// Waits for the confirmation to close as well as to open, so that the next step doesn't find it
// still in the way.
void TestParametres::confirmer()
{
    DialogueConfirmation *confirmation = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((confirmation = dialogueOuvert<DialogueConfirmation>(ecran_)), 10000);
    confirmation->boutonConfirmer()->click();
    QTRY_VERIFY_WITH_TIMEOUT(!dialogueOuvert<DialogueConfirmation>(ecran_), 10000);
}

void TestParametres::reglerLeDossier()
{
    app_.demarrerConnecte();
    // A failure inside demarrerConnecte only leaves that function, so the scenario has to stop
    // itself here.
    if (QTest::currentTestFailed())
        return;

    app_.conteneur->lire(routeurProvider)->aller(QStringLiteral("/parametres"));
    QTRY_VERIFY_WITH_TIMEOUT((ecran_ = app_.fenetre->findChild<EcranParametres *>()), 10000);
    // Awa administre le serveur et voit les montants : toutes les cartes.
    for (const QString cle : {"carte-dossier", "carte-numerotation", "tableau-familles", "carte-archivage-box",
                              "carte-sauvegardes", "carte-remise-dossier"})
        QTRY_VERIFY2_WITH_TIMEOUT(ecran_->findChild<QWidget *>(cle) && ecran_->findChild<QWidget *>(cle)->isVisible(),
                                  qPrintable(cle), 10000);
    auto *prochain = ecran_->findChild<LigneInfo *>(QStringLiteral("prochain-numero"));
    QTRY_VERIFY_WITH_TIMEOUT((prochain = ecran_->findChild<LigneInfo *>(QStringLiteral("prochain-numero"))), 10000);
    // Records the starting point: numbers begin with EXE- before the model changes, so the INFO-
    // prefix expected later can only come from the change.
    QCOMPARE(prochain->texteValeur().left(4), QStringLiteral("EXE-"));
    QTRY_VERIFY_WITH_TIMEOUT(ecran_->findChild<QWidget *>(QStringLiteral("famille-INFO")), 10000);
    app_.capturer(QStringLiteral("e2e-parametres-ecran"));

    // Un modèle par famille : le prochain numéro annoncé est celui du bien inscrit ensuite.
    ecran_->findChild<QAbstractButton *>(QStringLiteral("modifier-numerotation"))->click();
    EditeurNumerotation *editeur = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((editeur = dialogueOuvert<EditeurNumerotation>(ecran_)), 10000);
    editeur->findChild<QAbstractButton *>(QStringLiteral("modele-Par famille"))->click();
    // The preview must show the first two numbers of the chosen model before anything is saved.
    QTRY_COMPARE(editeur->texteApercu(), QStringLiteral("INFO-00001   ·   INFO-00002"));
    app_.capturer(QStringLiteral("e2e-parametres-editeur-numerotation"));
    editeur->boutonAction()->click();
    QTRY_VERIFY_WITH_TIMEOUT(!dialogueOuvert<EditeurNumerotation>(ecran_), 10000);
    // The line is looked up on each try, because saving may rebuild the card and the earlier
    // pointer can't be relied on. The text is read only once the line is found.
    QTRY_VERIFY_WITH_TIMEOUT((prochain = ecran_->findChild<LigneInfo *>(QStringLiteral("prochain-numero"))) &&
                                 prochain->texteValeur().startsWith(QStringLiteral("INFO-")),
                             10000);
    // Copied before the asset is created, since the creation uses up this number and the screen
    // may then announce the next.
    const QString annonce = prochain->texteValeur();
    const std::shared_ptr<ClientApi> client = app_.conteneur->lire(clientApiProvider);
    const qint64 dossier = lireIdDossierCourant(*app_.conteneur);
    // Holds no number, so the one that comes back is the server's choice. The valuation method and
    // the fiscal plan are sent as explicit nulls, not left out.
    const Json bien{{"designation", "Portable de la comptabilité"},
                    {"famille_id", 1},
                    {"lieu_id", 3},
                    {"comptabilite",
                     {{"compte", "2442"},
                      {"valeur_origine", 850000},
                      {"methode_valorisation", nullptr},
                      {"date_estimee", false},
                      {"valeur_residuelle", 0},
                      {"date_mise_en_service", "2024-09-01"},
                      {"date_acquisition", "2024-08-20"},
                      {"plans", {{"comptable", {{"methode", "lineaire"}, {"duree_mois", 36}}}, {"fiscal", nullptr}}}}}};
    const ResultatEnregistrementBien cree = attendre(client->creerBien(dossier, bien));
    // The number is optional, so the expected value is wrapped too: an asset without a number then
    // fails the comparison instead of being dereferenced.
    QCOMPARE(cree.data.numero, std::optional<QString>(annonce));
    // Reading the asset again shows that the number was stored and not only returned by the
    // creation.
    const Bien relu = attendre(client->lireBien(dossier, cree.data.id));
    QCOMPARE(relu.numero, std::optional<QString>(annonce));

    // Une famille ajoutée par son formulaire.
    montrer(QStringLiteral("tableau-familles"));
    ecran_->findChild<QAbstractButton *>(QStringLiteral("nouvelle-famille"))->click();
    FormulaireFamille *famille = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((famille = dialogueOuvert<FormulaireFamille>(ecran_)), 10000);
    famille->champCode()->ligne()->setFocus();
    // Typed in lower case on purpose of the check further down, which looks for the row under
    // CLIM: the code must end up in capitals.
    taper(famille->champCode()->ligne(), QStringLiteral("clim"));
    taper(famille->champCompte()->ligne(), QStringLiteral("2441"));
    taper(famille->champLibelle()->ligne(), QStringLiteral("Climatiseurs"));
    taper(famille->champDuree()->ligne(), QStringLiteral("5"));
    app_.capturer(QStringLiteral("e2e-parametres-famille"));
    famille->boutonAction()->click();
    QTRY_VERIFY_WITH_TIMEOUT(!dialogueOuvert<FormulaireFamille>(ecran_), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(BarreMessages::de(ecran_)->texteCourant(),
                              QStringLiteral("Famille « Climatiseurs » ajoutée."), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(ecran_->findChild<QWidget *>(QStringLiteral("famille-CLIM")), 10000);
    montrer(QStringLiteral("famille-CLIM"));
    app_.capturer(QStringLiteral("e2e-parametres-familles"));

    // L'archive de remise, enregistrée là où l'utilisateur le veut, avec son empreinte.
    QTemporaryDir dossierArchive;
    const QString chemin = dossierArchive.filePath(QStringLiteral("remise.zip"));
    // The fake file service needs its answer before the click, since it stands in for the dialog
    // where a user would pick the path.
    app_.services->fichiers->reponses.push_back(chemin);
    montrer(QStringLiteral("carte-remise-dossier"));
    ecran_->findChild<QAbstractButton *>(QStringLiteral("remettre-dossier"))->click();
    confirmer();
    // If the file never appears, the failure shows the current text of the message bar, where the
    // application reports its results.
    QTRY_VERIFY2_WITH_TIMEOUT(QFile::exists(chemin), qPrintable(BarreMessages::de(ecran_)->texteCourant()), 10000);
    QCOMPARE(app_.services->fichiers->nomsSuggeres.last(), QStringLiteral("Tavelin remise EXE.zip"));
    QFile fichier(chemin);
    QVERIFY(fichier.open(QIODevice::ReadOnly));
    const QByteArray octets = fichier.readAll();
    // These four bytes open a ZIP entry. An archive with no entries starts differently, so this
    // also requires at least one file inside.
    QVERIFY(octets.startsWith("PK\x03\x04"));
    TexteSelectionnable *empreinte = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((empreinte = ecran_->findChild<TexteSelectionnable *>(QStringLiteral("empreinte-remise"))),
                             10000);
    // The hash is computed afresh from the bytes on disk and must match the text shown: 64
    // lower-case hexadecimal digits.
    QCOMPARE(empreinte->text(),
             QString::fromLatin1(QCryptographicHash::hash(octets, QCryptographicHash::Sha256).toHex()));
    montrer(QStringLiteral("carte-remise-dossier"));
    app_.capturer(QStringLiteral("e2e-parametres-remise"));

    // La Box d'essai, sur ce serveur même : reliée sans certificat, puis déliée.
    montrer(QStringLiteral("carte-archivage-box"));
    QAbstractButton *relier = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((relier = ecran_->findChild<QAbstractButton *>(QStringLiteral("relier-dossivo"))) &&
                                 relier->isVisible(),
                             10000);
    relier->click();
    DialogueLienBox *lien = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((lien = dialogueOuvert<DialogueLienBox>(ecran_)), 10000);
    lien->champAdresse()->ligne()->setFocus();
    taper(lien->champAdresse()->ligne(), QStringLiteral("127.0.0.1:8790"));
    lien->boutonChercher()->click();
    // The search is asynchronous. The action button is checked only once the probe has a result,
    // and the code is typed after that.
    QTRY_VERIFY_WITH_TIMEOUT(lien->etat().sonde.has_value(), 10000);
    QTRY_VERIFY(lien->boutonAction()->isEnabled());
    taper(lien->champCode()->ligne(), QStringLiteral("482 913"));
    app_.capturer(QStringLiteral("e2e-parametres-dialogue-box"));
    lien->boutonAction()->click();
    QTRY_VERIFY_WITH_TIMEOUT(!dialogueOuvert<DialogueLienBox>(ecran_), 10000);
    // Only the start of the message is compared, so the text that follows the name may vary.
    QTRY_VERIFY_WITH_TIMEOUT(
        BarreMessages::de(ecran_)->texteCourant().startsWith(QStringLiteral("Dossier relié à Box Dossivo d’essai")),
        10000);
    Pastille *etat = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((etat = ecran_->findChild<Pastille *>(QStringLiteral("lien-box-etat"))), 10000);
    QCOMPARE(etat->texte(), QStringLiteral("Relié"));
    montrer(QStringLiteral("carte-archivage-box"));
    app_.capturer(QStringLiteral("e2e-parametres-box-reliee"));
    ecran_->findChild<QAbstractButton *>(QStringLiteral("delier-box"))->click();
    // Unlinking asks for confirmation first; without this call the link would stay in place.
    confirmer();
    QTRY_COMPARE_WITH_TIMEOUT(BarreMessages::de(ecran_)->texteCourant(),
                              QStringLiteral("Lien retiré : la Box a été prévenue."), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(ecran_->findChild<QWidget *>(QStringLiteral("avis-pas-relie")), 10000);
    // Asks the server itself: an empty result means that no link remains, whatever the screen
    // displays.
    QVERIFY(!attendre(client->lireLienGed(dossier)));
}

QTEST_MAIN(TestParametres)
#include "tst_parametres.moc"
