// Délais de connexion, d'envoi et de réception, tenus par nos minuteries : une horloge
// manuelle les fait échoir sans attendre, contre de vrais serveurs de la boucle locale.

#include "support/outils_api.h"

#include "api/issue_inconnue.h"

#include "support/horloge_manuelle.h"
#include "support/serveur_factice.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <chrono>
#include <memory>

using namespace std::chrono_literals;

namespace {

// Accepte les connexions et n'y répond jamais de lui-même. Sans lecture, il ne lit rien :
// les tampons se remplissent et l'envoi du client cale.
class ServeurBrut : public QTcpServer {
public:
    // Reading is the default; only the stalled upload test passes false.
    explicit ServeurBrut(bool lire = true) : lire_(lire) {}
    // The sockets are children of the server, so these pointers must not be used once the server
    // is gone.
    QList<QTcpSocket *> connexions;

protected:
    void incomingConnection(qintptr descripteur) override
    {
        // The socket is not handed to Qt's queue of pending connections, so the tests reach it
        // through connexions rather than nextPendingConnection.
        auto *socket = new QTcpSocket(this);
        // The limit is set before the descriptor is attached, so that Qt never has a moment to
        // read freely. With one byte buffered and never consumed, the system's buffers fill up and
        // the sender is blocked.
        if (!lire_)
            socket->setReadBufferSize(1);
        socket->setSocketDescriptor(descripteur);
        connexions << socket;
    }

private:
    bool lire_;
};

const QString tropLong = QStringLiteral("Le serveur met trop de temps à répondre. Réessayez dans un instant.");

// The address appears in the message exactly as given to the client, scheme and port included.
QString neRepondPas(const QString &adresse)
{
    return QStringLiteral("Le serveur Tavelin ne répond pas à l’adresse ") + adresse +
           QStringLiteral(". Vérifiez l’adresse et le réseau.");
}

enum class Classe { lecture, telechargement, televersement, importRegistre };

// Les délais en cours, en millisecondes : on attend l'état des minuteries, jamais une durée.
QList<qint64> periodes(const HorlogeManuelle &horloge)
{
    // Tests compare the whole list, so a match also proves that no other delay is running at that
    // moment.
    QList<qint64> ms;
    for (const std::chrono::milliseconds p : horloge.periodesActives())
        ms << p.count();
    return ms;
}

// The client is taken by reference and is not kept alive by this coroutine's own parameters, so
// callers hold it until the task ends.
QCoro::Task<Json> envoyerSelon(ClientEssai &client, Classe classe)
{
    // Being a local of the coroutine, the file stays valid in its frame while the upload is
    // suspended.
    const FichierNomme fichier{QStringLiteral("registre.xlsx"), QByteArray(64, 'x')};
    switch (classe) {
    case Classe::lecture:
        co_return co_await client.envoyerGet(QStringLiteral("/moi"));
    case Classe::telechargement: {
        const Telechargement t =
            co_await client.telechargerOctets(QStringLiteral("/remise"), {}, QStringLiteral("r.zip"));
        // The download is reduced to its size so that every class of exchange gives the same task
        // type and one test body can serve them all.
        co_return Json(t.octets.size());
    }
    case Classe::televersement:
        co_return co_await client.envoyerFichier(QStringLiteral("/dossiers/1/biens/2/pieces"), fichier);
    case Classe::importRegistre:
        co_return co_await client.envoyerImportRegistre(QStringLiteral("/dossiers/1/registre/import"), fichier, {});
    }
    co_return Json();
}

} // namespace

// QFETCH and addColumn store values in a QVariant, which needs the enum to be known to Qt's type
// system.
Q_DECLARE_METATYPE(Classe)

class TestDelais : public QObject {
    Q_OBJECT

private slots:
    void init();

    void receptionSelonLaClasse_data();
    void receptionSelonLaClasse();
    void connexionDeHuitSecondes_data();
    void connexionDeHuitSecondes();
    void envoiCale();
    void receptionRelanceeParChaqueOctet();
    void connexionRefusee();
    void connexionCoupee();
    void ecritureSansReponse_data();
    void ecritureSansReponse();
    void cleIdempotence();
    void renvoiAvecLaMemeCle_data();
    void renvoiAvecLaMemeCle();

private:
    std::shared_ptr<HorlogeManuelle> horloge_;
};

