/*
 * Drives dialogs hosted inside a window, from opening to the result handed back to an awaiting
 * coroutine. Each test launches ouvrirEtNoter, which awaits the host and copies the outcome into
 * an Issue; the test then plays focus, keys and clicks and polls that Issue. The outcome holds
 * text when the dialog ends through its button, and is empty when it is dismissed or its window
 * dies. The tests wait for fini before they end, because the coroutine writes through a pointer to
 * their local variable.
 */
#include "socle/taches.h"
#include "socle/ui/hote_dialogues.h"
#include "socle/ui/occupation_dialogue.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

namespace {

// Smallest dialog with something to focus, something to click and a value to return. The text is
// read at the moment of the click, not when the dialog opens.
class DialogueEssai : public DialogueResultat<QString> {
public:
    DialogueEssai()
    {
        auto *d = new QVBoxLayout(this);
        champ = new QLineEdit(this);
        champ->setObjectName(QStringLiteral("champ"));
        auto *ok = new QPushButton(QStringLiteral("Valider"), this);
        d->addWidget(champ);
        d->addWidget(ok);
        connect(ok, &QPushButton::clicked, this, [this] { terminer(champ->text()); });
    }
    // A fixed size makes the centred position predictable: in an 800 x 600 window, x = (800 - 300)
    // / 2 = 250 and y = (600 - 160) / 2 = 220.
    QSize sizeHint() const override { return {300, 160}; }
    QLineEdit *champ;
};

// Two fields are needed because an empty resultat is also a valid outcome. Only fini tells a
// dialog still open from one closed without a value.
struct Issue {
    bool fini = false;
    std::optional<QString> resultat;
};

QCoro::Task<> ouvrirEtNoter(QWidget *fenetre, DialogueEssai *dialogue, Issue *issue)
{
    // The result is stored before fini is raised, so a test that sees fini can read resultat at
    // once.
    issue->resultat = co_await HoteDialogues::ouvrirPour<QString>(fenetre, dialogue);
    issue->fini = true;
}

} // namespace

