// Les lectures des campagnes : la liste, une campagne et ses écarts par id.

#include "inventory/campagnes_providers.h"
#include "support/dossier_ouvert.h"

#include <QTest>

// Qt Test calls init before each test function and cleanup after it, so answers registered by one
// test cannot reach the next.
class TestCampagnesProviders : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void listeCampagneEtEcarts();
    void erreurGardeeJusquALInvalidation();

private:
    std::unique_ptr<DossierOuvert> d_;
};

void TestCampagnesProviders::init()
{
    d_ = std::make_unique<DossierOuvert>();
    // A QVERIFY that fails in init makes Qt Test skip the test function, which therefore never
    // runs on a folder that failed to open.
    QVERIFY(d_->ok);
}

void TestCampagnesProviders::cleanup()
{
    d_.reset();
}

void TestCampagnesProviders::listeCampagneEtEcarts()
{
    // The list wraps its object in one more pair of braces than the single campaign below: here
    // data is an array of one object, there it is the object itself.
    d_->serveur.repondre("GET", "/api/dossiers/3/campagnes",
                         Reponse::json(Json{{"data", {{{"id", 8}, {"libelle", "Inventaire 2025"}}}}}));
    d_->serveur.repondre("GET", "/api/dossiers/3/campagnes/8",
                         Reponse::json(Json{{"data", {{"id", 8}, {"libelle", "Inventaire 2025"}}}}));
    d_->serveur.repondre("GET", "/api/dossiers/3/campagnes/8/ecarts",
                         Reponse::json(Json{{"data", {{{"id", 40}}, {{"id", 41}}}}}));
    // The three reads are watched before the first wait, so they are in progress together rather
    // than one after the other.
    d_->surveiller(campagnesProvider);
    d_->surveiller(campagneProvider(8));
    d_->surveiller(ecartsCampagneProvider(8));
    QVERIFY(d_->attendreValeur(campagnesProvider));
    QVERIFY(d_->attendreValeur(campagneProvider(8)));
    QVERIFY(d_->attendreValeur(ecartsCampagneProvider(8)));
    QCOMPARE(d_->conteneur->lire(campagnesProvider).valeur().first().libelle, QStringLiteral("Inventaire 2025"));
    QCOMPARE(d_->conteneur->lire(campagneProvider(8)).valeur().id, qint64(8));
    // Checking the last id, 41, shows that both gaps were read and kept in the order of the
    // answer.
    QCOMPARE(d_->conteneur->lire(ecartsCampagneProvider(8)).valeur().last().id, qint64(41));
}

void TestCampagnesProviders::erreurGardeeJusquALInvalidation()
{
    // The answers are served in order: the failure first, then an empty list meant for the read
    // that follows the invalidation.
    d_->serveur.repondreSuite(
        "GET", "/api/dossiers/3/campagnes",
        {Reponse::erreur(500, QStringLiteral("Panne.")), Reponse::json(Json{{"data", Json::array()}})});
    d_->surveiller(campagnesProvider);
    QTRY_VERIFY(d_->conteneur->lire(campagnesProvider).aErreur());
    // The error must be a settled state: a provider that was already reading again would still be
    // loading here and could use up the second answer.
    QVERIFY(!d_->conteneur->lire(campagnesProvider).enChargement());
    d_->conteneur->invalider(campagnesProvider);
    QVERIFY(d_->attendreValeur(campagnesProvider));
    QVERIFY(d_->conteneur->lire(campagnesProvider).valeur().isEmpty());
}

QTEST_MAIN(TestCampagnesProviders)
#include "tst_campagnes_providers.moc"
