// L'aide d'action des écrans : confirmer, appeler, relire ce que l'action change même quand
// l'écran est parti, puis le message seulement s'il est encore là.
#include "api/client_api.h"
#include "api/session_providers.h"
#include "socle/taches.h"
#include "socle/ui/hote_dialogues.h"
#include "support/banc_ecran.h"
#include "ui/action_ecran.h"
#include "ui/barre_messages.h"
#include "ui/cadre_dialogue.h"
#include "ui/dialogue_confirmation.h"

#include <QPointer>
#include <QTest>

namespace {

// The numbers in this path must match supprimerAcces(3, 7) in the coroutines below: the tests
// register the reply under it and count the requests received on it, so a mismatch would leave the
// counts at 0.
const QString cheminAcces = QStringLiteral("/api/dossiers/3/acces/7");

Reponse reponseRetrait(int statut)
{
    return statut == 200 ? Reponse::json(Json{{"message", "Accès retiré."}})
                         : Reponse::erreur(statut, QStringLiteral("Déjà retiré."));
}

// What a coroutine below writes through a raw pointer. The test owns it on its stack and waits for
// fini before returning; otherwise the coroutine could resume and write into a dead frame. fini is
// set last, so once it is true reussi can be read.
struct Issue {
    bool fini = false;
    bool reussi = false;
    int relectures = 0;
};

// Runs one removal through menerAction and notes its outcome. Arguments are taken by pointer or by
// value because a coroutine keeps a reference parameter as a reference: a temporary std::function
// passed by a test would be gone after the first suspension.
QCoro::Task<> retirer(QWidget *ecran, Conteneur *conteneur, bool confirmer, Issue *issue,
                      std::function<void(const ErreurApi &)> direEchec = {})
{
    const std::shared_ptr<ClientApi> client = conteneur->lire(clientApiProvider);
    // relire does not read anything: it counts its calls, which is how the tests see whether the
    // action would have refreshed its data.
    ActionEcran action{.relire = [issue](Conteneur &) { ++issue->relectures; },
                       .message = QStringLiteral("Accès retiré."),
                       .direEchec = std::move(direEchec)};
    // Without this assignment confirmation stays empty and menerAction calls at once; with it,
    // nothing is sent until the dialog is answered.
    if (confirmer)
        action.confirmation = ConfirmationAction{QStringLiteral("Retirer l’accès"), QStringLiteral("Sûr ?"),
                                                 QStringLiteral("Retirer l’accès d’Awa ?"), true};
    // A QCoro task starts as soon as it is created, so menerAction already runs here up to its
    // first suspension. The lambda holds its own shared_ptr, which keeps the client alive until
    // the call is made, whatever happens to the container.
    QCoro::Task<bool> tache = menerAction(ecran, *conteneur, action, [client] { return client->supprimerAcces(3, 7); });
    issue->reussi = co_await std::move(tache);
    issue->fini = true;
}

// Variant for tests that choose the options themselves: the caller fills the ActionEcran, and
// relire is replaced here so that the count goes to issue. The other fields reach menerAction as
// given.
QCoro::Task<> retirerAvec(QWidget *ecran, Conteneur *conteneur, ActionEcran action, Issue *issue)
{
    const std::shared_ptr<ClientApi> client = conteneur->lire(clientApiProvider);
    action.relire = [issue](Conteneur &) { ++issue->relectures; };
    QCoro::Task<bool> tache =
        menerAction(ecran, *conteneur, std::move(action), [client] { return client->supprimerAcces(3, 7); });
    issue->reussi = co_await std::move(tache);
    issue->fini = true;
}

// Le client donné : la session de l'action peut être un autre conteneur que celui du banc.
QCoro::Task<> retirerAvecClient(QWidget *ecran, Conteneur *conteneur, std::shared_ptr<ClientApi> client, Issue *issue)
{
    // This variant always asks the question, since it serves the case where the screen or the
    // session disappears while the dialog is open.
    ActionEcran action{.confirmation = ConfirmationAction{QStringLiteral("Retirer l’accès"), QStringLiteral("Sûr ?"),
                                                          QStringLiteral("Retirer l’accès d’Awa ?"), true},
                       .relire = [issue](Conteneur &) { ++issue->relectures; },
                       .message = QStringLiteral("Accès retiré.")};
    QCoro::Task<bool> tache = menerAction(ecran, *conteneur, action, [client] { return client->supprimerAcces(3, 7); });
    issue->reussi = co_await std::move(tache);
    issue->fini = true;
}

} // namespace

