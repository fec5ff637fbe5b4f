// Le dialogue du mot de passe et le bandeau du mot de passe provisoire, par le vrai conteneur
// et le vrai client HTTP contre le serveur factice.

#include "support/affichage_provisoire.h"
#include "support/outils_api.h"

#include "api/session_providers.h"
#include "socle/taches.h"
#include "support/banc_ecran.h"
#include "support/capture.h"
#include "support/enregistrements_json.h"
#include "ui/barre_messages.h"
#include "ui/bouton_teinte.h"
#include "ui/champ_controleur.h"
#include "ui/champ_libelle.h"
#include "ui/champ_texte.h"
#include "ui/controleur_formulaire.h"
#include "ui/encadre_avis.h"
#include "ui/mot_de_passe.h"
#include "ui/mot_de_passe_dialogue.h"
#include "ui/palette.h"
#include "ui/texte_peint.h"
#include "ui/theme.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

namespace {

using namespace std::chrono_literals;

// Compared character for character with the text in the message bar after a successful change, so
// any rewording in the dialogue must be repeated here.
const QString messageSucces = QStringLiteral(
    "Mot de passe changé. Vos autres ordinateurs ont été déconnectés ; vos appareils de terrain restent connectés.");

// Overload that fixes the name and address and leaves the two values the tests vary: the account
// id and the provisional flag. Inside this namespace it hides the global function of the same
// name, hence the leading :: in the call below.
Json profilJson(qint64 id, bool provisoire)
{
    return ::profilJson({.id = id, .nom = "Awa Koné", .email = "awa@exemple.ci", .motDePasseProvisoire = provisoire});
}

// Shared between a test and the coroutine that waits for the dialogue. Two flags are needed
// because a cancelled dialogue also gives change = false; fini tells "closed without change" from
// "still open".
struct Resultat {
    bool fini = false;
    bool change = false;
};

// Opens the dialogue and records its outcome through a pointer, because the coroutine goes on
// after the call returns. The Resultat has to outlive it, which is why the tests close the
// dialogue and wait for fini before they end.
QCoro::Task<> ouvrirDans(QWidget *contexte, Conteneur *conteneur, Resultat *resultat)
{
    QCoro::Task<bool> ouverture = ouvrirDialogueMotDePasse(contexte, *conteneur);
    // Stored before fini is set, so a test that has seen fini can read change at once.
    resultat->change = co_await std::move(ouverture);
    resultat->fini = true;
}

// Returns the error shown under the field with this key, or an empty string when the error text is
// hidden, so text left in a hidden label does not count. isVisibleTo asks about visibility
// relative to the dialogue and does not depend on the window being on screen.
QString erreurSous(DialogueMotDePasse *dialogue, const QString &cle)
{
    TextePeint *texte = dialogue->champ(cle)->texteErreur();
    return texte->isVisibleTo(dialogue) ? texte->texte() : QString();
}

} // namespace

