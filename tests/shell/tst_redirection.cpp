// La redirection selon la session, seule puis dans le routeur de l'application.

#include "support/outils_api.h"

#include "api/session_providers.h"
#include "inventory/ecran_campagne.h"
#include "register/fiche/ecran_fiche_bien.h"
#include "shell/ecran_connexion.h"
#include "shell/ecran_connexion_etat.h"
#include "shell/mise_en_page.h"
#include "shell/redirection.h"
#include "shell/routes.h"
#include "support/enregistrements_json.h"
#include "support/serveur_factice.h"
#include "support/services_factices.h"

#include <QStackedWidget>
#include <QTest>

#include <memory>

namespace {

using EtatSession = EtatAsync<std::optional<Session>>;

// The profile lists exactly one dossier, id 3, whatever the argument. So 3 gives a session with a
// valid dossier, nullopt a session without a choice, and 8 a chosen dossier that the profile does
// not list.
Session sessionAvecDossier(std::optional<qint64> dossier)
{
    auto acces = std::make_shared<const DossierAutorise>(DossierAutorise{.id = 3});
    auto profil = std::make_shared<const Profil>(Profil{.utilisateur = {.id = 1}, .dossiers = {acces}});
    return {.adresse = QStringLiteral("http://127.0.0.1:1"),
            .jeton = QStringLiteral("j"),
            .profil = profil,
            .dossier = dossier};
}

// The leading :: in the body is required: inside this namespace the unqualified name would find
// this function, which takes no arguments, and hide the global helper.
Json profilJson()
{
    return ::profilJson({.id = 1}, Json::array({Json{{"id", 3}, {"nom", "Pharmacie"}}}));
}

} // namespace

// Test tables store their cells by meta-type, so column types need one. The macro has to stand at
// global scope, hence after the unnamed namespace.
Q_DECLARE_METATYPE(EtatSession)
Q_DECLARE_METATYPE(std::optional<QString>)

class TestRedirection : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs init and cleanup around each test function, and around each row of table, so no
    // test inherits another's storage, server or router.
    void init();
    void cleanup();

    void table_data();
    void table();

    void demarrageSansSession();
    void sessionGardeeJusquAuTableau();
    void sansSessionAucunEcranDeDossier();
    void revocationRameneALaConnexion();

private:
    void demarrerRouteur();
    QString location() const { return routeur_->location(); }

    ServicesFactices services_;
    std::unique_ptr<ServeurFactice> serveur_;
    std::unique_ptr<Conteneur> conteneur_;
    std::shared_ptr<Routeur> routeur_;
    // Owns the widget returned by the router's vue().
    std::unique_ptr<QWidget> vue_;
    // Starts with the location the router had before its view was built, then gains one entry per
    // change, in order.
    QStringList locations_;
    // Object names of the pages seen at each location change, plus the one shown once the view is
    // built. Nothing is added while there is no current page.
    QStringList pages_;
};

void TestRedirection::init()
{
    services_ = ServicesFactices{};
    serveur_ = std::make_unique<ServeurFactice>();
    QVERIFY(serveur_->demarrer());
    // Built after services_ is replaced, because the overrides come from that object. Tests may
    // still fill the storage afterwards, as long as they do so before starting the router.
    conteneur_ = std::make_unique<Conteneur>(services_.surcharges());
    locations_.clear();
    pages_.clear();
}

void TestRedirection::cleanup()
{
    // Release runs from dependents to what they rely on: view, router, container, then server.
    // Resetting routeur_ drops only the share held by this class.
    vue_.reset();
    routeur_.reset();
    conteneur_.reset();
    serveur_.reset();
}