void TestDelais::init()
{
    // Qt Test calls init before each test function and each data row, so time advanced in one row,
    // or a delay left running there, never carries over to the next.
    horloge_ = std::make_shared<HorlogeManuelle>();
}

void TestDelais::receptionSelonLaClasse_data()
{
    // The expected reception delay depends on the kind of exchange: 60 s for a read or a download,
    // 3 minutes for an upload, 10 minutes for a registry import.
    QTest::addColumn<Classe>("classe");
    QTest::addColumn<int>("receptionMs");
    QTest::addRow("lecture") << Classe::lecture << 60000;
    QTest::addRow("téléchargement") << Classe::telechargement << 60000;
    QTest::addRow("téléversement") << Classe::televersement << 180000;
    QTest::addRow("import de registre") << Classe::importRegistre << 600000;
}

void TestDelais::receptionSelonLaClasse()
{
    QFETCH(Classe, classe);
    QFETCH(int, receptionMs);
    ServeurFactice serveur;
    QVERIFY(serveur.demarrer());
    serveur.definirReponseParDefaut(Reponse::jamais());
    auto client = std::make_shared<ClientEssai>(serveur.adresse(), OptionsClientApi{}, horloge_);

    QCoro::Task<Json> tache = envoyerSelon(*client, classe);
    QVERIFY(serveur.attendreRequetes(1));
    // Passé le délai de connexion (et l'envoi du corps), seule la réception compte.
    QTRY_COMPARE(periodes(*horloge_), QList<qint64>{receptionMs});
    // Stops 1 ms short of the deadline: for a read, 59999 ms pass and the task must still wait,
    // then the last millisecond brings the total to 60000 and ends it.
    horloge_->avancer(std::chrono::milliseconds(receptionMs - 1));
    QCOMPARE(periodes(*horloge_), QList<qint64>{receptionMs});
    laisserTourner();
    QVERIFY(!tache.isReady());

    horloge_->avancer(1ms);
    const std::optional<ErreurApi> e = erreurApiDe(std::move(tache));
    QVERIFY(e);
    QCOMPARE(e->message(), tropLong);
    // No HTTP response was received, so the error carries no status.
    QVERIFY(!e->statut());
}

void TestDelais::connexionDeHuitSecondes_data()
{
    QTest::addColumn<Classe>("classe");
    QTest::addRow("lecture") << Classe::lecture;
    QTest::addRow("téléversement") << Classe::televersement;
}

void TestDelais::connexionDeHuitSecondes()
{
    QFETCH(Classe, classe);
    // Un serveur qui ne répond pas à la poignée de main TLS : la connexion n'aboutit jamais.
    ServeurBrut muet;
    QVERIFY(muet.listen(QHostAddress::LocalHost));
    // The address is https but the server only speaks plain TCP: the connection is accepted, which
    // fills connexions, while the TLS handshake stays unanswered.
    const QString adresse = QStringLiteral("https://127.0.0.1:%1").arg(muet.serverPort());
    auto client = std::make_shared<ClientEssai>(adresse, OptionsClientApi{}, horloge_);

    QCoro::Task<Json> tache = envoyerSelon(*client, classe);
    QTRY_VERIFY(!muet.connexions.isEmpty());
    // Only the 8 s connection delay runs, for the upload too: neither sending nor reception is
    // timed before the connection is established.
    QCOMPARE(periodes(*horloge_), QList<qint64>{8000});
    horloge_->avancer(7999ms);
    QCOMPARE(periodes(*horloge_), QList<qint64>{8000});
    laisserTourner();
    QVERIFY(!tache.isReady());

    horloge_->avancer(1ms);
    const std::optional<ErreurApi> e = erreurApiDe(std::move(tache));
    QVERIFY(e);
    QCOMPARE(e->message(), neRepondPas(adresse));
    QVERIFY(!e->statut());
    // The handshake never got as far as a certificate, so there is no fingerprint to report.
    QVERIFY(!e->empreinteVue());
}

