// Épinglage des certificats contre un vrai serveur TLS et des certificats d'essai.

#include "support/outils_api.h"

#include "api/adresse.h"
#include "support/certificats.h"
#include "support/serveur_factice.h"

#include <QSslConfiguration>
#include <QSslServer>
#include <QSslSocket>
#include <QTest>

#include <memory>

namespace {

// Compared in full with the error text, so a wording change in the client must be copied here. It
// is the first-contact message, expected when the client holds no fingerprint for a certificate
// that no authority vouches for.
const QString propreCertificat =
    QStringLiteral("Ce serveur a son propre certificat : comparez son empreinte avant de vous connecter.");

// The argument is the fingerprint just presented, not the one kept. Since this expected text calls
// formaterEmpreinte itself, certificatRemplace also checks the first two groups against the raw
// digits: a fingerprint starting with ABCDEF12 must show "ABCD EF12".
QString certificatChangeMessage(const QString &empreinte)
{
    return QStringLiteral("Le serveur ne présente plus le certificat retenu par ce poste (empreinte ") +
           formaterEmpreinte(empreinte, 4) +
           QStringLiteral("). Rien n’a été envoyé. Si l’administrateur l’a remplacé, reconnectez-vous en comparant "
                          "la nouvelle empreinte ; sinon, prévenez-le.");
}

// Un serveur TLS brut qui propose HTTP/2 et garde tout ce qu'il reçoit en clair.
class ServeurH2 : public QObject {
public:
    // Must succeed before adresse() is used, because the port is known only once the server
    // listens.
    bool demarrer(const QSslCertificate &certificat, const QSslKey &cle)
    {
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.setLocalCertificate(certificat);
        configuration.setPrivateKey(cle);
        // On the server side, VerifyNone means that no certificate is requested from the client.
        configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
        // A client proposing h2 could negotiate it here, so its absence from protocoles_ comes
        // from the client. The http/1.1 entry leaves a client without h2 a protocol to agree on.
        configuration.setAllowedNextProtocols({QSslConfiguration::ALPNProtocolHTTP2, QByteArrayLiteral("http/1.1")});
        serveur_.setSslConfiguration(configuration);
        // The socket is hooked when its handshake starts, early enough to catch both the end of
        // the handshake and the first decrypted bytes.
        connect(&serveur_, &QSslServer::startedEncryptionHandshake, this, [this](QSslSocket *socket) {
            // The negotiated protocol is settled once the handshake ends, hence the reading on
            // encrypted. Each completed handshake adds one entry, empty if no protocol was agreed.
            connect(socket, &QSslSocket::encrypted, this,
                    [this, socket] { protocoles_ << socket->sslConfiguration().nextNegotiatedProtocol(); });
            // Rien n'est répondu : la connexion se ferme dès les premiers octets.
            connect(socket, &QIODevice::readyRead, this, [this, socket] {
                recu_ += socket->readAll();
                socket->disconnectFromHost();
            });
        });
        // No port is given, so the system picks a free one and tests do not compete for a fixed
        // number.
        return serveur_.listen(QHostAddress::LocalHost);
    }
    QString adresse() const { return QStringLiteral("https://127.0.0.1:%1").arg(serveur_.serverPort()); }
    const QByteArrayList &protocoles() const { return protocoles_; }
    const QByteArray &recu() const { return recu_; }

private:
    QSslServer serveur_;
    QByteArrayList protocoles_;
    QByteArray recu_;
};

} // namespace

// The two certificates are made once for the whole run, while each test gets a new server. Tests
// may change the process-wide TLS defaults, because cleanup puts the initial ones back.
class TestEpinglage : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void premierContactAutoSigne();
    void empreinteRetenueMalgreLeNom();
    void certificatRemplace();
    void autoriteDeConfianceNePasseOutre_data();
    void autoriteDeConfianceNePasseOutre();
    void schemaEnMajusculesEpingle();
    void empreinteVueResteAcquise();
    void jamaisHttp2_data();
    void jamaisHttp2();