// The tests share one course: register the server's reply, show a bare QWidget as the screen,
// launch the coroutine, disturb it if the row asks, wait for fini, then compare the requests
// received, the rereads and the bar. A new BancEcran is built per row, so the counts start from
// zero.
class TestActionEcran : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Crosses two statuses with two screen states. reussi follows the status alone, while the
    // message needs the screen too: 409 with the screen gone gives false and an empty text.
    void sansConfirmation_data()
    {
        QTest::addColumn<int>("statut");
        QTest::addColumn<bool>("ecranQuitte");
        QTest::addColumn<bool>("reussi");
        QTest::addColumn<QString>("message");
        QTest::addRow("réussie") << 200 << false << true << QStringLiteral("Accès retiré.");
        QTest::addRow("refusée") << 409 << false << false << QStringLiteral("Déjà retiré.");
        QTest::addRow("réussie, écran quitté") << 200 << true << true << QString();
        QTest::addRow("refusée, écran quitté") << 409 << true << false << QString();
    }

    void sansConfirmation()
    {
        QFETCH(int, statut);
        QFETCH(bool, ecranQuitte);
        QFETCH(bool, reussi);
        QFETCH(QString, message);
        BancEcran banc;
        QVERIFY(banc.pret());
        banc.serveur.repondre("DELETE", cheminAcces, reponseRetrait(statut));
        QPointer<QWidget> ecran = banc.montrer(new QWidget);
        Issue issue;
        lancer(retirer(ecran, banc.conteneur.get(), false, &issue));
        // L'appel est parti ; sa réponse ne peut arriver qu'au prochain tour de la boucle.
        QVERIFY(!issue.fini);
        if (ecranQuitte)
            delete ecran;
        QTRY_VERIFY(issue.fini);
        QCOMPARE(banc.serveur.requetes("DELETE", cheminAcces).size(), 1);
        QCOMPARE(issue.reussi, reussi);
        // Ce que l'action change est relu dans tous les cas.
        QCOMPARE(issue.relectures, 1);
        QCOMPARE(banc.barre()->texteCourant(), message);
        if (!message.isEmpty())
            QCOMPARE(banc.barre()->erreurCourante(), !reussi);
    }

    void confirmationAvantAppel_data()
    {
        QTest::addColumn<bool>("confirme");
        QTest::addRow("confirmée") << true;
        QTest::addRow("annulée") << false;
    }

    // The same path with the question first. Cancelling must leave no trace: 0 requests, 0 rereads
    // and reussi false, whereas confirming gives 1, 1 and true.
    void confirmationAvantAppel()
    {
        QFETCH(bool, confirme);
        BancEcran banc;
        QVERIFY(banc.pret());
        banc.serveur.repondre("DELETE", cheminAcces, Reponse::json(Json{{"message", "Accès retiré."}}));
        QWidget *ecran = banc.montrer(new QWidget);
        Issue issue;
        lancer(retirer(ecran, banc.conteneur.get(), true, &issue));
        QTRY_VERIFY(banc.dialogue<DialogueConfirmation>());
        auto *dialogue = banc.dialogue<DialogueConfirmation>();
        // Checked while the dialog is still open, since a request sent too early would look the
        // same as a normal one once the answer is given.
        QCOMPARE(banc.serveur.requetes("DELETE", cheminAcces).size(), 0);
        if (confirme)
            QTest::mouseClick(dialogue->boutonConfirmer(), Qt::LeftButton);
        else
            dialogue->annuler();
        QTRY_VERIFY(issue.fini);
        QCOMPARE(issue.reussi, confirme);
        QCOMPARE(banc.serveur.requetes("DELETE", cheminAcces).size(), confirme ? 1 : 0);
        QCOMPARE(issue.relectures, confirme ? 1 : 0);
    }

    // La ligne ou le panneau refait pendant la question : l'action confirmée part, se relit et se
    // dit dans la barre de la fenêtre ; refusée, elle n'envoie rien. Une session fermée pendant la
    // question n'envoie rien non plus.
    void ecranDetruitPendantLaConfirmation_data()
    {
        QTest::addColumn<bool>("confirme");
        QTest::addColumn<int>("statut");
        QTest::addColumn<bool>("sessionFermee");
        QTest::addColumn<QString>("message");
        QTest::addRow("confirmée, réussie") << true << 200 << false << QStringLiteral("Accès retiré.");
        QTest::addRow("confirmée, refusée") << true << 409 << false << QStringLiteral("Déjà retiré.");
        QTest::addRow("annulée") << false << 200 << false << QString();
        QTest::addRow("confirmée, session fermée") << true << 200 << true << QString();
    }

    void ecranDetruitPendantLaConfirmation()
    {
        QFETCH(bool, confirme);
        QFETCH(int, statut);
        QFETCH(bool, sessionFermee);
        QFETCH(QString, message);
        BancEcran banc;
        QVERIFY(banc.pret());
        banc.serveur.repondre("DELETE", cheminAcces, reponseRetrait(statut));
        QPointer<QWidget> ecran = banc.montrer(new QWidget);
        // La session fermée : un conteneur à part, détruit pendant la question.
        auto session = std::make_unique<Conteneur>();
        Conteneur *conteneur = sessionFermee ? session.get() : banc.conteneur.get();
        // Read from the bench, so this client can still reach the test server after session is
        // destroyed. A count of 0 then shows that the action held back the call, not that the
        // client was dead.
        const std::shared_ptr<ClientApi> client = banc.conteneur->lire(clientApiProvider);
        Issue issue;
        lancer(retirerAvecClient(ecran, conteneur, client, &issue));
        QTRY_VERIFY(banc.dialogue<DialogueConfirmation>());
        auto *dialogue = banc.dialogue<DialogueConfirmation>();
        // dialogue is used again below, so the question must outlive the screen that asked it.
        delete ecran;
        if (sessionFermee)
            session.reset();
        if (confirme)
            QTest::mouseClick(dialogue->boutonConfirmer(), Qt::LeftButton);
        else
            dialogue->annuler();
        QTRY_VERIFY(issue.fini);
        // The one condition behind the next three checks. Confirmed with 409 and an open session:
        // envoye is true, so 1 request and 1 reread, but reussi is false because the status is not
        // 200.
        const bool envoye = confirme && !sessionFermee;
        QCOMPARE(banc.serveur.requetes("DELETE", cheminAcces).size(), envoye ? 1 : 0);
        QCOMPARE(issue.reussi, envoye && statut == 200);
        QCOMPARE(issue.relectures, envoye ? 1 : 0);
        QCOMPARE(banc.barre()->texteCourant(), message);
        if (!message.isEmpty())
            QCOMPARE(banc.barre()->erreurCourante(), statut != 200);
    }

    // Un refus dit ailleurs que dans la barre (l'avis d'un dialogue), seulement si l'écran est là.
    void echecDitAilleurs_data()
    {
        QTest::addColumn<bool>("ecranQuitte");
        QTest::addRow("écran présent") << false;
        QTest::addRow("écran quitté") << true;
    }

    void echecDitAilleurs()
    {
        QFETCH(bool, ecranQuitte);
        BancEcran banc;
        QVERIFY(banc.pret());
        banc.serveur.repondre("DELETE", cheminAcces, Reponse::erreur(409, QStringLiteral("Déjà retiré.")));
        QPointer<QWidget> ecran = banc.montrer(new QWidget);
        Issue issue;
        QStringList dits;
        lancer(retirer(ecran, banc.conteneur.get(), false, &issue,
                       [&dits](const ErreurApi &erreur) { dits << erreur.message(); }));
        if (ecranQuitte)
            delete ecran;
        QTRY_VERIFY(issue.fini);
        QVERIFY(!issue.reussi);
        QCOMPARE(issue.relectures, 1);
        QCOMPARE(dits, ecranQuitte ? QStringList() : QStringList{QStringLiteral("Déjà retiré.")});
        // The bar stays silent in both rows: direEchec replaces it when the screen is there, and
        // with the screen gone nothing is said at all.
        QVERIFY(!banc.barre()->messageVisible());
    }

    // Une réponse perdue après l'envoi : l'issue est inconnue, dite comme telle, et relue.
    void reponsePerdue()
    {
        BancEcran banc;
        QVERIFY(banc.pret());
        banc.serveur.repondre("DELETE", cheminAcces, Reponse::coupure());
        QWidget *ecran = banc.montrer(new QWidget);
        Issue issue;
        lancer(retirer(ecran, banc.conteneur.get(), false, &issue));
        QTRY_VERIFY(issue.fini);
        QVERIFY(!issue.reussi);
        QCOMPARE(issue.relectures, 1);
        QCOMPARE(banc.barre()->texteCourant(), ErreurIssueInconnue().message());
    }

    // Les écrans dont un refus ne change rien ne relisent pas ce refus ; une réponse perdue se
    // relit toujours. Le message d'erreur ordinaire garde la couleur normale ; en file, il attend
    // le message montré.
    void optionsDesMessagesEtDesRelectures_data()
    {
        // relireApresRefus is false in the three rows, yet the expected rereads are 0, 0 and 1:
        // the option covers a refusal known for certain, not an unknown outcome.
        QTest::addColumn<bool>("coupure");
        QTest::addColumn<bool>("enFile");
        QTest::addColumn<int>("relectures");
        QTest::addRow("refus : rien relu, le message remplace") << false << false << 0;
        QTest::addRow("refus : rien relu, le message attend") << false << true << 0;
        QTest::addRow("réponse perdue : relue quand même") << true << false << 1;
    }
    void optionsDesMessagesEtDesRelectures()
    {
        QFETCH(bool, coupure);
        QFETCH(bool, enFile);
        QFETCH(int, relectures);
        BancEcran banc;
        QVERIFY(banc.pret());
        banc.serveur.repondre("DELETE", cheminAcces,
                              coupure ? Reponse::coupure() : Reponse::erreur(409, QStringLiteral("Déjà retiré.")));
        QWidget *ecran = banc.montrer(new QWidget);
        // A message already on show is what makes the two modes differ: the error either takes its
        // place or waits behind it.
        afficherMessage(ecran, QStringLiteral("Message d’avant."));
        Issue issue;
        lancer(retirerAvec(ecran, banc.conteneur.get(),
                           {.relireApresRefus = false, .erreurOrdinaire = true, .enFile = enFile}, &issue));
        QTRY_VERIFY(issue.fini);
        QVERIFY(!issue.reussi);
        QCOMPARE(issue.relectures, relectures);
        const QString attendu = coupure ? ErreurIssueInconnue().message() : QStringLiteral("Déjà retiré.");
        // In the queued row the bar must still show the old text with one message waiting.
        // masquer() removes it and brings up the next, after which the same final checks serve for
        // the three rows.
        if (enFile) {
            QCOMPARE(banc.barre()->texteCourant(), QStringLiteral("Message d’avant."));
            QCOMPARE(banc.barre()->enAttente(), 1);
            banc.barre()->masquer();
        }
        QCOMPARE(banc.barre()->texteCourant(), attendu);
        QVERIFY(!banc.barre()->erreurCourante());
    }
};

QTEST_MAIN(TestActionEcran)
#include "tst_action_ecran.moc"