void TestDelais::envoiCale()
{
    ServeurBrut sourd(false);
    QVERIFY(sourd.listen(QHostAddress::LocalHost));
    auto client = std::make_shared<ClientEssai>(QStringLiteral("http://127.0.0.1:%1").arg(sourd.serverPort()),
                                                OptionsClientApi{}, horloge_);
    // 32 MiB is meant to exceed what the loopback buffers can absorb; a small file would be sent
    // whole and leave the client waiting for a response instead.
    const FichierNomme gros{QStringLiteral("scan.pdf"), QByteArray(32 * 1024 * 1024, 'p')};

    QCoro::Task<Json> tache = client->envoyerFichier(QStringLiteral("/dossiers/1/biens/2/pieces"), gros);
    QTRY_VERIFY(!sourd.connexions.isEmpty());
    // Connecté : le délai d'envoi court, relancé par chaque bloc parti. Le serveur ne lit rien,
    // les tampons se remplissent et l'envoi cale ; le délai échoit 180 s après le dernier bloc,
    // jamais avant. Chaque tour avance jusqu'à 1 ms de l'échéance en vigueur (rien n'échoit),
    // puis d'1 ms : sans nouveau bloc entre-temps, elle échoit.
    QTRY_VERIFY(horloge_->echeanceDe(180s).isValid());
    bool echu = false;
    // The bound turns an upload that never stalls into a failed test rather than an endless loop.
    for (int tour = 0; tour < 5000 && !echu; ++tour) {
        QCoreApplication::processEvents();
        // Read again on each turn, because a block sent during processEvents may have pushed the
        // deadline back.
        const QDateTime echeance = horloge_->echeanceDe(180s);
        QVERIFY(echeance.isValid());
        // With a deadline 180000 ms away, this advances 179999 ms, and the single millisecond
        // further down reaches it exactly.
        horloge_->avancer(std::chrono::milliseconds(horloge_->maintenant().msecsTo(echeance) - 1));
        QCOMPARE(horloge_->echeanceDe(180s), echeance);
        QVERIFY(!tache.isReady());
        horloge_->avancer(1ms);
        // No valid deadline of 180 s left means that the delay has expired; otherwise a block
        // restarted it and another turn is needed.
        echu = !horloge_->echeanceDe(180s).isValid();
    }
    QVERIFY(echu);
    const std::optional<ErreurApi> e = erreurApiDe(std::move(tache));
    QVERIFY(e);
    // An upload's reception delay is also 180 s, so the period alone does not say which one
    // expired; this message does.
    QCOMPARE(e->message(), texteUtf8("Impossible de joindre le serveur Tavelin (délai d’envoi dépassé)."));
}

void TestDelais::receptionRelanceeParChaqueOctet()
{
    ServeurBrut lent;
    QVERIFY(lent.listen(QHostAddress::LocalHost));
    auto client = std::make_shared<ClientEssai>(QStringLiteral("http://127.0.0.1:%1").arg(lent.serverPort()),
                                                OptionsClientApi{}, horloge_);

    QCoro::Task<Json> tache = client->envoyerGet(QStringLiteral("/moi"));
    QTRY_VERIFY(!lent.connexions.isEmpty());
    QTcpSocket *socket = lent.connexions.first();
    // The request must have arrived before the server answers it by hand.
    QTRY_VERIFY(socket->bytesAvailable() > 0);
    QTRY_COMPARE(periodes(*horloge_), QList<qint64>{60000});
    // Reference point for the deadlines below, which are all counted on the manual clock.
    const QDateTime depart = horloge_->maintenant();

    // Au bout de 50 s, l'en-tête et un début de corps : le délai repart de là.
    horloge_->avancer(50s);
    // Announces 100 bytes but sends only the 8 of the opening fragment, so the response stays
    // incomplete and the client keeps waiting.
    socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 100\r\n\r\n{\"data\":");
    socket->flush();
    // The deadline moves from 60 s to 110 s after the start, but only once the event loop has
    // delivered the bytes; hence a retried comparison before the clock advances again.
    QTRY_COMPARE_WITH_TIMEOUT(horloge_->echeanceDe(60s), depart.addSecs(50 + 60), 20000);
    horloge_->avancer(50s);
    // Three spaces are enough to restart the delay: received bytes count, whatever they contain.
    // The body is now at 11 bytes out of 100, and the deadline at 160 s.
    socket->write("   ");
    socket->flush();
    QTRY_COMPARE_WITH_TIMEOUT(horloge_->echeanceDe(60s), depart.addSecs(100 + 60), 20000);
    // 150 s depuis le début, 50 s depuis les derniers octets : toujours en cours.
    horloge_->avancer(50s);
    QVERIFY(horloge_->echeanceDe(60s).isValid());
    laisserTourner();
    QVERIFY(!tache.isReady());

    // Brings the clock to 160 s, that is 60 s after the last bytes, which is the deadline set by
    // the second write.
    horloge_->avancer(10s);
    const std::optional<ErreurApi> e = erreurApiDe(std::move(tache));
    QVERIFY(e);
    QCOMPARE(e->message(), tropLong);
}