private:
    // Without a fingerprint the client is not pinned. A client created inside a call such as
    // erreurApiDe(client(...)->lireProfil()) lives until the full expression ends, so it outlasts
    // the wait.
    std::shared_ptr<ClientEssai> client(const QString &adresse, std::optional<QString> empreinte = std::nullopt)
    {
        return std::make_shared<ClientEssai>(adresse, OptionsClientApi{.empreinte = std::move(empreinte)});
    }

    // Except in premierContactAutoSigne, where the server presents it, a_ supplies the kept
    // fingerprint that the server does not match.
    CertificatTest a_;
    CertificatTest b_;
    QSslConfiguration configurationSysteme_;
    std::unique_ptr<ServeurFactice> serveur_;
};

void TestEpinglage::initTestCase()
{
    a_ = genererCertificatAutoSigne();
    b_ = genererCertificatAutoSigne();
    QVERIFY2(a_.estValide() && b_.estValide(), qPrintable(a_.erreur + b_.erreur));
    // The mismatch tests pin a_ and present b_. With equal fingerprints the pin would simply be
    // accepted.
    QVERIFY(a_.empreinte() != b_.empreinte());
    // Taken before any test adds an authority, so it can serve both as the base for those changes
    // and as the state to restore.
    configurationSysteme_ = QSslConfiguration::defaultConfiguration();
}

void TestEpinglage::init()
{
    // Created but not started: each test first chooses the certificate to present.
    serveur_ = std::make_unique<ServeurFactice>();
}

void TestEpinglage::cleanup()
{
    serveur_.reset();
    // Qt Test runs cleanup after a failed test too, so an authority trusted by one test does not
    // leak into the next.
    QSslConfiguration::setDefaultConfiguration(configurationSysteme_);
}

void TestEpinglage::premierContactAutoSigne()
{
    QVERIFY(serveur_->demarrerTls(a_.certificat, a_.cle));
    // This answer serves the second attempt; the first one must stop before any request is sent.
    serveur_->repondre("GET", QStringLiteral("/api/installation"), Reponse::json(Json{{"neuf", true}}));
    auto c = client(serveur_->adresse());

    const std::optional<ErreurApi> e = erreurApiDe(c->lireInstallation());
    QVERIFY(e);
    QCOMPARE(e->message(), propreCertificat);
    QCOMPARE(e->empreinteVue(), std::optional<QString>(a_.empreinte()));
    // Nothing was kept to compare with, so this is an unknown certificate, not a changed one. No
    // HTTP status exists either, as no response came back.
    QVERIFY(!e->certificatChange());
    QVERIFY(!e->statut());
    QCOMPARE(c->empreinteVue(), std::optional<QString>(a_.empreinte()));
    // Refusé pendant la poignée de main : aucune requête n'a atteint le serveur.
    QCOMPARE(serveur_->nombreRequetes(), 0);

    // Le sondage recommence avec l'empreinte vue : elle est acceptée.
    QVERIFY(attendre(client(serveur_->adresse(), e->empreinteVue())->lireInstallation()));
    QCOMPARE(serveur_->nombreRequetes(), 1);
}

void TestEpinglage::empreinteRetenueMalgreLeNom()
{
    OptionsCertificat options;
    options.nomCommun = QStringLiteral("autre.exemple");
    options.nomsAlternatifs = {QStringLiteral("DNS:autre.exemple")};
    // The certificate names only autre.exemple and is signed by itself, so neither its name nor an
    // authority can get it accepted: the pin alone has to.
    const CertificatTest autreNom = genererCertificatAutoSigne(options);
    QVERIFY2(autreNom.estValide(), qPrintable(autreNom.erreur));
    QVERIFY(serveur_->demarrerTls(autreNom.certificat, autreNom.cle));
    serveur_->repondre("GET", QStringLiteral("/api/moi"), Reponse::json(Json::parse(R"({"utilisateur": {"id": 4}})")));

    auto c = client(serveur_->adresse(), autreNom.empreinte());
    const ProfilPtr profil = attendre(c->lireProfil());
    QCOMPARE(profil->utilisateur.id, qint64(4));
    QCOMPARE(serveur_->nombreRequetes(), 1);
    // A certificate that matches the pin is not reported as a seen fingerprint; that value stays
    // for refused ones.
    QVERIFY(!c->empreinteVue());
}