void TestRedirection::table_data()
{
    QTest::addColumn<EtatSession>("etat");
    QTest::addColumn<QString>("location");
    QTest::addColumn<std::optional<QString>>("attendu");

    // An empty optional means that the location is accepted as it is; a value is the location to
    // go to instead.
    const std::optional<QString> rester;
    const auto vers = [](const char *l) { return std::optional<QString>(QString::fromLatin1(l)); };
    const EtatSession chargement = EtatSession::chargement();
    // Loading has finished and found no session, which is a different state from chargement, where
    // the answer is not known yet.
    const EtatSession aucune = EtatSession::donnee(std::nullopt);
    const EtatSession sansDossier = EtatSession::donnee(sessionAvecDossier(std::nullopt));
    const EtatSession avecDossier = EtatSession::donnee(sessionAvecDossier(3));

    QTest::addRow("chargement, démarrage") << chargement << "/demarrage" << rester;
    // Until the session is known, even a valid deep location is held at the start screen instead
    // of being judged.
    QTest::addRow("chargement, ailleurs") << chargement << "/biens/5" << vers("/demarrage");
    QTest::addRow("sans session, connexion") << aucune << "/connexion" << rester;
    QTest::addRow("sans session, ailleurs") << aucune << "/biens/5" << vers("/connexion");
    QTest::addRow("sans dossier, choix") << sansDossier << "/dossiers" << rester;
    QTest::addRow("sans dossier, ailleurs") << sansDossier << "/tableau" << vers("/dossiers");
    // With a valid dossier, the sign-in, start and choice locations all lead to the dashboard,
    // while a dossier screen such as /journal is left alone.
    QTest::addRow("dossier, connexion") << avecDossier << "/connexion" << vers("/tableau");
    QTest::addRow("dossier, démarrage") << avecDossier << "/demarrage" << vers("/tableau");
    QTest::addRow("dossier, choix") << avecDossier << "/dossiers" << vers("/tableau");
    QTest::addRow("dossier, écran de dossier") << avecDossier << "/journal" << rester;
    // Un dossier que le profil ne liste plus compte comme aucun dossier.
    QTest::addRow("dossier absent du profil")
        << EtatSession::donnee(sessionAvecDossier(8)) << "/registre" << vers("/dossiers");
    // Un rechargement garde la valeur précédente et est jugé sur elle.
    QTest::addRow("rechargement avec valeur") << avecDossier.rechargement() << "/demarrage" << vers("/tableau");
    // Une restauration en échec n'a pas de session.
    QTest::addRow("échec") << EtatSession::echec(std::make_exception_ptr(std::runtime_error("coffre"))) << "/tableau"
                           << vers("/connexion");
    // Comparaison sur la location entière.
    QTest::addRow("location voisine") << aucune << "/connexion/autre" << vers("/connexion");
}

void TestRedirection::table()
{
    QFETCH(EtatSession, etat);
    QFETCH(QString, location);
    QFETCH(std::optional<QString>, attendu);
    QCOMPARE(redirigerSelonSession(etat, location), attendu);
}

void TestRedirection::demarrerRouteur()
{
    routeur_ = conteneur_->lire(routeurProvider);
    QVERIFY(routeur_);
    // Recorded by hand because the signal connected below reports only later changes.
    locations_ << routeur_->location();
    // Connected before the view is created, so that a change made while it is being built is
    // recorded too.
    connect(routeur_.get(), &Routeur::locationChangee, this, [this](const QString &l) {
        locations_ << l;
        if (routeur_->pageCourante())
            pages_ << routeur_->pageCourante()->objectName();
    });
    vue_.reset(routeur_->vue());
    // The page shown when the view appears need not come with a location change, so it is noted
    // separately.
    if (routeur_->pageCourante())
        pages_ << routeur_->pageCourante()->objectName();
    // Le même routeur pour toute la vie de l'application.
    QCOMPARE(conteneur_->lire(routeurProvider).get(), routeur_.get());
}

void TestRedirection::demarrageSansSession()
{
    demarrerRouteur();
    // The location is polled with the event loop running, since restoring the session is
    // asynchronous.
    QTRY_COMPARE(location(), QStringLiteral("/connexion"));
    QCOMPARE(routeur_->pageCourante()->objectName(), QStringLiteral("ecran-connexion"));
    // Checking every recorded page, not just the last, catches a dossier screen that would have
    // flashed by before the redirection.
    for (const QString &page : pages_)
        QVERIFY2(page == QStringLiteral("ecran-demarrage") || page == QStringLiteral("ecran-connexion"),
                 qPrintable(page));
    QVERIFY(!vue_->findChild<MiseEnPage *>());
}