// Each test follows the same path: queue a reply on the fake server, open a session on the bench,
// show the window, then reach the dialogue through ouvrirDans or through the banner. Opening and
// sending are asynchronous, so results are awaited with the QTRY macros, which run the event loop
// until the condition holds or the time is up.
class TestMotDePasse : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs once, before the first bench exists, so that every window is built with the fonts,
    // palette and theme in place.
    void initTestCase()
    {
        chargerPolices();
        appliquerPalette(paletteClaire);
        installerTheme(construireTheme());
    }

    // Qt Test calls this before each test function and again before each data row. The bench
    // starts with no session and a hidden window, which lets a test queue its replies, open its
    // session and add a banner before anything is shown. If the check fails, Qt skips the test
    // function.
    void init()
    {
        banc_ = std::make_unique<BancEcran>(
            OptionsBanc{.session = SessionBanc::aucune, .fenetreMontree = false, .taille = {900, 700}});
        QVERIFY(banc_->pret());
    }

    // Destroys the bench after each row, so the next one starts with another server, container and
    // window.
    void cleanup() { banc_.reset(); }

    // Rien n'est rogné ; l'écart de confirmation n'est dit qu'à partir de 10 caractères.
    void reglesLocales_data()
    {
        // Three typed values, then the message expected under each field. An empty expected
        // message means no error; a row with three empty ones is a form that must be sent.
        QTest::addColumn<QString>("actuel");
        QTest::addColumn<QString>("nouveau");
        QTest::addColumn<QString>("confirmation");
        QTest::addColumn<QString>("erreurActuel");
        QTest::addColumn<QString>("erreurNouveau");
        QTest::addColumn<QString>("erreurConfirmation");
        const QString indiquez = QStringLiteral("Indiquez votre mot de passe actuel.");
        const QString court = QStringLiteral("Au moins 10 caractères.");
        const QString differents = QStringLiteral("Les deux mots de passe ne sont pas identiques.");
        // Two errors at once: the current password is missing and the new one has 0 characters.
        // Confirmation equals the new password, both being empty, so nothing is said under it.
        QTest::addRow("tout vide") << QString() << QString() << QString() << indiquez << court << QString();
        // One character below the limit: the length error appears alone, although the confirmation
        // differs too.
        QTest::addRow("9 caractères, confirmation différente") << "provisoire"
                                                               << "123456789"
                                                               << "987654321" << QString() << court << QString();
        // At 10 characters the length passes and the comparison takes over; the two values differ
        // in the last character alone, 9 against X.
        QTest::addRow("10 caractères, confirmation différente") << "provisoire"
                                                                << "0123456789"
                                                                << "012345678X" << QString() << QString() << differents;
        // Lower bound of the accepted lengths: 10 is enough, so the limit is inclusive.
        QTest::addRow("exactement 10, identiques") << "provisoire"
                                                   << "0123456789"
                                                   << "0123456789" << QString() << QString() << QString();
        // Des espaces comptent : rien n'est rogné.
        QTest::addRow("espaces") << " "
                                 << "          "
                                 << "          " << QString() << QString() << QString();
        // 17 characters against 18. Trimming either value before comparing would make them equal
        // and let this row through.
        QTest::addRow("confirmation avec espace final") << "provisoire"
                                                        << "une phrase courte"
                                                        << "une phrase courte " << QString() << QString() << differents;
    }

    void reglesLocales()
    {
        QFETCH(QString, actuel);
        QFETCH(QString, nouveau);
        QFETCH(QString, confirmation);
        QFETCH(QString, erreurActuel);
        QFETCH(QString, erreurNouveau);
        QFETCH(QString, erreurConfirmation);
        // Derived from the expected messages instead of a column of its own: "tout vide" expects
        // two errors, so nothing may be sent; "exactement 10, identiques" expects none, so one
        // request must leave.
        const bool envoye = erreurActuel.isEmpty() && erreurNouveau.isEmpty() && erreurConfirmation.isEmpty();
        banc_->serveur.repondre("POST", QStringLiteral("/api/mot-de-passe"), Reponse::json(profilJson(7, false)));
        ouvrirSessionProvisoire(QStringLiteral("J1"));
        montrer();
        Resultat resultat;
        lancer(ouvrirDans(&banc_->fenetre, banc_->conteneur.get(), &resultat));
        DialogueMotDePasse *dialogue = nullptr;
        // The dialogue appears some time after the launch, so the lookup is repeated until the
        // cast gives a non-null pointer. The inner parentheses mark the assignment as intended;
        // the pointer found is the one used below.
        QTRY_VERIFY((dialogue = qobject_cast<DialogueMotDePasse *>(HoteDialogues::dessus(&banc_->fenetre))));
        QTest::keyClicks(dialogue->champ(QStringLiteral("actuel"))->ligne(), actuel);
        QTest::keyClicks(dialogue->champ(QStringLiteral("nouveau"))->ligne(), nouveau);
        QTest::keyClicks(dialogue->champ(QStringLiteral("confirmation"))->ligne(), confirmation);
        QTest::mouseClick(dialogue->findChild<BoutonOccupe *>(QStringLiteral("enregistrer-mot-de-passe")),
                          Qt::LeftButton);
        if (!envoye) {
            QCOMPARE(erreurSous(dialogue, QStringLiteral("actuel")), erreurActuel);
            QCOMPARE(erreurSous(dialogue, QStringLiteral("nouveau")), erreurNouveau);
            QCOMPARE(erreurSous(dialogue, QStringLiteral("confirmation")), erreurConfirmation);
            // Local errors stay under their fields: the general notice is not created, and the
            // form has not entered the sending state.
            QVERIFY(!dialogue->avisErreur());
            QVERIFY(!dialogue->formulaire().enCours());
            // Entrée dans la confirmation refait la même vérification, sans rien envoyer non plus.
            QTest::keyClick(dialogue->champ(QStringLiteral("confirmation"))->ligne(), Qt::Key_Return);
            QCOMPARE(erreurSous(dialogue, QStringLiteral("nouveau")), erreurNouveau);
            QVERIFY(!dialogue->formulaire().enCours());
            // No filter on method or path here: the server must have received nothing whatsoever,
            // neither from the click nor from the Return key.
            QVERIFY(banc_->serveur.requetes().isEmpty());
            // Ends the waiting coroutine while resultat still exists, and checks in passing that a
            // cancelled dialogue reports no change.
            dialogue->annuler();
            QTRY_VERIFY(resultat.fini);
            QVERIFY(!resultat.change);
            return;
        }
        QTRY_VERIFY(resultat.fini);
        QVERIFY(resultat.change);
        const QList<RequeteRecue> envois = banc_->serveur.requetes("POST", QStringLiteral("/api/mot-de-passe"));
        // Exactly one request, so a click that sent the form twice would fail here.
        QCOMPARE(envois.size(), 1);
        QVERIFY(envois.first().json.has_value());
        // The confirmation is compared on the client and is not part of the body. In the row
        // "espaces" the body must carry one space and ten spaces, unchanged. The outer parentheses
        // keep the commas of the braces from splitting the macro arguments.
        COMPARER_JSON(*envois.first().json,
                      (Json{{"actuel", actuel.toStdString()}, {"nouveau", nouveau.toStdString()}}));
    }

    // Entrée dans la confirmation et Ctrl+Entrée envoient comme le bouton.
    void toucheEntree_data()
    {
        // The modifier travels as an int through the data table and is turned back into
        // Qt::KeyboardModifiers at the key press.
        QTest::addColumn<int>("modificateur");
        QTest::addRow("Entrée") << int(Qt::NoModifier);
        QTest::addRow("Ctrl+Entrée") << int(Qt::ControlModifier);
    }

    // The button is not touched: change can become true here through the key press alone.
    void toucheEntree()
    {
        QFETCH(int, modificateur);
        banc_->serveur.repondre("POST", QStringLiteral("/api/mot-de-passe"), Reponse::json(profilJson(7, false)));
        ouvrirSessionProvisoire(QStringLiteral("J1"));
        montrer();
        Resultat resultat;
        lancer(ouvrirDans(&banc_->fenetre, banc_->conteneur.get(), &resultat));
        DialogueMotDePasse *dialogue = nullptr;
        QTRY_VERIFY((dialogue = qobject_cast<DialogueMotDePasse *>(HoteDialogues::dessus(&banc_->fenetre))));
        saisir(dialogue, QStringLiteral("provisoire"), QStringLiteral("une phrase courte"));
        QTest::keyClick(dialogue->champ(QStringLiteral("confirmation"))->ligne(), Qt::Key_Return,
                        Qt::KeyboardModifiers(modificateur));
        QTRY_VERIFY(resultat.fini);
        QVERIFY(resultat.change);
    }

    // Refus du serveur : l'erreur d'un champ va sous ce champ, sinon le message dans la ligne d'erreur.
    void refusDuServeur_data()
    {
        // sousActuel and ligneErreur are the two places a refusal can appear; an empty value means
        // that place must show nothing. In each row exactly one of them is filled.
        QTest::addColumn<int>("statut");
        QTest::addColumn<QByteArray>("corps");
        QTest::addColumn<QString>("sousActuel");
        QTest::addColumn<QString>("ligneErreur");
        QTest::addColumn<QString>("focus"); // le champ qui a le focus après le refus
        // The reply has both a general message and a field error. The field error wins: "Données
        // refusées." must not be shown, so ligneErreur is empty, and the focus moves to the field
        // at fault.
        QTest::addRow("erreur du champ actuel")
            << 422
            << QByteArray(R"({"message":"Données refusées.","errors":{"actuel":["Ce n’est pas votre mot de passe."]}})")
            << QStringLiteral("Ce n’est pas votre mot de passe.") << QString() << QStringLiteral("actuel");
        // With no "errors" object there is no field to point at, so the message goes to the
        // general line and the focus stays in the confirmation.
        QTest::addRow("message seul") << 429 << QByteArray(R"({"message":"Trop d’essais : patientez une minute."})")
                                      << QString() << QStringLiteral("Trop d’essais : patientez une minute.")
                                      << QStringLiteral("confirmation");
        // Une clé qu'aucun champ ne montre : le message ne doit pas se perdre.
        QTest::addRow("erreur d'un champ absent")
            << 422 << QByteArray(R"({"message":"Compte verrouillé.","errors":{"compte":["Compte verrouillé."]}})")
            << QString() << QStringLiteral("Compte verrouillé.") << QStringLiteral("confirmation");
    }

    void refusDuServeur()
    {
        QFETCH(int, statut);
        QFETCH(QByteArray, corps);
        QFETCH(QString, sousActuel);
        QFETCH(QString, ligneErreur);
        QFETCH(QString, focus);
        // Sent as raw bytes with the row's own status, so the client parses the body exactly as
        // written in the table.
        banc_->serveur.repondre("POST", QStringLiteral("/api/mot-de-passe"),
                                Reponse::octets(corps, "application/json", statut));
        ouvrirSessionProvisoire(QStringLiteral("J1"));
        montrer();
        Resultat resultat;
        lancer(ouvrirDans(&banc_->fenetre, banc_->conteneur.get(), &resultat));
        DialogueMotDePasse *dialogue = nullptr;
        QTRY_VERIFY((dialogue = qobject_cast<DialogueMotDePasse *>(HoteDialogues::dessus(&banc_->fenetre))));
        saisir(dialogue, QStringLiteral("mauvais"), QStringLiteral("une phrase courte"));
        // Qt reports no focus widget while the application has no active window, so the focus
        // checks below need the window to be active first.
        QVERIFY(QTest::qWaitForWindowActive(&banc_->fenetre));
        QLineEdit *confirmation = dialogue->champ(QStringLiteral("confirmation"))->ligne();
        // Puts the focus in a known place before sending. Two rows expect to find it here again
        // after the refusal; the first expects it to have moved to "actuel".
        confirmation->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), confirmation);
        // Called directly, not through a click. The checks that follow run before the event loop
        // is given another turn, so they see the form while the request is still under way: fields
        // and both buttons locked, action button busy.
        dialogue->enregistrerMotDePasse();
        QVERIFY(dialogue->formulaire().enCours());
        QVERIFY(!dialogue->boutonAnnuler()->isEnabled());
        QVERIFY(!dialogue->boutonAction()->isEnabled());
        QVERIFY(dialogue->boutonAction()->enCours());
        QVERIFY(!dialogue->champ(QStringLiteral("actuel"))->ligne()->isEnabled());
        // From here on the reply has been handled and the form unlocked.
        QTRY_VERIFY(!dialogue->formulaire().enCours());
        QCOMPARE(erreurSous(dialogue, QStringLiteral("actuel")), sousActuel);
        QCOMPARE(erreurSous(dialogue, QStringLiteral("nouveau")), QString());
        if (ligneErreur.isEmpty()) {
            QVERIFY(!dialogue->avisErreur());
        } else {
            QVERIFY(dialogue->avisErreur());
            QCOMPARE(dialogue->avisErreur()->ton(), Ton::err);
            // erreurGenerale is optional, so the expected text is wrapped to give both sides of
            // QCOMPARE the same type.
            QCOMPARE(dialogue->formulaire().erreurGenerale(), std::optional<QString>(ligneErreur));
        }
        // Le dialogue reste ouvert, les textes gardés, tout de nouveau utilisable.
        QVERIFY(!resultat.fini);
        QCOMPARE(dialogue->champ(QStringLiteral("actuel"))->ligne()->text(), QStringLiteral("mauvais"));
        QCOMPARE(dialogue->champ(QStringLiteral("confirmation"))->ligne()->text(), QStringLiteral("une phrase courte"));
        QVERIFY(dialogue->champ(QStringLiteral("actuel"))->ligne()->isEnabled());
        QVERIFY(dialogue->boutonAction()->isEnabled());
        QVERIFY(dialogue->boutonAnnuler()->isEnabled());
        // La frappe reprend dans le champ en erreur, sinon là où elle était.
        QCOMPARE(QApplication::focusWidget(), dialogue->champ(focus)->ligne());
        QTest::mouseClick(dialogue->boutonAnnuler(), Qt::LeftButton);
        QTRY_VERIFY(resultat.fini);
        QVERIFY(!resultat.change);
    }

    // Le changement réussi : même client, même jeton, profil remplacé et enregistré, dialogue
    // fermé, bandeau retiré, message de 4 s.
    void changementReussi()
    {
        banc_->serveur.repondre("POST", QStringLiteral("/api/mot-de-passe"), Reponse::json(profilJson(7, false)));
        *banc_->conteneur->lire(dialogueMotDePasseOuvertParBandeauProvider) = true;
        // The flag set to true just above says that the automatic opening has already taken place.
        // The banner therefore only shows itself, and the dialogue opened below comes from the
        // click on its button.
        auto *bandeau = new BandeauMotDePasseProvisoire(*banc_->conteneur, QMargins(16, 12, 16, 0));
        banc_->colonne()->addWidget(bandeau);
        banc_->colonne()->addStretch(1);
        ouvrirSessionProvisoire(QStringLiteral("J1"));
        montrer();
        QTRY_VERIFY(bandeau->isVisible());
        // Kept from before the change so that its address can be compared with the client read
        // afterwards.
        const std::shared_ptr<ClientApi> client = banc_->conteneur->lire(clientApiProvider);

        QTest::mouseClick(bandeau->bouton(), Qt::LeftButton);
        DialogueMotDePasse *dialogue = nullptr;
        QTRY_VERIFY((dialogue = qobject_cast<DialogueMotDePasse *>(HoteDialogues::dessus(&banc_->fenetre))));
        saisir(dialogue, QStringLiteral("provisoire"), QStringLiteral("une phrase courte"));
        // Opening the session may have written to storage as well. Emptying the journal here means
        // the write looked for at the end belongs to the password change.
        banc_->services.stockage->journal.clear();
        QTest::mouseClick(dialogue->boutonAction(), Qt::LeftButton);
        // The banner opened this dialogue, so there is no Resultat to wait on; the number of open
        // dialogues going back to 0 shows that it has closed.
        QTRY_COMPARE(HoteDialogues::nombreOuverts(&banc_->fenetre), 0);

        QTRY_VERIFY(!bandeau->isVisible());
        BarreMessages *barre = BarreMessages::de(&banc_->fenetre);
        QCOMPARE(barre->texteCourant(), messageSucces);
        QVERIFY(!barre->erreurCourante());
        // The bench clock is moved by hand, so the limit is tested without waiting: still visible
        // at 3999 ms, gone at 3999 + 1 = 4000 ms.
        banc_->horloge->avancer(3999ms);
        QVERIFY(barre->messageVisible());
        banc_->horloge->avancer(1ms);
        QVERIFY(!barre->messageVisible());

        // Aucune nouvelle connexion : le même client porte le même jeton.
        banc_->conteneur->traiterEnAttente();
        // Compares addresses, not contents: a client rebuilt with the same token would fail.
        QCOMPARE(banc_->conteneur->lire(clientApiProvider).get(), client.get());
        const Session *session = banc_->conteneur->notificateur(sessionProvider).sessionCourante();
        QVERIFY(session);
        QCOMPARE(session->jeton, QStringLiteral("J1"));
        QVERIFY(!session->profil->utilisateur.motDePasseProvisoire);
        QVERIFY(banc_->serveur.requetes("POST", QStringLiteral("/api/connexion")).isEmpty());
        // The last request received still carries the token the session was opened with.
        QCOMPARE(banc_->serveur.derniere().entete("Authorization"), QByteArray("Bearer J1"));
        // Le nouveau profil est écrit avant d'être publié.
        QVERIFY(banc_->services.stockage->journal.contains(QStringLiteral("ecrire tavelin.session")));
        // A plain text search, so it depends on the stored JSON being compact, with no space after
        // the colon.
        QVERIFY(banc_->services.stockage->valeurs.value(QStringLiteral("tavelin.session"))
                    .contains(QStringLiteral("\"mot_de_passe_provisoire\":false")));
    }

    // Échap pendant l'envoi ferme le dialogue, mais le changement fait sur le serveur arrive
    // quand même dans la session : le bandeau du mot de passe provisoire disparaît.
    void fermeturePendantLEnvoi()
    {
        // The 300 ms delay keeps the request open long enough for Escape to arrive before the
        // reply.
        Reponse lente = Reponse::json(profilJson(7, false));
        lente.delaiMs = 300;
        banc_->serveur.repondre("POST", QStringLiteral("/api/mot-de-passe"), lente);
        *banc_->conteneur->lire(dialogueMotDePasseOuvertParBandeauProvider) = true;
        auto *bandeau = new BandeauMotDePasseProvisoire(*banc_->conteneur, QMargins());
        banc_->colonne()->addWidget(bandeau);
        banc_->colonne()->addStretch(1);
        ouvrirSessionProvisoire(QStringLiteral("J1"));
        montrer();
        QTRY_VERIFY(bandeau->isVisible());
        Resultat resultat;
        lancer(ouvrirDans(&banc_->fenetre, banc_->conteneur.get(), &resultat));
        DialogueMotDePasse *dialogue = nullptr;
        QTRY_VERIFY((dialogue = qobject_cast<DialogueMotDePasse *>(HoteDialogues::dessus(&banc_->fenetre))));
        saisir(dialogue, QStringLiteral("provisoire"), QStringLiteral("une phrase courte"));
        dialogue->enregistrerMotDePasse();
        QVERIFY(dialogue->formulaire().enCours());
        QTest::keyClick(dialogue->champ(QStringLiteral("actuel"))->ligne(), Qt::Key_Escape);
        // The wait for the dialogue comes first, the wait for the banner second: the banner
        // depends on the reply, which may arrive after the dialogue is gone.
        QTRY_VERIFY(resultat.fini);
        QTRY_VERIFY(!bandeau->isVisible());
        const Session *session = banc_->conteneur->notificateur(sessionProvider).sessionCourante();
        QVERIFY(session && !session->profil->utilisateur.motDePasseProvisoire);
        QCOMPARE(session->jeton, QStringLiteral("J1"));
    }

    // Le bandeau ouvre le dialogue de lui-même une fois par lancement, quel que soit l'écran.
    void ouvertureAutomatiqueUneFois()
    {
        // Unlike the other banner tests on a provisional account, this one leaves the container's
        // flag alone, so the banner is free to open the dialogue.
        ouvrirSessionProvisoire(QStringLiteral("J1"));
        auto *bandeau = new BandeauMotDePasseProvisoire(*banc_->conteneur, QMargins());
        banc_->colonne()->addWidget(bandeau);
        banc_->colonne()->addStretch(1);
        montrer();
        DialogueMotDePasse *dialogue = nullptr;
        QTRY_VERIFY((dialogue = qobject_cast<DialogueMotDePasse *>(HoteDialogues::dessus(&banc_->fenetre))));
        QVERIFY(bandeau->premiereImageVue());
        // The label of the first field follows the profile: "provisoire" here, "actuel" for an
        // ordinary account.
        QCOMPARE(dialogue->champ(QStringLiteral("actuel"))->cadre()->etiquette()->texte(),
                 QStringLiteral("Mot de passe provisoire"));
        QTest::mouseClick(dialogue->boutonAnnuler(), Qt::LeftButton);
        QTRY_COMPARE(HoteDialogues::nombreOuverts(&banc_->fenetre), 0);
        // Cancelling must not bring up the success message or any other.
        QVERIFY(!BarreMessages::de(&banc_->fenetre)->messageVisible());

        // Déconnexion puis connexion d'un autre compte provisoire, dans le même lancement.
        banc_->serveur.repondre("POST", QStringLiteral("/api/deconnexion"), Reponse::json(Json::object()));
        // Logging out calls the server, hence the reply queued just before. The call is awaited so
        // that the second session opens on a closed one.
        attendre(banc_->conteneur->notificateur(sessionProvider).fermerSession());
        QTRY_VERIFY(!bandeau->isVisible());
        // The second banner is a new object in the same container. If the memory of the first
        // opening were held by the banner, it would be lost here and the dialogue would open
        // again.
        delete bandeau;
        Session autre{.adresse = banc_->serveur.adresse(),
                      .jeton = QStringLiteral("J2"),
                      .profil = lireProfilJson(profilJson(8, true)),
                      .dossier = std::nullopt,
                      .empreinte = std::nullopt};
        attendre(banc_->conteneur->notificateur(sessionProvider).ouvrirSession(autre));
        auto *nouveau = new BandeauMotDePasseProvisoire(*banc_->conteneur, QMargins());
        // Index 0 places it above the stretch added earlier, where the first banner stood.
        banc_->colonne()->insertWidget(0, nouveau);
        // Waiting for the first image gives the new banner its chance to open the dialogue;
        // counting the open dialogues earlier could find 0 merely because it was too soon.
        QTRY_VERIFY(nouveau->premiereImageVue());
        QVERIFY(nouveau->isVisible());
        QCOMPARE(HoteDialogues::nombreOuverts(&banc_->fenetre), 0);
    }

    // Sans mot de passe provisoire : pas de bandeau, pas d'ouverture, « Mot de passe actuel ».
    void sansMotDePasseProvisoire()
    {
        banc_->ouvrirSessionSansDossier(lireProfilJson(profilJson(7, false)), QStringLiteral("J1"));
        auto *bandeau = new BandeauMotDePasseProvisoire(*banc_->conteneur, QMargins(16, 16, 16, 16));
        banc_->colonne()->addWidget(bandeau);
        banc_->colonne()->addStretch(1);
        montrer();
        // The banner reports its first image even when it has nothing to show, which gives this
        // test a definite moment for checking that nothing happened.
        QTRY_VERIFY(bandeau->premiereImageVue());
        QVERIFY(!bandeau->isVisible());
        // isVisible is also false when a parent is hidden; isHidden shows that the banner itself
        // is.
        QVERIFY(bandeau->isHidden());
        QCOMPARE(HoteDialogues::nombreOuverts(&banc_->fenetre), 0);
        // An account without a provisional password does not use up the automatic opening.
        QVERIFY(!*banc_->conteneur->lire(dialogueMotDePasseOuvertParBandeauProvider));

        Resultat resultat;
        lancer(ouvrirDans(&banc_->fenetre, banc_->conteneur.get(), &resultat));
        DialogueMotDePasse *dialogue = nullptr;
        QTRY_VERIFY((dialogue = qobject_cast<DialogueMotDePasse *>(HoteDialogues::dessus(&banc_->fenetre))));
        QCOMPARE(dialogue->champ(QStringLiteral("actuel"))->cadre()->etiquette()->texte(),
                 QStringLiteral("Mot de passe actuel"));
        QTRY_COMPARE(QApplication::focusWidget(), dialogue->champ(QStringLiteral("actuel"))->ligne());
        // Masqués par « • », montrés ensemble par « Afficher ».
        saisir(dialogue, QStringLiteral("abc"), QStringLiteral("une phrase"));
        QLineEdit *actuel = dialogue->champ(QStringLiteral("actuel"))->ligne();
        // displayText gives what the field paints, not its value: "abc" must appear as three "•".
        QCOMPARE(actuel->displayText(), QStringLiteral("•••"));
        QCOMPARE(dialogue->boutonAfficher()->text(), QStringLiteral("Afficher"));
        QTest::mouseClick(dialogue->boutonAfficher(), Qt::LeftButton);
        QCOMPARE(dialogue->boutonAfficher()->text(), QStringLiteral("Masquer"));
        // One button governs all three fields, so each is checked, not just the one whose text is
        // read.
        for (const char *cle : {"actuel", "nouveau", "confirmation"})
            QCOMPARE(dialogue->champ(QString::fromLatin1(cle))->ligne()->echoMode(), QLineEdit::Normal);
        QCOMPARE(actuel->displayText(), QStringLiteral("abc"));
        QTest::mouseClick(dialogue->boutonAfficher(), Qt::LeftButton);
        QCOMPARE(actuel->displayText(), QStringLiteral("•••"));
        QTest::keyClick(dialogue, Qt::Key_Escape);
        QTRY_VERIFY(resultat.fini);
        QVERIFY(!resultat.change);
    }

    void captures_data()
    {
        QTest::addColumn<bool>("sombre");
        QTest::addRow("claire") << false;
        QTest::addRow("sombre") << true;
    }

    void captures()
    {
        QFETCH(bool, sombre);
        // Kept in a named variable so that it lives to the end of the test; both captures are
        // taken while it exists.
        const AffichageProvisoire affichage(1.0, sombre ? paletteSombre : paletteClaire);
        const QString suffixe = sombre ? QStringLiteral("sombre") : QStringLiteral("claire");
        *banc_->conteneur->lire(dialogueMotDePasseOuvertParBandeauProvider) = true;
        auto *page = new QWidget;
        page->setObjectName(QStringLiteral("page"));
        // Makes the page paint its own background from the palette, behind the banner.
        page->setAutoFillBackground(true);
        auto *disposition = new QVBoxLayout(page);
        disposition->setContentsMargins(0, 0, 0, 0);
        auto *bandeau = new BandeauMotDePasseProvisoire(*banc_->conteneur, QMargins(24, 16, 24, 0));
        disposition->addWidget(bandeau);
        disposition->addStretch(1);
        banc_->colonne()->addWidget(page);
        ouvrirSessionProvisoire(QStringLiteral("J1"));
        montrer();
        QTRY_VERIFY(bandeau->isVisible());
        // Leaves the event loop a moment to finish layout and painting before the image is taken.
        QTest::qWait(30);
        enregistrerCapture(&banc_->fenetre, QStringLiteral("bandeau-mot-de-passe-") + suffixe);

        Resultat resultat;
        lancer(ouvrirDans(&banc_->fenetre, banc_->conteneur.get(), &resultat));
        DialogueMotDePasse *dialogue = nullptr;
        QTRY_VERIFY((dialogue = qobject_cast<DialogueMotDePasse *>(HoteDialogues::dessus(&banc_->fenetre))));
        // "court" has 5 characters and the current password stays empty, so the attempt is refused
        // locally. The capture shows the errors under the fields, and no server reply has to be
        // queued.
        QTest::keyClicks(dialogue->champ(QStringLiteral("nouveau"))->ligne(), QStringLiteral("court"));
        dialogue->enregistrerMotDePasse();
        QTest::qWait(30);
        enregistrerCapture(&banc_->fenetre, QStringLiteral("dialogue-mot-de-passe-") + suffixe);
        dialogue->annuler();
        QTRY_VERIFY(resultat.fini);
    }