void TestEpinglage::certificatRemplace()
{
    QVERIFY(serveur_->demarrerTls(b_.certificat, b_.cle));
    // Any route would be answered, so the error below comes from the refused certificate and not
    // from an unknown path.
    serveur_->definirReponseParDefaut(Reponse::json(Json::object()));
    auto c = client(serveur_->adresse(), a_.empreinte());

    const std::optional<ErreurApi> e = erreurApiDe(c->lireProfil());
    QVERIFY(e);
    QVERIFY(e->certificatChange());
    QCOMPARE(e->empreinteVue(), std::optional<QString>(b_.empreinte()));
    QCOMPARE(e->message(), certificatChangeMessage(b_.empreinte()));
    // Les seize premiers chiffres de la nouvelle empreinte, en quatre groupes.
    QVERIFY(e->message().contains(b_.empreinte().left(4) + u' ' + b_.empreinte().mid(4, 4)));
    QCOMPARE(serveur_->nombreRequetes(), 0);
}

void TestEpinglage::autoriteDeConfianceNePasseOutre_data()
{
    QTest::addColumn<QString>("schema");
    QTest::addRow("https") << QStringLiteral("https");
    // Le schéma tapé en majuscules ne fait pas retomber sur la seule confiance du système.
    QTest::addRow("HTTPS") << QStringLiteral("HTTPS");
}

// Three clients call the same server, and its counter tells them apart: 1 after the unpinned one,
// still 1 after the wrong pin, 2 after the right pin.
void TestEpinglage::autoriteDeConfianceNePasseOutre()
{
    QFETCH(QString, schema);
    const ChaineTest chaine = genererAutoriteEtFeuille();
    QVERIFY2(chaine.estValide(), qPrintable(chaine.autorite.erreur + chaine.feuille.erreur));
    // Le poste fait confiance à cette autorité.
    QSslConfiguration confiance = configurationSysteme_;
    confiance.addCaCertificate(chaine.autorite.certificat);
    // The default is process-wide and must be set before the clients connect. Since confiance is a
    // copy, configurationSysteme_ stays fit for the restore.
    QSslConfiguration::setDefaultConfiguration(confiance);

    QVERIFY(serveur_->demarrerTls(chaine.feuille.certificat, chaine.feuille.cle));
    serveur_->repondre("GET", QStringLiteral("/api/installation"), Reponse::json(Json{{"neuf", false}}));
    const QString adresse = schema + serveur_->adresse().mid(5);

    // Sans épinglage, la confiance du système suffit : aucune empreinte vue.
    auto systeme = client(adresse);
    // The server answers neuf = false, so the negation checks the value received.
    QVERIFY(!attendre(systeme->lireInstallation()));
    QVERIFY(!systeme->empreinteVue());
    QCOMPARE(serveur_->nombreRequetes(), 1);

    // Épinglé sur une autre empreinte : refusé malgré l'autorité, rien n'est envoyé.
    auto epingle = client(adresse, a_.empreinte());
    QVERIFY(epingle->estHttps());
    const std::optional<ErreurApi> e = erreurApiDe(epingle->lireInstallation());
    QVERIFY(e);
    QVERIFY(e->certificatChange());
    QCOMPARE(e->empreinteVue(), std::optional<QString>(chaine.feuille.empreinte()));
    QCOMPARE(serveur_->nombreRequetes(), 1);

    // Épinglé sur la bonne empreinte : accepté.
    QVERIFY(!attendre(client(adresse, chaine.feuille.empreinte())->lireInstallation()));
    QCOMPARE(serveur_->nombreRequetes(), 2);
}

