// Contre le vrai serveur d'essai, à travers un relais que l'essai coupe ou retient : une relecture
// qui échoue dit son erreur au-dessus des lignes gardées, et « Réessayer » les relit ; une action
// dont l'écran a été quitté pendant l'appel relit quand même ce qu'elle a changé.

#include "admin/acces_providers.h"
#include "admin/ecran_utilisateurs.h"
#include "application_essai.h"
#include "model/page_registre.h"
#include "register/ecran_registre.h"
#include "relais_essai.h"
#include "socle/conteneur.h"
#include "socle/taches.h"
#include "ui/bouton_occupe.h"
#include "ui/dialogue_confirmation.h"
#include "ui/liste_enregistrements.h"
#include "ui/texte_peint.h"
#include "ui/vue_lecture.h"

#include <QAbstractButton>
#include <QStandardPaths>
#include <QTest>

namespace {

// The flag is shared rather than a local reference because a failed check returns from the test
// early while this coroutine may still be pending. If the awaited task throws, the flag stays
// false.
QCoro::Task<> signalerFin(QCoro::Task<> tache, std::shared_ptr<bool> fini)
{
    co_await std::move(tache);
    *fini = true;
}

} // namespace

class TestRelectures : public QObject {
    Q_OBJECT

private slots:
    // Runs once, before the first init(), and redirects the standard paths to test locations, away
    // from the user's own data.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Runs before each test, in a fixed order: the server must be up before its port can be read,
    // and the relay must be listening before the login uses its address.
    void init()
    {
        app_.demarrer({1440, 900});
        // A failed check inside demarrer() returns only from that function, so the failure is
        // tested here before serveur is dereferenced.
        if (QTest::currentTestFailed())
            return;
        relais_ = std::make_unique<RelaisEssai>(QUrl(app_.serveur->adresse()).port());
        // Port 0 lets the system pick a free port, which serverPort() then gives for the login
        // address.
        QVERIFY(relais_->listen(QHostAddress::LocalHost, 0));
        app_.seConnecter(QStringLiteral("awa@exemple.ci"), QStringLiteral("Awa-Essai-2026"),
                         QStringLiteral("http://127.0.0.1:%1").arg(relais_->serverPort()));
    }

    // Runs after failed tests too. The application, client of the relay, stops before the relay is
    // destroyed.
    void cleanup()
    {
        app_.arreter();
        relais_.reset();
    }

    void relectureEnEchecPuisReessayer()
    {
        app_.routeur()->aller(QStringLiteral("/registre"));
        EcranRegistre *ecran = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((ecran = app_.fenetre->findChild<EcranRegistre *>()), 10000);
        // The row count is the reference for both later comparisons, so it is taken only once
        // loading has ended.
        QTRY_VERIFY_WITH_TIMEOUT(pageFraiche() && ecran->modele()->rowCount() > 0, 10000);
        const int lignes = ecran->modele()->rowCount();

        // Le serveur devient injoignable, puis F5 : les lignes restent, l'échec se dit au-dessus.
        relais_->couper(true);
        app_.fenetre->activateWindow();
        ecran->liste()->tableau()->setFocus();
        QTest::keyClick(ecran->liste()->tableau(), Qt::Key_F5);
        QTRY_VERIFY_WITH_TIMEOUT(ecran->lecture()->relectureEchouee(), 20000);
        QCOMPARE(ecran->modele()->rowCount(), lignes);
        auto *texte = ecran->findChild<TextePeint *>(QStringLiteral("lecture-avis-texte"));
        QVERIFY(texte && texte->isVisible());
        QVERIFY2(texte->texte().contains(QStringLiteral("serveur")), qPrintable(texte->texte()));
        app_.capturer(QStringLiteral("bout-en-bout-relecture-en-echec"));

        // Le serveur revient : « Réessayer » relit, l'avis s'en va.
        relais_->couper(false);
        auto *reessayer = ecran->findChild<QAbstractButton *>(QStringLiteral("lecture-avis-reessayer"));
        QVERIFY(reessayer && reessayer->isVisible());
        QTest::mouseClick(reessayer, Qt::LeftButton);
        // The notice could also be gone while the new read is still running, so pageFraiche() is
        // required as well.
        QTRY_VERIFY_WITH_TIMEOUT(!ecran->lecture()->enEchec() && pageFraiche(), 10000);
        QCOMPARE(ecran->modele()->rowCount(), lignes);
    }

