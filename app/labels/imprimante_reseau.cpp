/*
 * Sends a block of bytes to a network printer over a TCP connection opened for that job, without
 * blocking the event loop. The coroutine starts an operation, then sleeps on AttenteSocket until a
 * signal of the socket or the timer makes ConnexionImprimante wake it. A wake-up carries no
 * meaning of its own: each loop tests the socket state and the two flags again. One timer serves
 * connecting, writing and closing in turn, and is restarted for each. Failures come out as
 * ErreurApi, after the socket has been dealt with.
 */
#include "labels/imprimante_reseau.h"

#include "api/erreur_api.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

#include <coroutine>
#include <memory>
#include <optional>

namespace {

// La socket, le minuteur et ce qui s'est passé depuis la dernière attente. Les connexions sont
// faites ici, hors de la coroutine : la coroutine ne tient qu'un pointeur vers cet objet et
// reprend au tour suivant de la boucle, jamais en pleine émission d'un signal de la socket.
class ConnexionImprimante : public QObject {
public:
    explicit ConnexionImprimante(std::chrono::milliseconds delai)
    {
        minuteur.setSingleShot(true);
        minuteur.setInterval(delai);
        connect(&minuteur, &QTimer::timeout, this, [this] {
            delaiEcoule = true;
            reveiller();
        });
        connect(&socket, &QAbstractSocket::connected, this, [this] { reveiller(); });
        connect(&socket, &QAbstractSocket::errorOccurred, this, [this](QAbstractSocket::SocketError) {
            erreur = true;
            reveiller();
        });
        // Chaque progrès de l'écriture relance le délai : seul un envoi bloqué est abandonné.
        connect(&socket, &QAbstractSocket::bytesWritten, this, [this](qint64) {
            minuteur.start();
            reveiller();
        });
        connect(&socket, &QAbstractSocket::disconnected, this, [this] { reveiller(); });
    }

    // Forgets the handle before posting the resume, so several signals in the same turn resume the
    // coroutine once. Resuming a handle twice for one suspension would be undefined behaviour. A
    // signal arriving while nobody waits is ignored here, since the flags and the socket state
    // keep what it meant.
    void reveiller()
    {
        if (!attente)
            return;
        std::coroutine_handle<> h = attente;
        attente = {};
        QMetaObject::invokeMethod(
            this, [h] { h.resume(); }, Qt::QueuedConnection);
    }

    QTcpSocket socket;
    QTimer minuteur;
    std::coroutine_handle<> attente;
    bool erreur = false;
    bool delaiEcoule = false;
};

// Always suspends, and has room for one waiter at a time. The caller must therefore test its
// condition just before awaiting, with no suspension in between, or it could sleep through a
// signal already received.
struct AttenteSocket {
    ConnexionImprimante *connexion;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) { connexion->attente = h; }
    void await_resume() const noexcept {}
};

QString cible(const QString &hote, int port)
{
    return hote + QLatin1Char(':') + QString::number(port);
}

} // namespace

QString messageImprimanteMuette(const QString &hote, int port)
{
    return QStringLiteral("L’imprimante ") + cible(hote, port) +
           QStringLiteral(" ne répond pas : vérifiez son adresse et qu’elle est allumée sur le réseau.");
}

QCoro::Task<> envoyerImprimanteReseau(QString hote, int port, QByteArray octets, std::chrono::milliseconds delai)
{
    auto connexion = std::make_unique<ConnexionImprimante>(delai);
    ConnexionImprimante *c = connexion.get();
    QTcpSocket &socket = c->socket;

    // 1. La connexion, bornée : au-delà du délai, l'imprimante ne répond pas.
    socket.connectToHost(hote, quint16(port));
    c->minuteur.start();
    while (socket.state() != QAbstractSocket::ConnectedState && !c->erreur && !c->delaiEcoule)
        co_await AttenteSocket{c};
    // The state decides, not the flags: if the connection was made just as the delay ran out, the
    // job goes on.
    if (socket.state() != QAbstractSocket::ConnectedState) {
        c->minuteur.stop();
        socket.abort();
        // release() takes the object away from the unique_ptr, which would otherwise delete it at
        // once during the throw.
        connexion.release()->deleteLater();
        throw ErreurApi(messageImprimanteMuette(hote, port));
    }

    // 2. L'écriture, jusqu'au dernier octet passé au système.
    std::optional<ErreurApi> echec;
    // write() only places the bytes in Qt's buffer; the loop below waits for that buffer to empty.
    // A failure is stored in `echec` rather than thrown, so that the closing step runs first.
    if (socket.write(octets) != octets.size()) {
        echec = ErreurApi(QStringLiteral("L’envoi à l’imprimante ") + cible(hote, port) +
                          QStringLiteral(" a échoué : le travail n’a pas pu être écrit sur la connexion."));
    } else {
        c->minuteur.start();
        while (socket.bytesToWrite() > 0 && !c->erreur && !c->delaiEcoule)
            co_await AttenteSocket{c};
        // A socket error takes precedence over a stall. With neither, an empty buffer means
        // success, even if the delay ran out at the same moment.
        if (c->erreur)
            echec = ErreurApi(QStringLiteral("L’envoi à l’imprimante ") + cible(hote, port) +
                              QStringLiteral(" a été interrompu : vérifiez qu’elle est toujours allumée sur le "
                                             "réseau, puis relancez l’impression."));
        else if (socket.bytesToWrite() > 0)
            echec = ErreurApi(QStringLiteral("L’imprimante ") + cible(hote, port) +
                              QStringLiteral(" ne prend plus les données depuis %1 s : vérifiez qu’elle est prête "
                                             "(papier, ruban, capot fermé), puis relancez l’impression.")
                                  .arg(delai.count() / 1000.0, 0, 'g', 3));
    }

    // 3. La fermeture, attendue, que l'écriture ait réussi ou non.
    if (echec) {
        socket.abort();
    } else {
        // The flag may have been raised at the very end of the writing; clearing it gives the
        // closing its own full delay. A closing that takes too long is cut off without an error,
        // since the bytes have already left the buffer.
        c->delaiEcoule = false;
        c->minuteur.start();
        socket.disconnectFromHost();
        while (socket.state() != QAbstractSocket::UnconnectedState && !c->delaiEcoule)
            co_await AttenteSocket{c};
        if (socket.state() != QAbstractSocket::UnconnectedState)
            socket.abort();
    }
    c->minuteur.stop();
    // Détruite au tour suivant : la coroutine a pu reprendre depuis un de ses signaux.
    connexion.release()->deleteLater();
    if (echec)
        throw *echec;
}

// Calls the function without a delay, so jobs sent through this provider use the default
// delaiImprimanteReseau.
const Provider<EnvoiImprimante> envoiImprimanteProvider{[](Ref &) -> EnvoiImprimante {
                                                            return [](QString hote, int port, QByteArray octets) {
                                                                return envoyerImprimanteReseau(std::move(hote), port,
                                                                                               std::move(octets));
                                                            };
                                                        },
                                                        OptionsProvider{.nom = "envoiImprimanteProvider"}};

const ProviderNotifier<NotificateurImprimanteReseau> imprimanteReseauProvider{
    OptionsProvider{.nom = "imprimanteReseauProvider"}};
