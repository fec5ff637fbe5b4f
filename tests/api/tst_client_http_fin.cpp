// Fin de vie du client HTTP pendant un échange : client détruit ou lâché par son
// propriétaire, attente abandonnée avant lui. La tâche doit finir par une erreur (ou être
// abandonnée proprement), sans mémoire libérée touchée ni attente sans fin.

#include "support/outils_api.h"

#include "socle/taches.h"
#include "support/horloge_manuelle.h"

#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <chrono>
#include <memory>

using namespace std::chrono_literals;

namespace {

// Accepte les connexions sans jamais répondre de lui-même ; sans lecture, l'envoi du client
// cale dès que les tampons sont pleins.
class ServeurMuet : public QTcpServer {
public:
    explicit ServeurMuet(bool lire) : lire_(lire) {}
    QList<QPointer<QTcpSocket>> connexions;

protected:
    void incomingConnection(qintptr descripteur) override
    {
        auto *socket = new QTcpSocket(this);
        if (!lire_)
            socket->setReadBufferSize(1);
        socket->setSocketDescriptor(descripteur);
        connexions << socket;
    }

private:
    bool lire_;
};

enum class Echange { lecture, televersementCale, telechargementAMoitie };

const QString interrompue = QStringLiteral("Impossible de joindre le serveur Tavelin (requête interrompue).");
const QString tropLong = QStringLiteral("Le serveur met trop de temps à répondre. Réessayez dans un instant.");
const QString envoiDepasse = QStringLiteral("Impossible de joindre le serveur Tavelin (délai d’envoi dépassé).");

QCoro::Task<Json> lancerEchange(ClientEssai &client, Echange echange)
{
    switch (echange) {
    case Echange::lecture:
        co_return co_await client.envoyerGet(QStringLiteral("/moi"));
    case Echange::televersementCale: {
        const FichierNomme gros{QStringLiteral("scan.pdf"), QByteArray(32 * 1024 * 1024, 'p')};
        co_return co_await client.envoyerFichier(QStringLiteral("/dossiers/1/biens/2/pieces"), gros);
    }
    case Echange::telechargementAMoitie: {
        const Telechargement t =
            co_await client.telechargerOctets(QStringLiteral("/dossiers/1/remise"), {}, QStringLiteral("r.zip"));
        co_return Json(t.octets.size());
    }
    }
    co_return Json();
}

// Met l'échange dans l'état voulu côté serveur : requête reçue, envoi calé ou réponse à
// moitié reçue.
bool mettreEnVol(ServeurMuet &serveur, Echange echange)
{
    if (!QTest::qWaitFor([&] { return !serveur.connexions.isEmpty(); }, 5000))
        return false;
    QTcpSocket *socket = serveur.connexions.first();
    switch (echange) {
    case Echange::lecture:
        return QTest::qWaitFor([&] { return socket && socket->bytesAvailable() > 0; }, 5000);
    case Echange::televersementCale:
        // Une partie du corps est partie, le reste attend des tampons pleins.
        QTest::qWait(200);
        return socket;
    case Echange::telechargementAMoitie:
        if (!QTest::qWaitFor([&] { return socket && socket->bytesAvailable() > 0; }, 5000))
            return false;
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/zip\r\nContent-Length: 2000\r\n\r\n");
        socket->write(QByteArray(1000, 'z'));
        socket->flush();
        QTest::qWait(50);
        return true;
    }
    return false;
}

// Une vue qui montre l'issue d'un échange, comme le ferait un écran.
class Vue : public QObject {
public:
    QString issue;
};

QCoro::Task<> afficherDans(QPointer<Vue> vue, ClientEssai &client, Echange echange, std::shared_ptr<bool> fini)
{
    QString issue;
    try {
        QCoro::Task<Json> tache = lancerEchange(client, echange);
        co_await std::move(tache);
        issue = QStringLiteral("reçu");
    } catch (const ErreurApi &e) {
        issue = e.message();
    }
    *fini = true;
    if (vue)
        vue->issue = issue;
}

} // namespace

Q_DECLARE_METATYPE(Echange)

class TestClientHttpFin : public QObject {
    Q_OBJECT

private slots:
    void init();

    void clientDetruitEnVol_data();
    void clientDetruitEnVol();
    void clientLacheEnVol_data();
    void clientLacheEnVol();
    void attenteAbandonneeAvantLeClient_data();
    void attenteAbandonneeAvantLeClient();
    void delaiDEssaiEchuAvantLaFinDeLEchange();

private:
    void echanges();

    std::shared_ptr<HorlogeManuelle> horloge_;
};

void TestClientHttpFin::init()
{
    horloge_ = std::make_shared<HorlogeManuelle>();
}

void TestClientHttpFin::echanges()
{
    QTest::addColumn<Echange>("echange");
    QTest::addColumn<QString>("messageDelai");
    QTest::addRow("lecture en vol") << Echange::lecture << tropLong;
    QTest::addRow("téléversement calé") << Echange::televersementCale << envoiDepasse;
    QTest::addRow("téléchargement à moitié reçu") << Echange::telechargementAMoitie << tropLong;
}

void TestClientHttpFin::clientDetruitEnVol_data()
{
    echanges();
}

