// Le client sans session et la fabrique des clients HTTP.

#include "support/outils_api.h"

#include "api/client_sans_session.h"
#include "api/fabrique_client_api.h"
#include "socle/taches.h"
#include "support/horloge_manuelle.h"
#include "support/serveur_factice.h"

#include <QTest>

#include <chrono>
#include <memory>

using namespace std::chrono_literals;

// Covers two ways of getting a ClientApi. The shared sessionless instance answers the calls tried
// here with one and the same 401 error, while the factory read from a Conteneur builds a
// ClientApiHttp. The factory tests talk to a local ServeurFactice, so they can check what was
// really sent, and the last one swaps the container's clock for a manual one to make a delay
// expire without waiting.
class TestClients : public QObject {
    Q_OBJECT

private slots:
    void sansSessionEchoueSansRienEnvoyer();
    void sansSessionEchoueAuMomentDAttendre();
    void fabriqueConstruitUnClientHttp();
    void fabriquePrendLesMinuteriesDuConteneur();
};

void TestClients::sansSessionEchoueSansRienEnvoyer()
{
    const std::shared_ptr<ClientApi> client = ClientApiSansSession::instance();
    // Both calls must give the same pointer: the instance is shared, not rebuilt for each caller.
    QCOMPARE(ClientApiSansSession::instance(), ClientApiSansSession::instance());

    // A read, a deletion and a creation have different result types, yet must fail with equal
    // errors, compared as whole objects below.
    const std::optional<ErreurApi> a = erreurApiDe(client->lireProfil());
    const std::optional<ErreurApi> b = erreurApiDe(client->supprimerAppareil(3, true));
    const std::optional<ErreurApi> c = erreurApiDe(client->creerDossier(QStringLiteral("C"), 1, 1, {}, {}, {}));
    QVERIFY(a && b && c);
    QCOMPARE(a->message(), QStringLiteral("Aucune session ouverte : reconnectez-vous."));
    QCOMPARE(a->statut(), std::optional<int>(401));
    QVERIFY(!a->empreinteVue());
    QVERIFY(!a->certificatChange());
    QVERIFY(a->erreursChamps().isEmpty());
    QCOMPARE(*a, *b);
    QCOMPARE(*a, *c);
    QCOMPARE(*a, erreurSansSession());
    // L'écran d'erreur montre la phrase telle quelle.
    QCOMPARE(texteErreur(std::make_exception_ptr(*a)), a->message());
}

void TestClients::sansSessionEchoueAuMomentDAttendre()
{
    // Rien n'est levé à l'appel ; l'échec attend celui qui attend le résultat.
    bool leveALAppel = false;
    // The optional lets the task be created inside the try block and still be alive after it, so
    // that a throw at the call and a failure at the await can be told apart.
    std::optional<QCoro::Task<bool>> tache;
    try {
        tache.emplace(ClientApiSansSession::instance()->lireInstallation());
    } catch (...) {
        leveALAppel = true;
    }
    QVERIFY(!leveALAppel);
    // The task is already finished although nobody has awaited it: the error is kept inside and
    // comes out only in erreurApiDe.
    QVERIFY(tache->isReady());
    // Le 401 du client sans session n'est pas lu comme « serveur déjà installé ».
    const std::optional<ErreurApi> e = erreurApiDe(std::move(*tache));
    QVERIFY(e);
    QCOMPARE(e->statut(), std::optional<int>(401));
}

void TestClients::fabriqueConstruitUnClientHttp()
{
    ServeurFactice serveur;
    QVERIFY(serveur.demarrer());
    serveur.repondre("GET", QStringLiteral("/api/moi"), Reponse::erreur(401, QStringLiteral("Unauthenticated.")));

    Conteneur conteneur;
    const FabriqueClientApi fabrique = conteneur.lire(fabriqueClientApiProvider);
    int expirations = 0;
    // The address is passed with a trailing "/api/", and the client must report the bare server
    // address, as checked below.
    const std::shared_ptr<ClientApi> client =
        fabrique(serveur.adresse() + QStringLiteral("/api/"), {.jeton = QStringLiteral("t-9"),
                                                               .empreinte = QStringLiteral("AB12"),
                                                               .sessionExpiree = [&] { ++expirations; }});
    auto *http = dynamic_cast<ClientApiHttp *>(client.get());
    QVERIFY(http);
    QCOMPARE(http->adresse(), serveur.adresse());
    QCOMPARE(http->empreinteRetenue(), std::optional<QString>(QStringLiteral("AB12")));

    const std::optional<ErreurApi> e = erreurApiDe(client->lireProfil());
    QVERIFY(e);
    QCOMPARE(e->statut(), std::optional<int>(401));
    // A single 401 must call the expiry callback exactly once, not once per layer that sees the
    // error.
    QCOMPARE(expirations, 1);
    QCOMPARE(serveur.derniere().entete("Authorization"), QByteArray("Bearer t-9"));
}

void TestClients::fabriquePrendLesMinuteriesDuConteneur()
{
    ServeurFactice serveur;
    QVERIFY(serveur.demarrer());
    serveur.definirReponseParDefaut(Reponse::jamais());
    auto horloge = std::make_shared<HorlogeManuelle>();
    Conteneur conteneur(HorlogeManuelle::surcharges(horloge));

    const std::shared_ptr<ClientApi> client = conteneur.lire(fabriqueClientApiProvider)(serveur.adresse(), {});
    QCoro::Task<ProfilPtr> tache = client->lireProfil();
    // The request must have reached the server before the clock moves, otherwise the 60 s could
    // pass before the reception delay has begun.
    QVERIFY(serveur.attendreRequetes(1));
    laisserTourner();
    horloge->avancer(60s);
    const std::optional<ErreurApi> e = erreurApiDe(std::move(tache));
    QVERIFY(e);
    QCOMPARE(e->message(), QStringLiteral("Le serveur met trop de temps à répondre. Réessayez dans un instant."));
    // Et « maintenant » vient de la même horloge (échéance d'enrôlement, période du journal).
    horloge->fixer(QDateTime(QDate(2026, 3, 29), QTime(3, 30)));
    QCOMPARE(client->maintenant(), QDateTime(QDate(2026, 3, 29), QTime(3, 30)));
}

QTEST_GUILESS_MAIN(TestClients)
#include "tst_clients.moc"