class TestHoteDialogues : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void resultatAttendu()
    {
        QWidget fenetre;
        fenetre.resize(800, 600);
        // A field beneath the dialog, used below to try to pull the focus away.
        auto *sous = new QLineEdit(&fenetre);
        fenetre.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fenetre));
        auto *d = new DialogueEssai;
        Issue issue;
        lancer(ouvrirEtNoter(&fenetre, d, &issue));
        // Checked with no wait: the dialog must already be open when lancer returns.
        QCOMPARE(HoteDialogues::nombreOuverts(&fenetre), 1);
        QCOMPARE(HoteDialogues::dessus(&fenetre), d);
        // Carte centrée.
        QCOMPARE(d->geometry(), QRect(250, 220, 300, 160));
        // Le clavier reste dans le dialogue.
        QTRY_COMPARE(QApplication::focusWidget(), d->champ);
        sous->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), d->champ);
        QTest::keyClicks(d->champ, QStringLiteral("abc"));
        QTest::mouseClick(d->findChild<QPushButton *>(), Qt::LeftButton);
        QTRY_VERIFY(issue.fini);
        QCOMPARE(issue.resultat, std::optional<QString>(QStringLiteral("abc")));
        // Polled apart from fini, so the host may drop the dialog slightly after delivering the
        // result.
        QTRY_COMPARE(HoteDialogues::nombreOuverts(&fenetre), 0);
    }

    // Tab et Maj+Tab tournent entre les champs et boutons du dialogue : jamais sur le dialogue
    // lui-même (un arrêt invisible), ni sur place au dernier.
    void tabulationTourneDansLeDialogue_data()
    {
        QTest::addColumn<bool>("arriere");
        QTest::addColumn<QStringList>("suite");
        // Both directions expect the same names because the dialog has just two stops: from champ,
        // one step either way reaches valider. The third entry shows that the cycle goes on after
        // a full turn.
        QTest::addRow("Tab") << false
                             << QStringList{QStringLiteral("valider"), QStringLiteral("champ"),
                                            QStringLiteral("valider")};
        QTest::addRow("Maj+Tab") << true
                                 << QStringList{QStringLiteral("valider"), QStringLiteral("champ"),
                                                QStringLiteral("valider")};
    }

    void tabulationTourneDansLeDialogue()
    {
        QFETCH(bool, arriere);
        QFETCH(QStringList, suite);
        QWidget fenetre;
        fenetre.resize(800, 600);
        // These two widgets lie outside the dialog and have no object name, so focus escaping to
        // them fails the name comparison.
        new QLineEdit(&fenetre);
        new QPushButton(QStringLiteral("Dessous"), &fenetre);
        fenetre.show();
        fenetre.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&fenetre));
        auto *d = new DialogueEssai;
        d->findChild<QPushButton *>()->setObjectName(QStringLiteral("valider"));
        Issue issue;
        lancer(ouvrirEtNoter(&fenetre, d, &issue));
        QTRY_COMPARE(QApplication::focusWidget(), d->champ);
        for (const QString &attendu : suite) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, arriere ? Qt::ShiftModifier : Qt::NoModifier);
            // Stops the test before objectName() is called on a null pointer if the focus has been
            // lost.
            QTRY_VERIFY(QApplication::focusWidget());
            QCOMPARE(QApplication::focusWidget()->objectName(), attendu);
        }
        d->annuler();
        QTRY_VERIFY(issue.fini);
    }

    void echapEtClicExterieur_data()
    {
        QTest::addColumn<bool>("parEchap");
        QTest::addColumn<bool>("autorise");
        QTest::addColumn<bool>("occupe");
        QTest::addRow("échap") << true << true << false;
        QTest::addRow("échap interdit") << true << false << false;
        QTest::addRow("échap pendant un envoi") << true << true << true;
        QTest::addRow("clic extérieur") << false << true << false;
        QTest::addRow("clic extérieur interdit") << false << false << false;
        QTest::addRow("clic extérieur pendant un envoi") << false << true << true;
    }

    void echapEtClicExterieur()
    {
        QFETCH(bool, parEchap);
        QFETCH(bool, autorise);
        QFETCH(bool, occupe);
        QWidget fenetre;
        fenetre.resize(800, 600);
        fenetre.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fenetre));
        auto *d = new DialogueEssai;
        // Only the permission under test is changed; the other keeps its default.
        if (parEchap)
            d->definirFermableParEchap(autorise);
        else
            d->definirFermableParClicExterieur(autorise);
        definirDialogueOccupe(d, occupe);
        // Un dialogue occupé reste ouvert quoi qu'il permette d'ordinaire.
        autorise = autorise && !occupe;
        Issue issue;
        lancer(ouvrirEtNoter(&fenetre, d, &issue));
        QTRY_COMPARE(QApplication::focusWidget(), d->champ);
        if (parEchap)
            QTest::keyClick(d->champ, Qt::Key_Escape);
        else
            QTest::mouseClick(d->parentWidget(), Qt::LeftButton, {}, QPoint(10, 10));
        // A fixed wait rather than polling: when the dialog must stay open, polling for "not
        // finished" would succeed at once and miss a late close.
        QTest::qWait(20);
        QCOMPARE(issue.fini, autorise);
        if (autorise)
            QVERIFY(!issue.resultat);
        else
            d->annuler();
        // In the refused cases this also shows that annuler() closes a dialog which is busy or
        // forbids the gesture.
        QTRY_VERIFY(issue.fini);
    }

    void fenetreDetruiteRendRien()
    {
        auto *fenetre = new QWidget;
        fenetre->show();
        auto *d = new DialogueEssai;
        Issue issue;
        lancer(ouvrirEtNoter(fenetre, d, &issue));
        // The window goes while the coroutine is still suspended on the dialog. It must resume
        // with an empty result instead of waiting forever.
        delete fenetre;
        QTRY_VERIFY(issue.fini);
        QVERIFY(!issue.resultat);
    }
};

QTEST_MAIN(TestHoteDialogues)
#include "tst_hote_dialogues.moc"