    void actionFinieApresLEcranQuitte()
    {
        app_.routeur()->aller(QStringLiteral("/utilisateurs"));
        QTRY_VERIFY_WITH_TIMEOUT(app_.fenetre->findChild<EcranUtilisateurs *>(), 10000);
        std::optional<AccesDossier> retire;
        QTRY_VERIFY_WITH_TIMEOUT((retire = autreAcces()).has_value(), 10000);
        auto *ecran = app_.fenetre->findChild<EcranUtilisateurs *>();

        // Le retrait confirmé part, retenu par le relais ; l'utilisateur quitte l'écran.
        auto fini = std::make_shared<bool>(false);
        // The task is started without waiting for it: it cannot end until the test itself clicks
        // in the confirmation dialog.
        lancer(signalerFin(ecran->retirerAcces(*retire), fini));
        DialogueConfirmation *confirmation = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((confirmation = app_.dialogue<DialogueConfirmation>()), 10000);
        // Holding starts just before the click, so the loads that brought up the screen and the
        // dialog go through.
        relais_->retenir();
        QTest::mouseClick(confirmation->boutonConfirmer(), Qt::LeftButton);
        // Leaving before a request is held would not prove that the screen closed during the call.
        QTRY_VERIFY_WITH_TIMEOUT(relais_->retenus() > 0, 10000);
        app_.routeur()->aller(QStringLiteral("/registre"));
        // From here on, ecran is no longer used; only the shared flag tells that the action ended.
        QTRY_VERIFY_WITH_TIMEOUT(!app_.fenetre->findChild<EcranUtilisateurs *>(), 10000);

        // La réponse arrive écran fermé : la liste des accès est relue quand même.
        relais_->relacher();
        QTRY_VERIFY_WITH_TIMEOUT(*fini, 10000);
        app_.routeur()->aller(QStringLiteral("/utilisateurs"));
        QTRY_VERIFY_WITH_TIMEOUT(app_.fenetre->findChild<EcranUtilisateurs *>(), 10000);
        // Waiting for a settled read keeps the check from passing or failing on the list held
        // before the removal.
        QTRY_VERIFY_WITH_TIMEOUT(accesFrais(), 10000);
        const EtatAsync<QList<AccesDossier>> apres = app_.conteneur->lire(accesDossierProvider);
        for (const AccesDossier &acces : apres.valeur())
            QVERIFY2(acces.id != retire->id, qPrintable(acces.utilisateurNom));
    }

private:
    // A value alone is not enough: after the failed F5 the rows are still there, yet the page must
    // not count as fresh.
    bool pageFraiche()
    {
        const EtatAsync<PageBiens> page = app_.conteneur->lire(pageRegistreProvider);
        return page.aValeur() && !page.enChargement() && !page.aErreur();
    }

    bool accesFrais()
    {
        const EtatAsync<QList<AccesDossier>> acces = app_.conteneur->lire(accesDossierProvider);
        return acces.aValeur() && !acces.enChargement() && !acces.aErreur();
    }

    // Un accès d'une autre personne que l'utilisatrice connectée.
    std::optional<AccesDossier> autreAcces()
    {
        // An empty result means either "not loaded yet" or "nobody else has access"; the caller
        // retries both until its 10 seconds run out.
        const EtatAsync<QList<AccesDossier>> etat = app_.conteneur->lire(accesDossierProvider);
        if (!etat.aValeur() || etat.enChargement())
            return std::nullopt;
        for (const AccesDossier &acces : etat.valeur())
            if (acces.utilisateurEmail != u"awa@exemple.ci")
                return acces;
        return std::nullopt;
    }

    ApplicationEssai app_;
    std::unique_ptr<RelaisEssai> relais_;
};

QTEST_MAIN(TestRelectures)
#include "tst_relectures.moc"