private:
    // Account 7 with the provisional flag on. The success replies describe the same id with the
    // flag off, so the flag is what changes in the session.
    void ouvrirSessionProvisoire(const QString &jeton)
    {
        banc_->ouvrirSessionSansDossier(lireProfilJson(profilJson(7, true)), jeton);
    }

    void montrer() { QVERIFY(banc_->montrerFenetre()); }

    // Types the new password into both fields, so the two always match. Key events go straight to
    // each line edit, whichever has the focus, and add to what is already there: meant for an
    // empty form.
    static void saisir(DialogueMotDePasse *dialogue, const QString &actuel, const QString &nouveau)
    {
        QTest::keyClicks(dialogue->champ(QStringLiteral("actuel"))->ligne(), actuel);
        QTest::keyClicks(dialogue->champ(QStringLiteral("nouveau"))->ligne(), nouveau);
        QTest::keyClicks(dialogue->champ(QStringLiteral("confirmation"))->ligne(), nouveau);
    }

    // Owns the server, container and window that the tests reach through it. Pointers to widgets
    // placed in the window must not be kept past cleanup.
    std::unique_ptr<BancEcran> banc_;
};

// Generates a main with a QApplication, which widgets require. The .moc file is included because
// the Q_OBJECT class is declared in this .cpp and not in a header.
QTEST_MAIN(TestMotDePasse)
#include "tst_mot_de_passe.moc"
