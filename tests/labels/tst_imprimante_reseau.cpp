// L'envoi à l'imprimante en réseau contre de vrais pairs TCP sur 127.0.0.1 : un auditeur qui
// reçoit le travail et voit la fermeture, un port fermé, un auditeur qui ne lit jamais.

#include "api/erreur_api.h"
#include "labels/imprimante_reseau.h"
#include "labels/zpl.h"
#include "support/outils_api.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <memory>

#include <sys/socket.h>

using namespace std::chrono_literals;

// Sends print jobs to real TCP peers on the loopback address and checks what the sender does in
// each outcome: job delivered, connection refused, peer that stops reading, peer that cuts the
// line. Each failure must come back as an ErreurApi whose message tells it apart from the others.
// Listening on port 0 lets the system pick a free port, so the tests do not depend on a fixed one.
class TestImprimanteReseau : public QObject {
    Q_OBJECT

private slots:
    void recoitExactementLeTravailPuisLaFermeture()
    {
        QTcpServer auditeur;
        QVERIFY(auditeur.listen(QHostAddress::LocalHost, 0));
        QByteArray recu;
        bool ferme = false;
        QPointer<QTcpSocket> pair;
        connect(&auditeur, &QTcpServer::newConnection, this, [&] {
            pair = auditeur.nextPendingConnection();
            connect(pair, &QTcpSocket::readyRead, this, [&] { recu += pair->readAll(); });
            connect(pair, &QTcpSocket::disconnected, this, [&] {
                // Bytes may still be waiting when the peer disconnects, so they are read before
                // ferme is set; once ferme is true, recu is complete.
                recu += pair->readAll();
                ferme = true;
            });
        });
        QList<EtiquetteAImprimer> etiquettes;
        // Five hundred labels make a job that can arrive in several pieces, and the accents and
        // curly apostrophe put the encoding to the test too.
        for (int i = 0; i < 500; ++i)
            etiquettes << EtiquetteAImprimer{QStringLiteral("Bureau d’angle"), QStringLiteral("Siège"),
                                             QStringLiteral("KFA-%1-3").arg(i, 6, 10, QLatin1Char('0'))};
        const QByteArray travail =
            encoderOctets(genererZpl(etiquettes, OptionsImpression{}, QStringLiteral("Société Exemple")));
        attendre(envoyerImprimanteReseau(QStringLiteral("127.0.0.1"), auditeur.serverPort(), travail));
        QTRY_VERIFY(ferme);
        QCOMPARE(recu, travail);
    }

    void portFermeDonneLErreurDeLImprimante()
    {
        quint16 port = 0;
        {
            // The server lives only in this block: it obtains a port number, then its destruction
            // closes the port, so the connection below is refused.
            QTcpServer libre;
            QVERIFY(libre.listen(QHostAddress::LocalHost, 0));
            port = libre.serverPort();
        }
        const std::optional<ErreurApi> erreur =
            erreurApiDe(envoyerImprimanteReseau(QStringLiteral("127.0.0.1"), port, QByteArray("^XA^XZ\n")));
        QVERIFY(erreur);
        QCOMPARE(erreur->message(), QStringLiteral("L’imprimante 127.0.0.1:") + QString::number(port) +
                                        QStringLiteral(" ne répond pas : vérifiez son adresse et qu’elle est "
                                                       "allumée sur le réseau."));
        // No HTTP exchange took place, so the error carries no status, no field errors and nothing
        // about a certificate.
        QVERIFY(!erreur->statut());
        QVERIFY(erreur->erreursChamps().isEmpty());
        QVERIFY(!erreur->empreinteVue());
        QVERIFY(!erreur->certificatChange());
    }

    void imprimanteQuiNeLitJamaisDonneLeDelai()
    {
        QTcpServer auditeur;
        QVERIFY(auditeur.listen(QHostAddress::LocalHost, 0));
        // Un petit tampon de réception, hérité par la connexion acceptée : vite plein.
        const int petit = 4096;
        QCOMPARE(setsockopt(int(auditeur.socketDescriptor()), SOL_SOCKET, SO_RCVBUF, &petit, sizeof petit), 0);
        // Le système accepte la connexion, mais personne ne la lit.
        auditeur.pauseAccepting();
        // 64 MiB is far more than the socket buffers hold, so writing stalls and the 400 ms limit
        // expires.
        const QByteArray travail(64 * 1024 * 1024, 'Z');
        const std::optional<ErreurApi> erreur =
            erreurApiDe(envoyerImprimanteReseau(QStringLiteral("127.0.0.1"), auditeur.serverPort(), travail, 400ms));
        QVERIFY(erreur);
        QVERIFY2(erreur->message().startsWith(QStringLiteral("L’imprimante 127.0.0.1:") +
                                              QString::number(auditeur.serverPort()) +
                                              QStringLiteral(" ne prend plus les données")),
                 qPrintable(erreur->message()));
        // La connexion a été fermée de notre côté.
        auditeur.resumeAccepting();
        // The connection has been waiting in the system's queue; only now does the server pick it
        // up.
        QTRY_VERIFY(auditeur.hasPendingConnections());
        std::unique_ptr<QTcpSocket> pair(auditeur.nextPendingConnection());
        // What was already sent is read and thrown away, so that the peer gets to the end of the
        // stream and sees the closure.
        connect(pair.get(), &QTcpSocket::readyRead, this, [&pair] { pair->readAll(); });
        QTRY_COMPARE(pair->state(), QAbstractSocket::UnconnectedState);
    }

    void connexionCoupeePendantLEcriture()
    {
        QTcpServer auditeur;
        QVERIFY(auditeur.listen(QHostAddress::LocalHost, 0));
        connect(&auditeur, &QTcpServer::newConnection, this, [&] {
            QTcpSocket *pair = auditeur.nextPendingConnection();
            // abort() drops the connection at once, without waiting for data, while the sender
            // still has most of its 64 MiB to write.
            pair->abort();
            pair->deleteLater();
        });
        const QByteArray travail(64 * 1024 * 1024, 'Z');
        // The delay is long here, so that the cut ends the sending rather than the time limit; the
        // expected message differs from the timeout one.
        const std::optional<ErreurApi> erreur =
            erreurApiDe(envoyerImprimanteReseau(QStringLiteral("127.0.0.1"), auditeur.serverPort(), travail, 5000ms));
        QVERIFY(erreur);
        QVERIFY2(erreur->message().startsWith(QStringLiteral("L’envoi à l’imprimante 127.0.0.1:")),
                 qPrintable(erreur->message()));
    }
};

QTEST_GUILESS_MAIN(TestImprimanteReseau)
#include "tst_imprimante_reseau.moc"
