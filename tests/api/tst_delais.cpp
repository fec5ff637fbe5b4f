// Délais de connexion, d'envoi et de réception, tenus par nos minuteries : une horloge
// manuelle les fait échoir sans attendre, contre de vrais serveurs de la boucle locale.

#include <sys/ioctl.h>

#include "support/outils_api.h"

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
    explicit ServeurBrut(bool lire = true) : lire_(lire) {}
    QList<QTcpSocket *> connexions;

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

const QString tropLong = QStringLiteral("Le serveur met trop de temps à répondre. Réessayez dans un instant.");

QString neRepondPas(const QString &adresse)
{
    return QStringLiteral("Le serveur Tavelin ne répond pas à l’adresse ") + adresse +
           QStringLiteral(". Vérifiez l’adresse et le réseau.");
}

enum class Classe { lecture, telechargement, televersement, importRegistre };

QCoro::Task<Json> envoyerSelon(ClientEssai &client, Classe classe)
{
    const FichierNomme fichier{QStringLiteral("registre.xlsx"), QByteArray(64, 'x')};
    switch (classe) {
    case Classe::lecture:
        co_return co_await client.envoyerGet(QStringLiteral("/moi"));
    case Classe::telechargement: {
        const Telechargement t =
            co_await client.telechargerOctets(QStringLiteral("/remise"), {}, QStringLiteral("r.zip"));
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

private:
    std::shared_ptr<HorlogeManuelle> horloge_;
};

void TestDelais::init()
{
    horloge_ = std::make_shared<HorlogeManuelle>();
}

void TestDelais::receptionSelonLaClasse_data()
{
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
    laisserTourner();
    // Passé le délai de connexion, seule la réception compte.
    horloge_->avancer(std::chrono::milliseconds(receptionMs - 1));
    laisserTourner();
    QVERIFY(!tache.isReady());

    horloge_->avancer(1ms);
    const std::optional<ErreurApi> e = erreurApiDe(std::move(tache));
    QVERIFY(e);
    QCOMPARE(e->message(), tropLong);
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
    const QString adresse = QStringLiteral("https://127.0.0.1:%1").arg(muet.serverPort());
    auto client = std::make_shared<ClientEssai>(adresse, OptionsClientApi{}, horloge_);

    QCoro::Task<Json> tache = envoyerSelon(*client, classe);
    QTRY_VERIFY(!muet.connexions.isEmpty());
    laisserTourner();
    horloge_->avancer(7999ms);
    laisserTourner();
    QVERIFY(!tache.isReady());

    horloge_->avancer(1ms);
    const std::optional<ErreurApi> e = erreurApiDe(std::move(tache));
    QVERIFY(e);
    QCOMPARE(e->message(), neRepondPas(adresse));
    QVERIFY(!e->statut());
    QVERIFY(!e->empreinteVue());
}

void TestDelais::envoiCale()
{
    ServeurBrut sourd(false);
    QVERIFY(sourd.listen(QHostAddress::LocalHost));
    auto client = std::make_shared<ClientEssai>(QStringLiteral("http://127.0.0.1:%1").arg(sourd.serverPort()),
                                                OptionsClientApi{}, horloge_);
    const FichierNomme gros{QStringLiteral("scan.pdf"), QByteArray(32 * 1024 * 1024, 'p')};

    QCoro::Task<Json> tache = client->envoyerFichier(QStringLiteral("/dossiers/1/biens/2/pieces"), gros);
    QTRY_VERIFY(!sourd.connexions.isEmpty());
    // L'envoi a calé quand la file de réception du noyau ne grandit plus depuis une seconde :
    // avant, chaque octet parti relancerait le délai d'envoi. Sous charge, le fil HTTP du
    // client peut encore écrire un peu après un premier relevé stable.
    qint64 precedent = -1;
    int relevesStables = 0;
    for (int essai = 0; essai < 80 && relevesStables < 4; ++essai) {
        laisserTourner(250);
        int enFile = 0;
        ::ioctl(int(sourd.connexions.first()->socketDescriptor()), FIONREAD, &enFile);
        relevesStables = enFile == precedent ? relevesStables + 1 : 0;
        precedent = enFile;
    }
    horloge_->avancer(179s);
    laisserTourner();
    QVERIFY(!tache.isReady());

    horloge_->avancer(1s);
    const std::optional<ErreurApi> e = erreurApiDe(std::move(tache));
    QVERIFY(e);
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
    QTRY_VERIFY(socket->bytesAvailable() > 0);
    socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 100\r\n\r\n{\"data\":");
    socket->flush();
    laisserTourner(50);

    horloge_->avancer(50s);
    socket->write("   ");
    socket->flush();
    laisserTourner(50);
    // 100 s depuis le début, 50 s depuis les derniers octets : toujours en cours.
    horloge_->avancer(50s);
    laisserTourner();
    QVERIFY(!tache.isReady());

    horloge_->avancer(10s);
    const std::optional<ErreurApi> e = erreurApiDe(std::move(tache));
    QVERIFY(e);
    QCOMPARE(e->message(), tropLong);
}

void TestDelais::connexionRefusee()
{
    QTcpServer reserve;
    QVERIFY(reserve.listen(QHostAddress::LocalHost));
    const QString adresse = QStringLiteral("http://127.0.0.1:%1").arg(reserve.serverPort());
    reserve.close();

    auto client = std::make_shared<ClientEssai>(adresse);
    const std::optional<ErreurApi> e = erreurApiDe(client->envoyerGet(QStringLiteral("/installation")));
    QVERIFY(e);
    QCOMPARE(e->message(), neRepondPas(adresse));
    QVERIFY(!e->statut());
}

void TestDelais::connexionCoupee()
{
    ServeurFactice serveur;
    QVERIFY(serveur.demarrer());
    serveur.repondre("GET", QStringLiteral("/api/moi"), Reponse::coupure());
    auto client = std::make_shared<ClientEssai>(serveur.adresse());
    const std::optional<ErreurApi> e = erreurApiDe(client->envoyerGet(QStringLiteral("/moi")));
    QVERIFY(e);
    QCOMPARE(e->message(),
             QStringLiteral("Impossible de joindre le serveur Tavelin (connexion fermée par le serveur)."));
    QVERIFY(!e->statut());
}

QTEST_GUILESS_MAIN(TestDelais)
#include "tst_delais.moc"