void TestEpinglage::schemaEnMajusculesEpingle()
{
    QVERIFY(serveur_->demarrerTls(b_.certificat, b_.cle));
    serveur_->definirReponseParDefaut(Reponse::json(Json::object()));
    const QString adresse = QStringLiteral("HTTPS") + serveur_->adresse().mid(5);
    // Normalising keeps the capitals, so the client really receives the scheme as typed and has to
    // recognise it itself.
    QCOMPARE(normaliserAdresse(adresse), adresse);

    const std::optional<ErreurApi> premier = erreurApiDe(client(adresse)->lireProfil());
    QVERIFY(premier);
    QCOMPARE(premier->message(), propreCertificat);

    const std::optional<ErreurApi> change = erreurApiDe(client(adresse, a_.empreinte())->lireProfil());
    QVERIFY(change);
    QVERIFY(change->certificatChange());
    QCOMPARE(serveur_->nombreRequetes(), 0);
}

void TestEpinglage::empreinteVueResteAcquise()
{
    QVERIFY(serveur_->demarrerTls(b_.certificat, b_.cle));
    auto c = client(serveur_->adresse(), a_.empreinte());
    QVERIFY(erreurApiDe(c->lireProfil()));
    // With the server gone, the next call cannot see any certificate. The fingerprint reported
    // afterwards can only come from what the client remembered.
    serveur_.reset();

    // Tout échec sans réponse de ce client parle encore du certificat refusé.
    const std::optional<ErreurApi> e = erreurApiDe(c->lireProfil());
    QVERIFY(e);
    QVERIFY(e->certificatChange());
    QCOMPARE(e->empreinteVue(), std::optional<QString>(b_.empreinte()));
}

void TestEpinglage::jamaisHttp2_data()
{
    QTest::addColumn<bool>("epingle");
    QTest::addRow("épinglé sur une autre empreinte") << true;
    QTest::addRow("sans empreinte retenue") << false;
}

// Qt 6.4 peut écrire une requête HTTP/2 avant que la contre-vérification du certificat
// n'interrompe la connexion : le client ne propose jamais HTTP/2.
void TestEpinglage::jamaisHttp2()
{
    QFETCH(bool, epingle);
    const ChaineTest chaine = genererAutoriteEtFeuille();
    QVERIFY2(chaine.estValide(), qPrintable(chaine.autorite.erreur + chaine.feuille.erreur));
    QSslConfiguration confiance = configurationSysteme_;
    confiance.addCaCertificate(chaine.autorite.certificat);
    // With the authority trusted, the unpinned row can complete its handshake, and in the pinned
    // row the fingerprint is the one reason left to refuse.
    QSslConfiguration::setDefaultConfiguration(confiance);
    ServeurH2 h2;
    QVERIFY(h2.demarrer(chaine.feuille.certificat, chaine.feuille.cle));

    auto c = std::make_shared<ClientEssai>(
        h2.adresse(), OptionsClientApi{.jeton = QStringLiteral("jeton-secret-42"),
                                       .empreinte = epingle ? std::optional(a_.empreinte()) : std::nullopt});
    // Both rows must fail, for different reasons: the pinned client refuses the certificate, while
    // the unpinned one loses its connection without an answer.
    const std::optional<ErreurApi> e =
        erreurApiDe(c->envoyerPost(QStringLiteral("/biens"), Json{{"designation", "corps-secret-42"}}));
    QVERIFY(e);
    if (epingle) {
        QVERIFY(e->certificatChange());
        QVERIFY(!h2.recu().contains("corps-secret-42"));
        QVERIFY(!h2.recu().contains("jeton-secret-42"));
        // Header names may be written in any case, so the bytes are lowered before the search.
        QVERIFY(!h2.recu().toLower().contains("authorization"));
    } else {
        // At least one handshake must have completed, otherwise the loop below would check
        // nothing. In the pinned row the list may be empty.
        QVERIFY(!h2.protocoles().isEmpty());
    }
    for (const QByteArray &protocole : h2.protocoles())
        QVERIFY2(protocole != QSslConfiguration::ALPNProtocolHTTP2, protocole.constData());
}

// The guiless main creates a QCoreApplication, which gives the network calls an event loop without
// needing a display.
QTEST_GUILESS_MAIN(TestEpinglage)
#include "tst_epinglage.moc"
