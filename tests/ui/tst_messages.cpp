// Barre de messages (durées à l'horloge manuelle, file, action, rapporteur des tâches) et
// invites de motif et de confirmation.
#include "socle/taches.h"
#include "support/horloge_manuelle.h"
#include "ui/barre_messages.h"
#include "ui/barre_messages_selecteurs.h"
#include "ui/bouton_teinte.h"
#include "ui/cadre_dialogue.h"
#include "ui/champ_texte.h"
#include "ui/dialogue_confirmation.h"
#include "ui/dialogue_motif.h"
#include "ui/palette.h"
#include "ui/texte_peint.h"
#include "ui/theme.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include <stdexcept>

using namespace std::chrono_literals;

namespace {

// Une fenêtre avec sa barre, réglée sur une horloge manuelle.
struct Ecran {
    // Shared with the container through the overrides: the test moves time forward here and the
    // bar sees it. It must stay declared before the container, whose initialiser uses it.
    std::shared_ptr<HorlogeManuelle> horloge = std::make_shared<HorlogeManuelle>();
    Conteneur conteneur{HorlogeManuelle::surcharges(horloge)};
    QWidget fenetre;
    // Fills the window from (0, 0), so positions in the page and in the window are the same. The
    // tests send their messages through this widget.
    QWidget *page;
    BarreMessages *barre;

    Ecran()
    {
        fenetre.resize(900, 600);
        page = new QWidget(&fenetre);
        page->setGeometry(fenetre.rect());
        barre = new BarreMessages(conteneur, page);
        fenetre.show();
        // The prompts check keyboard focus, which exists only in an active window; pret() waits
        // for that state.
        fenetre.activateWindow();
    }
    // Returns false if the window does not become active in time, so each test checks it before
    // going on.
    bool pret() { return QTest::qWaitForWindowActive(&fenetre); }

    // Couleur du fond de la barre, près de son bord gauche.
    QColor fond() const
    {
        // The height is taken from the image and not from the widget, because the two differ on a
        // scaled screen.
        const QImage image = barre->grab().toImage();
        return image.pixelColor(3, image.height() / 2);
    }
};

template <class R> struct Attente {
    // Set last by the coroutines, so once it is true the result is already in place. A coroutine
    // keeps a bare pointer to this object, which must live until it finishes; the tests therefore
    // wait for fini before they return.
    bool fini = false;
    R resultat{};
};

// The options are taken by value because a coroutine's parameters live in its frame across
// co_await, whereas a reference could outlive its object.
QCoro::Task<> motifDans(QWidget *fenetre, OptionsMotif options, Attente<std::optional<QString>> *attente)
{
    attente->resultat = co_await demanderMotif(fenetre, std::move(options));
    attente->fini = true;
}

QCoro::Task<> confirmationDans(QWidget *fenetre, bool danger, Attente<bool> *attente)
{
    attente->resultat =
        co_await demanderConfirmation(fenetre, QStringLiteral("Valider"), QStringLiteral("La campagne sera validée."),
                                      QStringLiteral("Valider la campagne"), danger);
    attente->fini = true;
}

QCoro::Task<> echouer(QString message)
{
    // Passes through a co_await before throwing, so the failure comes from within the coroutine's
    // run. The exception carries the text as UTF-8, and the bar must show it with its accents
    // intact.
    co_await tourSuivant();
    throw std::runtime_error(message.toStdString());
}

struct Ligne {
    // Two distinct fields of the same type: in selecteurs, reading the wrong one gives a different
    // number instead of a compile error.
    int id;
    int compte;
};

} // namespace