void TestDelais::connexionRefusee()
{
    // Listening and then closing yields a local port number that nobody serves any more, so the
    // connection is refused at once.
    QTcpServer reserve;
    QVERIFY(reserve.listen(QHostAddress::LocalHost));
    const QString adresse = QStringLiteral("http://127.0.0.1:%1").arg(reserve.serverPort());
    reserve.close();

    // No manual clock is needed here, since the failure comes from the refusal and not from a
    // delay.
    auto client = std::make_shared<ClientEssai>(adresse);
    const std::optional<ErreurApi> e = erreurApiDe(client->envoyerGet(QStringLiteral("/installation")));
    QVERIFY(e);
    // A refusal gives the same message as a connection that never completes: for the user, the
    // server does not answer at that address in both cases.
    QCOMPARE(e->message(), neRepondPas(adresse));
    QVERIFY(!e->statut());
}

void TestDelais::connexionCoupee()
{
    ServeurFactice serveur;
    QVERIFY(serveur.demarrer());
    // The path is registered with the "/api" prefix that the client adds by itself: a call to
    // "/moi" reaches the server as "/api/moi".
    serveur.repondre("GET", QStringLiteral("/api/moi"), Reponse::coupure());
    auto client = std::make_shared<ClientEssai>(serveur.adresse());
    const std::optional<ErreurApi> e = erreurApiDe(client->envoyerGet(QStringLiteral("/moi")));
    QVERIFY(e);
    // A read cut off is reported as a plain connection failure, unlike the writes of
    // ecritureSansReponse, whose outcome is unknown.
    QCOMPARE(e->message(),
             QStringLiteral("Impossible de joindre le serveur Tavelin (connexion fermée par le serveur)."));
    QVERIFY(!e->statut());
}

namespace {

// A POST exists with and without a body because the lost response must be reported the same way in
// both cases.
enum class EcritureEssai { postVide, postJson, patch, put, deleteVide };

// This is a plain function and not a coroutine: the client's method is called before it returns,
// hence while any PorteeIdempotence opened by the caller is still in place.
QCoro::Task<Json> envoyerEcriture(ClientEssai &client, EcritureEssai ecriture)
{
    const QString chemin = QStringLiteral("/dossiers/1/exercices/7");
    switch (ecriture) {
    case EcritureEssai::postVide:
        return client.envoyerPost(chemin);
    case EcritureEssai::postJson:
        return client.envoyerPost(chemin, Json::object());
    case EcritureEssai::patch:
        return client.envoyerPatch(chemin, Json{{"libelle", "x"}});
    case EcritureEssai::put:
        return client.envoyerPut(chemin, Json{{"libelle", "x"}});
    case EcritureEssai::deleteVide:
        return client.envoyerDelete(chemin);
    }
    // Each enumerator returns above. A new one needs its own case, since reaching this point is
    // undefined behaviour.
    Q_UNREACHABLE();
}

} // namespace

Q_DECLARE_METATYPE(EcritureEssai)

void TestDelais::ecritureSansReponse_data()
{
    QTest::addColumn<EcritureEssai>("ecriture");
    QTest::addColumn<QByteArray>("methode");
    QTest::addColumn<bool>("apresReception");
    // Four writes times two ways of losing the response make eight rows.
    for (const bool apres : {false, true}) {
        const char *quand = apres ? "coupée après réception" : "coupée en répondant";
        QTest::addRow("POST sans corps, %s", quand) << EcritureEssai::postVide << QByteArray("POST") << apres;
        QTest::addRow("POST JSON, %s", quand) << EcritureEssai::postJson << QByteArray("POST") << apres;
        QTest::addRow("PATCH, %s", quand) << EcritureEssai::patch << QByteArray("PATCH") << apres;
        QTest::addRow("DELETE sans corps, %s", quand) << EcritureEssai::deleteVide << QByteArray("DELETE") << apres;
    }
}