void TestRedirection::sessionGardeeJusquAuTableau()
{
    const Session gardee{.adresse = serveur_->adresse(),
                         .jeton = QStringLiteral("j"),
                         .profil = lireProfilJson(profilJson()),
                         .dossier = 3};
    // The storage must be filled before the router starts, in the same JSON encoding that the
    // restoration reads.
    services_.stockage->valeurs.insert(StockageSession::cleSession, QString::fromUtf8(encoderJson(versJson(gardee))));
    // The 50 ms delay keeps the restoration pending long enough for the checks on the start screen
    // to run.
    serveur_->repondre("GET", "/api/moi", Reponse::json(profilJson()).apres(50));

    demarrerRouteur();
    QCOMPARE(location(), QStringLiteral("/demarrage"));
    QCOMPARE(routeur_->pageCourante()->objectName(), QStringLiteral("ecran-demarrage"));
    QTRY_COMPARE(location(), QStringLiteral("/tableau"));
    // The exact list proves that neither /connexion nor /dossiers was visited on the way.
    QCOMPARE(locations_, (QStringList{"/demarrage", "/tableau"}));
    auto *cadre = vue_->findChild<MiseEnPage *>();
    QVERIFY(cadre);
    QCOMPARE(routeur_->pageCourante()->objectName(), QStringLiteral("ecran-tableau"));
    QVERIFY(cadre->isAncestorOf(routeur_->pageCourante()));

    // The redirection is applied before aller returns, so a plain comparison is enough here.
    routeur_->aller(QStringLiteral("/connexion"));
    QCOMPARE(location(), QStringLiteral("/tableau"));
    routeur_->aller(QStringLiteral("/dossiers"));
    QCOMPARE(location(), QStringLiteral("/tableau"));

    // Le routeur ne teste aucun droit.
    routeur_->aller(QStringLiteral("/journal"));
    QCOMPARE(routeur_->pageCourante()->objectName(), QStringLiteral("ecran-journal"));

    // Les écrans à id lisent le leur dans le chemin (0 quand il ne se lit pas).
    routeur_->aller(QStringLiteral("/inventaires/x"));
    auto *campagne = qobject_cast<EcranCampagne *>(routeur_->pageCourante());
    QVERIFY(campagne);
    QCOMPARE(campagne->objectName(), QStringLiteral("ecran-campagne"));
    QCOMPARE(campagne->id(), 0);
    routeur_->aller(QStringLiteral("/inventaires/7"));
    QCOMPARE(qobject_cast<EcranCampagne *>(routeur_->pageCourante())->id(), 7);
    routeur_->aller(QStringLiteral("/biens/12"));
    auto *fiche = qobject_cast<EcranFicheBien *>(routeur_->pageCourante());
    QVERIFY(fiche);
    QCOMPARE(fiche->id(), qint64(12));
    // La mise en page reste en place d'un écran de dossier à l'autre.
    QCOMPARE(vue_->findChild<MiseEnPage *>(), cadre);

    // Quitter le dossier ramène au choix du dossier.
    attendre(conteneur_->notificateur(sessionProvider).choisirDossier(std::nullopt));
    // Only the choice is cleared; the session remains, so the destination is /dossiers and not
    // /connexion.
    QTRY_COMPARE(location(), QStringLiteral("/dossiers"));
    QCOMPARE(routeur_->pageCourante()->objectName(), QStringLiteral("ecran-choix-dossier"));
}

void TestRedirection::sansSessionAucunEcranDeDossier()
{
    demarrerRouteur();
    QTRY_COMPARE(location(), QStringLiteral("/connexion"));
    // Explicit navigation passes through the same redirection as startup, so a dossier location
    // asked for without a session ends at sign-in.
    routeur_->aller(QStringLiteral("/biens/5"));
    QCOMPARE(location(), QStringLiteral("/connexion"));
    routeur_->aller(QStringLiteral("/tableau"));
    QCOMPARE(location(), QStringLiteral("/connexion"));
    QVERIFY(!vue_->findChild<MiseEnPage *>());
}

void TestRedirection::revocationRameneALaConnexion()
{
    const Session gardee{.adresse = serveur_->adresse(),
                         .jeton = QStringLiteral("j"),
                         .profil = lireProfilJson(profilJson()),
                         .dossier = 3};
    services_.stockage->valeurs.insert(StockageSession::cleSession, QString::fromUtf8(encoderJson(versJson(gardee))));
    // Replies are served in order: the first lets the restoration succeed, the second answers the
    // read made later by the test with a 401.
    serveur_->repondreSuite("GET", "/api/moi",
                            {Reponse::json(profilJson()), Reponse::erreur(401, QStringLiteral("Jeton révoqué."))});
    demarrerRouteur();
    QTRY_COMPARE(location(), QStringLiteral("/tableau"));
    // Forgets the startup path, so that the later comparison covers only what follows the 401.
    locations_.clear();

    // Un écran lit avec le client de la session et reçoit un 401.
    conteneur_->traiterEnAttente();
    const std::shared_ptr<ClientApi> client = conteneur_->lire(clientApiProvider);
    QVERIFY(erreurApiDe(client->lireProfil()));
    QTRY_COMPARE(location(), QStringLiteral("/connexion"));
    // Leaves time for a second navigation to show up; the list must then still hold a single
    // change.
    laisserTourner(50);
    QCOMPARE(locations_, QStringList{"/connexion"});
    // L'écran de connexion a pris le message du détenteur pour le montrer, une fois.
    auto *ecran = qobject_cast<EcranConnexion *>(routeur_->pageCourante());
    QVERIFY(ecran);
    QTRY_COMPARE(ecran->etat()->message,
                 std::optional<QString>(QStringLiteral(
                     "Votre session a pris fin (jeton révoqué ou compte désactivé) : reconnectez-vous.")));
    // The message is gone from the session holder once the screen has taken it, so it cannot be
    // shown again.
    QVERIFY(!conteneur_->notificateur(sessionProvider).message());
    // The stored session is erased as well, so a later start would not restore the revoked token.
    QVERIFY(!services_.stockage->valeurs.contains(StockageSession::cleSession));
}

// The class is declared in this .cpp file, so the generated .moc has to be included at its end.
QTEST_MAIN(TestRedirection)
#include "tst_redirection.moc"