class TestMessages : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        chargerPolices();
        // The light palette is applied before the theme is built, and the colour checks compare
        // with it. A test that switches the palette has to put this one back.
        appliquerPalette(paletteClaire);
        installerTheme(construireTheme());
    }

    void unMessageRemplaceLAutre()
    {
        Ecran e;
        QVERIFY(e.pret());
        afficherMessage(e.page, QStringLiteral("Bien enregistré."));
        QVERIFY(e.barre->isVisible());
        // Half of the first message's 4 s is used up. If the second inherited the remaining time
        // it would vanish after 2 s, and the check at 3999 ms would fail.
        e.horloge->avancer(2s);
        afficherMessage(e.page, QStringLiteral("Lieu déplacé."));
        // Le premier disparaît sur-le-champ ; le second a toute sa durée.
        QCOMPARE(e.barre->texteCourant(), QStringLiteral("Lieu déplacé."));
        // The new message replaces the other; nothing was put in the queue.
        QCOMPARE(e.barre->enAttente(), 0);
        // The limit is checked to the millisecond: still visible at 3999, gone at 4000.
        e.horloge->avancer(3999ms);
        QVERIFY(e.barre->isVisible());
        e.horloge->avancer(1ms);
        QVERIFY(!e.barre->isVisible());
        QVERIFY(!e.barre->messageVisible());
    }

    void dureeEtCouleur_data()
    {
        QTest::addColumn<int>("forme");
        QTest::addColumn<bool>("erreur");
        QTest::addColumn<int>("duree");
        // forme picks the function called: 0 for afficherMessage, 1 for montrerMessage, 2 for
        // montrerMessageSimple. An error lasts 6000 ms through the first but 4000 through the
        // second, so the duration depends on the entry point and not on the error flag alone.
        QTest::addRow("succès") << 0 << false << 4000;
        QTest::addRow("erreur") << 0 << true << 6000;
        QTest::addRow("campagne, erreur") << 1 << true << 4000;
        QTest::addRow("campagne, simple") << 2 << false << 4000;
    }

    void dureeEtCouleur()
    {
        QFETCH(int, forme);
        QFETCH(bool, erreur);
        QFETCH(int, duree);
        Ecran e;
        QVERIFY(e.pret());
        const QString texte = QStringLiteral("Accès refusé : il vous manque le droit « inventaire ».");
        if (forme == 0)
            afficherMessage(e.page, texte, erreur);
        else if (forme == 1)
            montrerMessage(e.page, texte, erreur);
        else
            montrerMessageSimple(e.page, texte);
        QCOMPARE(e.barre->texteCourant(), texte);
        QCOMPARE(e.barre->erreurCourante(), erreur);
        // The colours are inverted compared with a page: the palette's text colour is the
        // background and its surface colour the text. An error changes only the background.
        QCOMPARE(e.fond(), erreur ? paletteClaire.danger : paletteClaire.texte);
        auto *t = e.barre->findChild<TextePeint *>(QStringLiteral("barre-messages-texte"));
        QCOMPARE(t->texte(), texte);
        QCOMPARE(t->style().teinte(), paletteClaire.surface);
        // En bas de la fenêtre, centrée.
        QVERIFY(e.barre->geometry().bottom() < 600 && e.barre->geometry().bottom() > 540);
        // The window is 900 wide, so its centre is 450; one pixel is allowed for rounding when the
        // bar's width is odd or even.
        QVERIFY(qAbs(e.barre->geometry().center().x() - 450) <= 1);
        // One millisecond short of the expected duration, then the last one: the message must
        // neither leave early nor stay longer.
        e.horloge->avancer(std::chrono::milliseconds(duree - 1));
        QVERIFY(e.barre->isVisible());
        e.horloge->avancer(1ms);
        QVERIFY(!e.barre->isVisible());
    }

    void couleurSuitLaPalette()
    {
        Ecran e;
        QVERIFY(e.pret());
        afficherMessage(e.page, QStringLiteral("Exercice ouvert."));
        // The palette changes while the message is displayed, so the bar has to take the new
        // colour without a new message.
        appliquerPalette(paletteSombre);
        QCOMPARE(e.fond(), paletteSombre.texte);
        // Also puts back the palette that the following tests expect, since it is shared by the
        // whole application.
        appliquerPalette(paletteClaire);
        QCOMPARE(e.fond(), paletteClaire.texte);
    }

    void fileApresLeMessageEnCours()
    {
        Ecran e;
        QVERIFY(e.pret());
        afficherMessage(e.page, QStringLiteral("Premier."));
        // One second passes before the second message is queued, to show that queuing neither
        // shortens nor restarts the first: it still ends at 1 + 3 = 4 s.
        e.horloge->avancer(1s);
        afficherMessageEnFile(e.page, QStringLiteral("Ensuite."), true);
        QCOMPARE(e.barre->texteCourant(), QStringLiteral("Premier."));
        QCOMPARE(e.barre->enAttente(), 1);
        e.horloge->avancer(3s);
        QCOMPARE(e.barre->texteCourant(), QStringLiteral("Ensuite."));
        QVERIFY(e.barre->erreurCourante());
        // The queued message is an error and gets its full 6 s from the moment it appears, not
        // from the moment it was queued.
        e.horloge->avancer(5999ms);
        QCOMPARE(e.barre->texteCourant(), QStringLiteral("Ensuite."));
        e.horloge->avancer(1ms);
        QVERIFY(!e.barre->isVisible());
        // Sans message en cours, un message en file passe tout de suite.
        afficherMessageEnFile(e.page, QStringLiteral("Seul."));
        QCOMPARE(e.barre->texteCourant(), QStringLiteral("Seul."));
    }

    void messageAvecAction()
    {
        Ecran e;
        QVERIFY(e.pret());
        int annulations = 0;
        afficherMessageAvecAction(e.page, QStringLiteral("Lot supprimé."), QStringLiteral("Annuler"),
                                  [&annulations] { ++annulations; });
        QAbstractButton *bouton = e.barre->boutonAction();
        QVERIFY(bouton->isVisible());
        QCOMPARE(bouton->text(), QStringLiteral("Annuler"));
        // The centre of the button is converted to window coordinates, which match the bar's
        // geometry because the page starts at (0, 0).
        QVERIFY(e.barre->geometry().contains(bouton->mapTo(&e.fenetre, bouton->rect().center())));
        // A click does two things: it runs the action once and closes the message without waiting
        // for its duration.
        QTest::mouseClick(bouton, Qt::LeftButton);
        QCOMPARE(annulations, 1);
        QVERIFY(!e.barre->isVisible());
        // Un message ordinaire n'a pas de bouton ; le temps écoulé n'appelle pas l'action.
        afficherMessageAvecAction(e.page, QStringLiteral("Lot supprimé."), QStringLiteral("Annuler"),
                                  [&annulations] { ++annulations; });
        afficherMessage(e.page, QStringLiteral("Autre chose."));
        // The pointer taken earlier is still used: the button is hidden for an ordinary message,
        // not destroyed.
        QVERIFY(!bouton->isVisible());
        // Ten seconds outlast both messages. The count stays at 1, from the click above: neither
        // being replaced nor running out calls the action.
        e.horloge->avancer(10s);
        QCOMPARE(annulations, 1);
    }

    // Un message qui dure (un « Annuler » de 24 h) se ferme à la main : le message qui attendait
    // passe aussitôt, et fermer n'appelle pas l'action.
    void fermerUnMessage()
    {
        Ecran e;
        QVERIFY(e.pret());
        int annulations = 0;
        // The values are, in order, the text, the error flag, the duration, the button's label and
        // the action. With 24 h on the manual clock, the message cannot expire during the test.
        e.barre->afficher({QStringLiteral("Lieu déplacé."), false, 24h, QStringLiteral("Annuler"),
                           [&annulations] { ++annulations; }});
        // Queued behind the 24-hour message, so only closing that one can bring it up here.
        afficherMessageEnFile(e.page, QStringLiteral("Suppression refusée."), true);
        auto *fermer = e.barre->findChild<QAbstractButton *>(QStringLiteral("barre-messages-fermer"));
        QVERIFY(fermer);
        QVERIFY(fermer->isVisible());
        QCOMPARE(fermer->accessibleName(), QStringLiteral("Fermer le message"));
        // mapTo with an empty point gives the button's top-left corner in the bar's coordinates,
        // the same frame as the bar's rect().
        const QRect zone(fermer->mapTo(e.barre, QPoint()), fermer->size());
        QVERIFY(e.barre->rect().contains(zone));
        // Ni le texte ni le bouton d'action ne passent sous la croix.
        const QRect action(e.barre->boutonAction()->mapTo(e.barre, QPoint()), e.barre->boutonAction()->size());
        QVERIFY(!action.intersects(zone));
        QTest::mouseClick(fermer, Qt::LeftButton);
        QCOMPARE(e.barre->texteCourant(), QStringLiteral("Suppression refusée."));
        QVERIFY(e.barre->erreurCourante());
        QCOMPARE(annulations, 0);
        // The cross is also offered on a message without an action. The second click finds an
        // empty queue, so the bar disappears.
        QVERIFY(fermer->isVisible());
        QTest::mouseClick(fermer, Qt::LeftButton);
        QVERIFY(!e.barre->isVisible());
        QCOMPARE(annulations, 0);
    }

    void rapporteurDesTachesEchouees()
    {
        {
            // The inner block destroys the bar at its closing brace, before the second task is
            // started.
            Ecran e;
            QVERIFY(e.pret());
            lancer(echouer(QStringLiteral("Le serveur ne répond pas.")));
            // The task runs through the event loop, so its failure reaches the bar a little later:
            // the check is repeated until the text arrives.
            QTRY_COMPARE(e.barre->texteCourant(), QStringLiteral("Le serveur ne répond pas."));
            QVERIFY(e.barre->erreurCourante());
        }
        // La barre détruite n'est plus le rapporteur : l'échec va au journal, sans plantage.
        QTest::ignoreMessage(QtWarningMsg, "Tavelin : échec d'une tâche : Plus de barre.");
        // The expected warning is declared beforehand because QTest::ignoreMessage applies to
        // messages still to come; it also fails the test if the warning does not appear.
        lancer(echouer(QStringLiteral("Plus de barre.")));
        // Leaves the event loop time to run the task and write the warning before the test ends.
        QTest::qWait(20);
    }

    void motifTexteEtBouton_data()
    {
        QTest::addColumn<QString>("tape");
        QTest::addColumn<bool>("actif");
        QTest::addRow("blancs seuls") << QStringLiteral("   ") << false;
        QTest::addRow("blancs autour") << QStringLiteral("  Doublon de la fiche 12  ") << true;
    }

    void motifTexteEtBouton()
    {
        QFETCH(QString, tape);
        QFETCH(bool, actif);
        Ecran e;
        QVERIFY(e.pret());
        Attente<std::optional<QString>> attente;
        lancer(motifDans(e.page, {}, &attente));
        DialogueMotif *dialogue = nullptr;
        // The prompt opens asynchronously, so the cast is retried until the top dialog is of the
        // right type. The extra parentheses keep the assignment as a single expression inside the
        // macro.
        QTRY_VERIFY((dialogue = qobject_cast<DialogueMotif *>(HoteDialogues::dessus(e.page))));
        QTRY_COMPARE(QApplication::focusWidget(), dialogue->champ()->saisie());
        // With an empty field there is no reason to send, so the button starts disabled. Three
        // spaces leave it so, while text with spaces around it enables it.
        QVERIFY(!dialogue->boutonAction()->isEnabled());
        QVERIFY(dialogue->boutonAction()->danger());
        QTest::keyClicks(dialogue->champ()->saisie(), tape);
        QCOMPARE(dialogue->boutonAction()->isEnabled(), actif);
        QTest::mouseClick(dialogue->boutonAction(), Qt::LeftButton);
        if (!actif) {
            // In the blank case the click must do nothing. This short wait gives a mistaken
            // closing time to show before fini is checked.
            QTest::qWait(10);
            QVERIFY(!attente.fini);
            // Ends the coroutine in the blank case too; otherwise it would still hold a pointer to
            // attente when the test returns.
            dialogue->annuler();
        }
        QTRY_VERIFY(attente.fini);
        if (actif)
            QCOMPARE(attente.resultat, std::optional<QString>(QStringLiteral("Doublon de la fiche 12")));
        else
            QCOMPARE(attente.resultat, std::nullopt);
    }

    void motifTextesParDefautEtAnnulation_data()
    {
        QTest::addColumn<int>("fermeture");
        QTest::addRow("Annuler") << 0;
        QTest::addRow("Échap") << 1;
        QTest::addRow("clic extérieur") << 2;
    }

    void motifTextesParDefautEtAnnulation()
    {
        QFETCH(int, fermeture);
        Ecran e;
        QVERIFY(e.pret());
        Attente<std::optional<QString>> attente;
        // Starts from a value the prompt would not return, so the nullopt checked at the end
        // proves that the coroutine wrote its result.
        attente.resultat = QStringLiteral("pas encore");
        // Empty options ask for the default texts, which are those of a refused exit.
        lancer(motifDans(e.page, {}, &attente));
        DialogueMotif *dialogue = nullptr;
        QTRY_VERIFY((dialogue = qobject_cast<DialogueMotif *>(HoteDialogues::dessus(e.page))));
        QCOMPARE(dialogue->findChild<TextePeint *>(QStringLiteral("motif-titre"))->texte(),
                 QStringLiteral("Refuser la sortie"));
        QCOMPARE(dialogue->champ()->findChild<TextePeint *>(QStringLiteral("champ-libelle"))->texte(),
                 QStringLiteral("Motif du refus"));
        // The star is held as a suffix apart from the label, so the label's text is compared
        // without it.
        QCOMPARE(dialogue->champ()->findChild<TextePeint *>(QStringLiteral("champ-libelle"))->suffixe(),
                 QStringLiteral(" *"));
        QCOMPARE(dialogue->champ()->findChild<TextePeint *>(QStringLiteral("champ-aide"))->texte(),
                 QStringLiteral("Montré à la personne qui a demandé la sortie."));
        QCOMPARE(dialogue->boutonAction()->text(), QStringLiteral("Refuser"));
        QCOMPARE(dialogue->champ()->width(), 460);
        QVERIFY(dialogue->champ()->zone());
        QTRY_COMPARE(QApplication::focusWidget(), dialogue->champ()->saisie());
        // Something is typed before closing: cancelling must discard the text, not return it.
        QTest::keyClicks(dialogue->champ()->saisie(), QStringLiteral("Motif"));
        if (fermeture == 0)
            QTest::mouseClick(dialogue->boutonAnnuler(), Qt::LeftButton);
        else if (fermeture == 1)
            QTest::keyClick(dialogue->champ()->saisie(), Qt::Key_Escape);
        else
            QTest::mouseClick(dialogue->parentWidget(), Qt::LeftButton, {}, QPoint(5, 5));
        // The three ways out, button, Escape and a click on the host at (5, 5) outside the dialog,
        // must give the same result.
        QTRY_VERIFY(attente.fini);
        QCOMPARE(attente.resultat, std::nullopt);
    }

    void motifTextesDesAutresAppelants()
    {
        Ecran e;
        QVERIFY(e.pret());
        Attente<std::optional<QString>> attente;
        // Each text is replaced by name. The title and the button have the same words here, so
        // they are read from two separate widgets.
        lancer(motifDans(e.page,
                         {.titre = QStringLiteral("Annuler les étiquettes"),
                          .aide = QStringLiteral("Gardé au journal."),
                          .libelle = QStringLiteral("Motif de l’annulation"),
                          .action = QStringLiteral("Annuler les étiquettes")},
                         &attente));
        DialogueMotif *dialogue = nullptr;
        QTRY_VERIFY((dialogue = qobject_cast<DialogueMotif *>(HoteDialogues::dessus(e.page))));
        QCOMPARE(dialogue->findChild<TextePeint *>(QStringLiteral("motif-titre"))->texte(),
                 QStringLiteral("Annuler les étiquettes"));
        QCOMPARE(dialogue->boutonAction()->text(), QStringLiteral("Annuler les étiquettes"));
        // Closes the prompt so that the coroutine finishes while attente still exists.
        dialogue->annuler();
        QTRY_VERIFY(attente.fini);
    }

    void confirmation_data()
    {
        QTest::addColumn<int>("geste");
        QTest::addColumn<bool>("danger");
        QTest::addColumn<bool>("attendu");
        // geste picks the way out: 0 confirms, 1 is the cancel button, 2 is Escape, 3 is a click
        // outside. Only 0 gives true, and danger changes the look of the button, not the answer.
        QTest::addRow("confirmer") << 0 << false << true;
        QTest::addRow("confirmer, danger") << 0 << true << true;
        QTest::addRow("Annuler") << 1 << false << false;
        QTest::addRow("Échap") << 2 << true << false;
        QTest::addRow("clic extérieur") << 3 << false << false;
    }

    void confirmation()
    {
        QFETCH(int, geste);
        QFETCH(bool, danger);
        QFETCH(bool, attendu);
        Ecran e;
        QVERIFY(e.pret());
        Attente<bool> attente;
        // Starts from the opposite of the expected answer: if the coroutine wrote nothing, the
        // comparison would fail.
        attente.resultat = !attendu;
        lancer(confirmationDans(e.page, danger, &attente));
        DialogueConfirmation *dialogue = nullptr;
        QTRY_VERIFY((dialogue = qobject_cast<DialogueConfirmation *>(HoteDialogues::dessus(e.page))));
        QCOMPARE(dialogue->findChild<TextePeint *>(QStringLiteral("confirmation-titre"))->texte(),
                 QStringLiteral("Valider la campagne"));
        QCOMPARE(dialogue->message()->texte(), QStringLiteral("La campagne sera validée."));
        QCOMPARE(dialogue->message()->style().teinte(), paletteClaire.texteDiscret);
        QCOMPARE(dialogue->boutonConfirmer()->text(), QStringLiteral("Valider"));
        QCOMPARE(dialogue->boutonConfirmer()->danger(), danger);
        QCOMPARE(dialogue->boutonAnnuler()->text(), QStringLiteral("Annuler"));
        // The dialog may be narrower, but must not exceed 508 pixels.
        QVERIFY(dialogue->width() <= 460 + 48);
        if (geste == 0)
            QTest::mouseClick(dialogue->boutonConfirmer(), Qt::LeftButton);
        else if (geste == 1)
            QTest::mouseClick(dialogue->boutonAnnuler(), Qt::LeftButton);
        else if (geste == 2)
            QTest::keyClick(dialogue, Qt::Key_Escape);
        else
            QTest::mouseClick(dialogue->parentWidget(), Qt::LeftButton, {}, QPoint(5, 5));
        // Closing and resuming the coroutine can take a turn of the event loop, so the result is
        // read only once fini is true.
        QTRY_VERIFY(attente.fini);
        QCOMPARE(attente.resultat, attendu);
    }

    void selecteurs()
    {
        const auto fixe = renvoyerValeurCapturee(QStringLiteral("vue"));
        // The function returned ignores its arguments: any number and types are accepted and the
        // captured value comes back.
        QCOMPARE(fixe(1, 2.0, "trois"), QStringLiteral("vue"));
        QCOMPARE(lireIdentifiant(Ligne{7, 3}), 7);
        // The field is chosen at compile time by a pointer to member. With 7 and 3 in the two
        // fields, the result shows which one was read.
        QCOMPARE(lireChampEntier<&Ligne::compte>()(Ligne{7, 3}), 3);
    }
};

QTEST_MAIN(TestMessages)
#include "tst_messages.moc"