// L'écriture est arrivée au serveur, sa réponse non : on ne sait pas si elle a été faite, qu'elle
// ait eu un corps ou non.
void TestDelais::ecritureSansReponse()
{
    QFETCH(EcritureEssai, ecriture);
    QFETCH(QByteArray, methode);
    QFETCH(bool, apresReception);
    ServeurFactice serveur;
    QVERIFY(serveur.demarrer());
    const QString chemin = QStringLiteral("/api/dossiers/1/exercices/7");
    // Either the server closes the connection instead of answering, or it holds back a ready
    // response until the test cuts the connection itself.
    serveur.repondre(methode, chemin, apresReception ? Reponse::json(Json::object()).retenir() : Reponse::coupure());
    auto client = std::make_shared<ClientEssai>(serveur.adresse());
    QCoro::Task<Json> tache = envoyerEcriture(*client, ecriture);
    if (apresReception) {
        // Cutting before the request has arrived would test a write that was never received, which
        // is another situation.
        QVERIFY(serveur.attendreRequetes(1));
        serveur.couperConnexions();
    }
    // erreurApiDe would give back a plain ErreurApi and lose the precise type, so the exception is
    // caught by hand and its type noted here.
    bool inconnue = false;
    std::optional<ErreurApi> e;
    try {
        attendre(std::move(tache));
    } catch (const ErreurIssueInconnue &erreur) {
        inconnue = true;
        // Keeps the ErreurApi part only, so the checks below read one variable whichever handler
        // ran.
        e = erreur;
    } catch (const ErreurApi &erreur) {
        e = erreur;
    }
    QVERIFY(e);
    QCOMPARE(e->message(), QStringLiteral("La réponse du serveur Tavelin s’est perdue après l’envoi : l’opération a "
                                          "peut-être été faite. Vérifiez les données à jour avant de recommencer."));
    QVERIFY(inconnue);
    QVERIFY(!e->statut());
    QVERIFY(!serveur.requetes().isEmpty());
    // Only the first request is examined and the total is left open, because Qt may send the write
    // again after a cut.
    QCOMPARE(serveur.requetes().constFirst().methode, methode);
}

// Chaque création d'une action porte sa clé ; la reprise de l'action, les mêmes clés.
void TestDelais::cleIdempotence()
{
    ServeurFactice serveur;
    QVERIFY(serveur.demarrer());
    serveur.definirReponseParDefaut(Reponse::json(Json::object(), 201));
    auto client = std::make_shared<ClientEssai>(serveur.adresse());
    const QString cle = nouvelleCleIdempotence();
    QVERIFY(cle != nouvelleCleIdempotence());
    // The scope ends when the lambda returns, before either task is awaited. The keys must
    // therefore be fixed when envoyerPost is called, not when its result is awaited.
    auto deuxCreations = [&] {
        PorteeIdempotence portee(cle);
        QCoro::Task<Json> bien = client->envoyerPost(QStringLiteral("/dossiers/1/biens"), Json::object());
        QCoro::Task<Json> piece = client->envoyerPost(QStringLiteral("/dossiers/1/biens/2/pieces"), Json::object());
        return std::make_pair(std::move(bien), std::move(piece));
    };
    // The second turn plays the retry of the action: a new scope on the same key starts numbering
    // again at 1.
    for (int tour = 0; tour < 2; ++tour) {
        auto [bien, piece] = deuxCreations();
        attendre(std::move(bien));
        attendre(std::move(piece));
    }
    // Hors d'une action, une écriture a une clé neuve à elle ; une lecture n'en a pas.
    attendre(client->envoyerPost(QStringLiteral("/dossiers/1/biens"), Json::object()));
    attendre(client->envoyerPost(QStringLiteral("/dossiers/1/biens"), Json::object()));
    attendre(client->envoyerGet(QStringLiteral("/moi")));
    const QList<RequeteRecue> recues = serveur.requetes();
    // Two turns of two creations, two writes outside any action and one read make seven requests.
    QCOMPARE(recues.size(), 7);
    QList<QByteArray> cles;
    for (const RequeteRecue &r : recues)
        cles << r.entete("Idempotency-Key");
    const QByteArray c = cle.toLatin1();
    // Each creation gets the action's key followed by its rank, so the retry yields -1 and -2
    // again, in the same call order. Swapping the two calls in the lambda would swap their keys.
    QCOMPARE(cles.mid(0, 4), (QList<QByteArray>{c + "-1", c + "-2", c + "-1", c + "-2"}));
    QVERIFY(!cles[4].isEmpty());
    QVERIFY(!cles[5].isEmpty());
    QVERIFY(cles[4] != cles[5]);
    // Being different from each other is not enough: a scope that outlived its lambda would still
    // give keys starting with the action's.
    QVERIFY(!cles[4].startsWith(c) && !cles[5].startsWith(c));
    QVERIFY(cles[6].isEmpty());
}