void TestClientHttpFin::clientDetruitEnVol()
{
    // Un propriétaire qui ne partage pas son client le détruit en plein échange : la tâche
    // finit tout de suite en erreur, sans toucher au client disparu.
    QFETCH(Echange, echange);
    ServeurMuet serveur(echange != Echange::televersementCale);
    QVERIFY(serveur.listen(QHostAddress::LocalHost));
    auto client = std::make_unique<ClientEssai>(QStringLiteral("http://127.0.0.1:%1").arg(serveur.serverPort()),
                                                OptionsClientApi{}, horloge_);
    QCoro::Task<Json> tache = lancerEchange(*client, echange);
    QVERIFY(mettreEnVol(serveur, echange));
    QVERIFY(!tache.isReady());

    client.reset();
    const std::optional<ErreurApi> e = erreurApiDe(std::move(tache));
    QVERIFY(e);
    QCOMPARE(e->message(), interrompue);
    QVERIFY(!e->statut());
    // Les délais de l'échange ne visent plus rien.
    horloge_->avancer(700s);
    laisserTourner();
}

void TestClientHttpFin::clientLacheEnVol_data()
{
    echanges();
}

void TestClientHttpFin::clientLacheEnVol()
{
    // Le propriétaire lâche son client partagé : l'échange le garde en vie jusqu'à son délai,
    // puis le client s'en va.
    QFETCH(Echange, echange);
    QFETCH(QString, messageDelai);
    ServeurMuet serveur(echange != Echange::televersementCale);
    QVERIFY(serveur.listen(QHostAddress::LocalHost));
    auto client = std::make_shared<ClientEssai>(QStringLiteral("http://127.0.0.1:%1").arg(serveur.serverPort()),
                                                OptionsClientApi{}, horloge_);
    const std::weak_ptr<ClientEssai> temoin = client;
    QCoro::Task<Json> tache = lancerEchange(*client, echange);
    QVERIFY(mettreEnVol(serveur, echange));

    client.reset();
    laisserTourner();
    QVERIFY(!temoin.expired());
    QVERIFY(!tache.isReady());

    horloge_->avancer(600s);
    const std::optional<ErreurApi> e = erreurApiDe(std::move(tache));
    QVERIFY(e);
    QCOMPARE(e->message(), messageDelai);
    QTRY_VERIFY(temoin.expired());
}

void TestClientHttpFin::attenteAbandonneeAvantLeClient_data()
{
    QTest::addColumn<Echange>("echange");
    QTest::addColumn<bool>("partage");
    QTest::addRow("lecture, client partagé") << Echange::lecture << true;
    QTest::addRow("lecture, client détruit") << Echange::lecture << false;
    QTest::addRow("téléversement, client partagé") << Echange::televersementCale << true;
    QTest::addRow("téléversement, client détruit") << Echange::televersementCale << false;
}

void TestClientHttpFin::attenteAbandonneeAvantLeClient()
{
    // La vue qui attendait disparaît la première, puis le client ; le serveur coupe ensuite.
    // L'attente se termine seule, sans toucher à la vue, et libère le client.
    QFETCH(Echange, echange);
    QFETCH(bool, partage);
    auto serveur = std::make_unique<ServeurMuet>(echange != Echange::televersementCale);
    QVERIFY(serveur->listen(QHostAddress::LocalHost));
    const QString adresse = QStringLiteral("http://127.0.0.1:%1").arg(serveur->serverPort());
    std::shared_ptr<ClientEssai> commun;
    std::unique_ptr<ClientEssai> seul;
    if (partage)
        commun = std::make_shared<ClientEssai>(adresse, OptionsClientApi{}, horloge_);
    else
        seul = std::make_unique<ClientEssai>(adresse, OptionsClientApi{}, horloge_);
    const std::weak_ptr<ClientEssai> temoin = commun;
    auto vue = std::make_unique<Vue>();
    auto fini = std::make_shared<bool>(false);
    lancer(afficherDans(vue.get(), partage ? *commun : *seul, echange, fini));
    QVERIFY(mettreEnVol(*serveur, echange));

    vue.reset();
    commun.reset();
    seul.reset();
    serveur.reset();
    horloge_->avancer(700s);
    QTRY_VERIFY(*fini);
    QTRY_VERIFY(temoin.expired());
}

void TestClientHttpFin::delaiDEssaiEchuAvantLaFinDeLEchange()
{
    // Un essai qui échoue tôt laisse son échange en vol ; celui-ci finit au démontage, quand
    // le serveur s'en va, et son attente abandonnée ne doit plus rien toucher.
    auto serveur = std::make_unique<ServeurMuet>(false);
    QVERIFY(serveur->listen(QHostAddress::LocalHost));
    auto client = std::make_shared<ClientEssai>(QStringLiteral("http://127.0.0.1:%1").arg(serveur->serverPort()),
                                                OptionsClientApi{}, horloge_);
    const std::weak_ptr<ClientEssai> temoin = client;
    QCoro::Task<Json> tache = lancerEchange(*client, Echange::televersementCale);
    QVERIFY(mettreEnVol(*serveur, Echange::televersementCale));
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, attendre(std::move(tache), 50));

    client.reset();
    serveur.reset();
    QTRY_VERIFY(temoin.expired());
}

QTEST_GUILESS_MAIN(TestClientHttpFin)
#include "tst_client_http_fin.moc"
