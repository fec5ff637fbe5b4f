// L'application entière (vue racine, vrai conteneur, vrai client HTTP) contre le serveur
// d'essai démarré pour l'occasion : démarrage, connexion par l'écran, dossier, tableau de bord.

#include "api/session_providers.h"
#include "application_essai.h"
#include "shell/demarrage.h"
#include "shell/routes.h"
#include "socle/conteneur.h"
#include "socle/taches.h"
#include "socle/ui/routeur.h"
#include "support/capture.h"
#include "support/services_factices.h"
#include "ui/menu_barre.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTest>

#include <memory>

namespace {

// Searches all descendants of racine by object name, but not racine itself, and gives nullptr when
// none has both the name and the type T. The caller must pass a valid root and test the result.
template <class T = QWidget> T *trouver(QWidget *racine, const QString &nom)
{
    return racine->findChild<T *>(nom);
}

} // namespace

// Every test starts from a newly started application, then reads the result in two places: the
// widgets shown, through the helpers declared at the end of the class, and the fake storage
// service, where the remembered address, e-mail and session are looked up by key.
class TestApplication : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void init() { app_.demarrer({1440, 900}); }
    void cleanup() { app_.arreter(); }

    // Qt Test pairs this function with the test by its _data suffix and runs the test once per
    // row, with init() and cleanup() around each one. A failure in the first row therefore leaves
    // the second its own start.
    void connexionJusquAuTableauDeBord_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("motDePasse");
        QTest::addColumn<QStringList>("menu");
        QTest::addColumn<QString>("chiffre");
        QTest::addColumn<QString>("capture");
        QTest::addRow("tous les droits") << QStringLiteral("awa@exemple.ci") << QStringLiteral("Awa-Essai-2026")
                                         << QStringList{QStringLiteral("Tableau de bord"),
                                                        QStringLiteral("Registre des biens"),
                                                        QStringLiteral("Lieux"),
                                                        QStringLiteral("Mouvements"),
                                                        QStringLiteral("Inventaires"),
                                                        QStringLiteral("Clôture et états"),
                                                        QStringLiteral("Étiquettes"),
                                                        QStringLiteral("Journal"),
                                                        QStringLiteral("Utilisateurs et droits"),
                                                        QStringLiteral("Paramètres")}
                                         // Valeur d'origine des seuls biens en service sur l'exercice courant.
                                         << QStringLiteral("1 658 069 997 F")
                                         << QStringLiteral("bout-en-bout-tableau-complet");
        QTest::addRow("comptage seul") << QStringLiteral("  Koffi@Exemple.ci ") << QStringLiteral("Koffi-Essai-2026")
                                       << QStringList{QStringLiteral("Tableau de bord"), QStringLiteral("Inventaires")}
                                       << QStringLiteral("Non affichés")
                                       << QStringLiteral("bout-en-bout-tableau-comptage");
    }

    void connexionJusquAuTableauDeBord()
    {
        // QFETCH declares a local variable from the column of the same name. Name and type must
        // match addColumn exactly, otherwise Qt Test aborts.
        QFETCH(QString, email);
        QFETCH(QString, motDePasse);
        QFETCH(QStringList, menu);
        QFETCH(QString, chiffre);
        QFETCH(QString, capture);
        // Sans session gardée : l'écran de connexion, puis le serveur de l'entreprise (le service
        // hébergé du build de test ne répond pas). Un seul dossier : il s'ouvre de lui-même, et le
        // tableau de bord s'affiche.
        app_.seConnecter(email, motDePasse);
        if (QTest::currentTestFailed())
            return;
        QWidget *miseEnPage = trouver(app_.fenetre.get(), QStringLiteral("mise-en-page"));
        QVERIFY(miseEnPage);
        QStringList libelles;
        // The wait ends at the first non-empty reading. The whole list is then compared, order
        // included, so an entry the account should not see fails the row just as a missing one
        // does.
        QTRY_VERIFY_WITH_TIMEOUT(!(libelles = libellesMenu(miseEnPage)).isEmpty(), 5000);
        QCOMPARE(libelles, menu);

        // The subtitle with the financial year appears once the dashboard has been read; looking
        // for the figure earlier would use up its shorter delay on the loading itself.
        QTRY_VERIFY_WITH_TIMEOUT(tableauCharge(), 15000);
        // Les chiffres viennent du serveur d'essai, montants compris seulement pour qui les voit.
        // Les cartes se montrent un tour de boucle après leur ajout.
        QTRY_VERIFY2_WITH_TIMEOUT(texteVisibleContient(app_.fenetre.get(), chiffre), qPrintable(chiffre), 5000);
        // Gives the event loop time to paint before the image is taken.
        QTest::qWait(50);
        app_.capturer(capture);

        // L'adresse et l'e-mail sont retenus pour la prochaine fois.
        QCOMPARE(app_.services->stockage->valeurs.value(QStringLiteral("tavelin.email")), email.trimmed().toLower());
        QCOMPARE(app_.services->stockage->valeurs.value(QStringLiteral("tavelin.adresse")), app_.serveur->adresse());
        // Only the presence of the key is tested, since the session kept changes from one sign-in
        // to the next. The refused password test below expects the opposite.
        QVERIFY(app_.services->stockage->valeurs.contains(QStringLiteral("tavelin.session")));
    }

    // Quitter le dossier par le menu du compte, puis le rouvrir depuis l'écran de choix.
    void choixDuDossierDepuisLeMenuDuCompte()
    {
        app_.seConnecter();
        if (QTest::currentTestFailed())
            return;
        const std::shared_ptr<Routeur> routeur = app_.routeur();

        auto *compte = trouver<QAbstractButton>(app_.fenetre.get(), QStringLiteral("barre-compte"));
        // The button is looked up once, outside the polled expression: it must already exist after
        // sign-in, and the wait only concerns its visibility.
        QTRY_VERIFY_WITH_TIMEOUT(compte && compte->isVisible(), 5000);
        QTest::mouseClick(compte, Qt::LeftButton);
        LigneMenu *tous = nullptr;
        // The line does not exist as a visible widget until the menu opens, so the search is
        // repeated at each attempt and accepts nullptr meanwhile.
        QTRY_VERIFY_WITH_TIMEOUT((tous = ligneDeMenu(QStringLiteral("dossiers"))), 5000);
        QTest::mouseClick(tous, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(routeur->location(), QStringLiteral("/dossiers"), 10000);

        QAbstractButton *tuile = nullptr;
        // A tile can exist before it is shown, and a click needs it on screen. The && also keeps
        // isVisible() from being called on a null pointer.
        QTRY_VERIFY_WITH_TIMEOUT(
            (tuile = trouver<QAbstractButton>(app_.fenetre.get(), QStringLiteral("tuile-dossier-1"))) &&
                tuile->isVisible(),
            10000);
        app_.capturer(QStringLiteral("bout-en-bout-choix-dossier"));
        QTest::mouseClick(tuile, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(routeur->location(), QStringLiteral("/tableau"), 10000);
        // The route changes before the data arrives, so reaching /tableau is not enough to say
        // that the dashboard has loaded again.
        QTRY_VERIFY_WITH_TIMEOUT(tableauCharge(), 15000);
    }

    void sessionTermineeFermeLesDialogues()
    {
        app_.seConnecter();
        if (QTest::currentTestFailed())
            return;
        // Deux dialogues l'un sur l'autre, puis le jeton révoqué.
        for (int i = 0; i < 2; ++i)
            lancer([](QWidget *fenetre) -> QCoro::Task<> {
                // The window is passed as a parameter and not captured. A coroutine copies its
                // parameters into its own frame, whereas captures stay in the lambda object, which
                // is destroyed at the end of this statement while the dialogue is still open.
                co_await HoteDialogues::ouvrir(fenetre, new DialogueSuperpose);
            }(app_.fenetre.get()));
        QTRY_COMPARE(HoteDialogues::nombreOuverts(app_.fenetre.get()), 2);
        const auto etat = app_.conteneur->lire(sessionProvider);
        // Two levels are checked: that the provider has a value, then that this value holds a
        // session. Both must be true before the next line dereferences twice to reach the token.
        QVERIFY(etat.valeurOuNul() && *etat.valeurOuNul());
        // The session notifier is told directly that the current token is revoked, without having
        // to provoke a refusal from the server.
        lancer(app_.conteneur->notificateur(sessionProvider).terminerSessionRevoquee((*etat.valeurOuNul())->jeton));
        QTRY_COMPARE_WITH_TIMEOUT(app_.routeur()->location(), QStringLiteral("/connexion"), 10000);
        // The count goes from 2 to 0: closing only the top dialogue would leave 1 and fail.
        QTRY_COMPARE(HoteDialogues::nombreOuverts(app_.fenetre.get()), 0);
    }

    void motDePasseRefuseResteSurLaConnexion()
    {
        // The form is filled in by hand here, as the sign-in helper used by the other tests is
        // meant to end in an open session.
        const std::shared_ptr<Routeur> routeur = app_.routeur();
        QTRY_COMPARE_WITH_TIMEOUT(routeur->location(), QStringLiteral("/connexion"), 10000);
        auto *adresse = trouver<QLineEdit>(app_.fenetre.get(), QStringLiteral("connexion-adresse"));
        QTRY_VERIFY_WITH_TIMEOUT(adresse && adresse->isVisible(), 10000);
        adresse->setText(app_.serveur->adresse());
        trouver<QLineEdit>(app_.fenetre.get(), QStringLiteral("connexion-email"))
            ->setText(QStringLiteral("awa@exemple.ci"));
        auto *secret = trouver<QLineEdit>(app_.fenetre.get(), QStringLiteral("connexion-mot-de-passe"));
        secret->setText(QStringLiteral("pas-le-bon"));
        // The Return key in the password field submits the form; no button is pressed.
        QTest::keyClick(secret, Qt::Key_Return);
        // L'erreur vient sous le mot de passe ; on reste sur l'écran, sans session.
        QTRY_VERIFY_WITH_TIMEOUT(texteVisibleContient(app_.fenetre.get(), QStringLiteral("mot de passe")), 10000);
        QCOMPARE(routeur->location(), QStringLiteral("/connexion"));
        QVERIFY(!app_.services->stockage->valeurs.contains(QStringLiteral("tavelin.session")));
    }

private:
    // These helpers are members defined in tst_application_outils.h. That header has to be
    // included after the class, because it defines functions of a type that must already be
    // complete.
    static QStringList libellesMenu(QWidget *miseEnPage);
    static bool texteVisibleContient(QWidget *racine, const QString &morceau);
    static LigneMenu *ligneDeMenu(const QString &valeur);
    // Not static, unlike the three others: it reads the window held by app_.
    bool tableauCharge() const;

    ApplicationEssai app_;
};

#include "tst_application_outils.h"

QTEST_MAIN(TestApplication)
#include "tst_application.moc"