void TestDelais::renvoiAvecLaMemeCle_data()
{
    QTest::addColumn<EcritureEssai>("ecriture");
    QTest::addColumn<QByteArray>("methode");
    QTest::addColumn<bool>("dansUneAction");
    // PUT is tested here as well, and each method runs both with an action key and without one.
    for (const bool action : {true, false}) {
        const char *ou = action ? "dans une action" : "hors action";
        QTest::addRow("PATCH, %s", ou) << EcritureEssai::patch << QByteArray("PATCH") << action;
        QTest::addRow("DELETE, %s", ou) << EcritureEssai::deleteVide << QByteArray("DELETE") << action;
        QTest::addRow("PUT, %s", ou) << EcritureEssai::put << QByteArray("PUT") << action;
        QTest::addRow("POST, %s", ou) << EcritureEssai::postJson << QByteArray("POST") << action;
    }
}

// La connexion tombe avant toute réponse : Qt renvoie l'écriture de lui-même. Chaque envoi porte
// la même clé, celle que reprendrait l'action, pour que le serveur ne la fasse qu'une fois.
void TestDelais::renvoiAvecLaMemeCle()
{
    QFETCH(EcritureEssai, ecriture);
    QFETCH(QByteArray, methode);
    QFETCH(bool, dansUneAction);
    ServeurFactice serveur;
    QVERIFY(serveur.demarrer());
    const QString chemin = QStringLiteral("/api/dossiers/1/exercices/7");
    serveur.repondre(methode, chemin, Reponse::coupure());
    auto client = std::make_shared<ClientEssai>(serveur.adresse());
    const QString cle = nouvelleCleIdempotence();
    // The lambda is called on the spot so that the scope is closed before the task is awaited: a
    // resend made later must still carry the key chosen at the call.
    QCoro::Task<Json> tache = [&] {
        // Declared outside the if, so that the scope is still open when the write is launched on
        // the return line. Left empty, it opens no action and the client picks a key itself.
        std::optional<PorteeIdempotence> portee;
        if (dansUneAction)
            portee.emplace(cle);
        return envoyerEcriture(*client, ecriture);
    }();
    QVERIFY_THROWS_EXCEPTION(ErreurIssueInconnue, attendre(std::move(tache)));
    // Le premier envoi et le renvoi de Qt.
    const QList<RequeteRecue> envois = serveur.requetes(methode, chemin);
    // At least two sends prove that a resend took place; the exact number is up to Qt and is not
    // fixed here.
    QVERIFY(envois.size() >= 2);
    const QByteArray premiere = envois.constFirst().entete("Idempotency-Key");
    QVERIFY(!premiere.isEmpty());
    // Outside an action the key cannot be predicted, so only its presence and its repetition are
    // checked. Inside one, the first write has rank 1, and a resend must not move on to -2.
    if (dansUneAction)
        QCOMPARE(premiere, cle.toLatin1() + "-1");
    for (const RequeteRecue &envoi : envois)
        QCOMPARE(envoi.entete("Idempotency-Key"), premiere);
}

// Runs on a QCoreApplication, with no display needed. The .moc included next is required because
// the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestDelais)
#include "tst_delais.moc"
