#pragma once

// Un relais TCP sur la boucle locale devant le serveur d'essai : le client s'y connecte comme au
// serveur. Il peut retarder chaque envoi du client, retenir les envois jusqu'à ce que l'essai les
// relâche, ou couper toutes les connexions (le serveur paraît alors injoignable).
// Ses compteurs et son horloge se lisent d'un autre fil : un banc le fait tourner dans le sien, pour
// que le travail de l'interface ne retarde ni les envois ni les réponses qu'il mesure.

#include <QElapsedTimer>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <atomic>
#include <cstdio>
#include <utility>

class RelaisEssai : public QTcpServer {
public:
    explicit RelaisEssai(quint16 portServeur, int retardMs = 0) : portServeur_(portServeur), retardMs_(retardMs)
    {
        horloge_.start();
    }

    // Les envois du client pas encore répondus (retenus ou retardés compris).
    int enVol() const { return enVol_; }
    // Les envois retenus, pas encore partis.
    int retenus() const { return int(retenus_.size()); }
    qint64 depuisDernierMouvement() const { return maintenant() - dernier_; }
    void redemarrerHorloge()
    {
        origine_ = horloge_.elapsed();
        dernier_ = 0;
        premierEnvoi_ = -1;
        derniereReponse_ = -1;
    }
    // Depuis le dernier redémarrage de l'horloge : l'arrivée du premier envoi du client et celle
    // du dernier morceau de réponse du serveur, -1 si aucun.
    qint64 premierEnvoi() const { return premierEnvoi_; }
    qint64 derniereReponse() const { return derniereReponse_; }
    // Chaque requête et son heure sur la sortie d'erreur.
    void tracer(bool oui) { tracer_ = oui; }

    void retenir() { retient_ = true; }
    // Envoie au serveur, dans l'ordre, ce qui a été retenu.
    void relacher()
    {
        retient_ = false;
        for (auto &[serveur, octets] : std::exchange(retenus_, {}))
            if (serveur)
                envoyer(serveur, octets);
    }

    // Coupé, le relais ferme les connexions ouvertes et refuse les nouvelles.
    void couper(bool coupe)
    {
        coupe_ = coupe;
        if (!coupe)
            return;
        for (const QPointer<QTcpSocket> &client : std::exchange(clients_, {}))
            if (client)
                client->abort();
    }

protected:
    void incomingConnection(qintptr descripteur) override
    {
        auto *client = new QTcpSocket(this);
        client->setSocketDescriptor(descripteur);
        if (coupe_) {
            client->abort();
            client->deleteLater();
            return;
        }
        clients_.append(client);
        auto *serveur = new QTcpSocket(this);
        serveur->connectToHost(QStringLiteral("127.0.0.1"), portServeur_);
        // Chaque connexion est le contexte des liaisons de l'autre : rien ne touche une prise défaite.
        connect(client, &QTcpSocket::readyRead, serveur, [this, client, serveur] {
            const QByteArray octets = client->readAll();
            ++enVol_;
            dernier_ = maintenant();
            qint64 aucun = -1;
            premierEnvoi_.compare_exchange_strong(aucun, dernier_.load());
            if (tracer_ && !octets.startsWith(' '))
                std::fprintf(stderr, "  %6lld ms  %s\n", static_cast<long long>(maintenant()),
                             octets.left(octets.indexOf('\r')).constData());
            if (retient_)
                retenus_.append({QPointer<QTcpSocket>(serveur), octets});
            else if (retardMs_ > 0)
                QTimer::singleShot(retardMs_, serveur, [this, serveur, octets] { envoyer(serveur, octets); });
            else
                envoyer(serveur, octets);
        });
        connect(serveur, &QTcpSocket::readyRead, client, [this, client, serveur] {
            client->write(serveur->readAll());
            if (enVol_ > 0)
                --enVol_;
            dernier_ = maintenant();
            derniereReponse_ = dernier_.load();
        });
        connect(client, &QTcpSocket::disconnected, serveur, &QTcpSocket::disconnectFromHost);
        connect(serveur, &QTcpSocket::disconnected, client, &QTcpSocket::disconnectFromHost);
        connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
        connect(serveur, &QTcpSocket::disconnected, serveur, &QObject::deleteLater);
    }

private:
    static void envoyer(QTcpSocket *serveur, const QByteArray &octets) { serveur->write(octets); }
    qint64 maintenant() const { return horloge_.elapsed() - origine_; }

    quint16 portServeur_;
    int retardMs_;
    std::atomic<int> enVol_ = 0;
    bool retient_ = false;
    bool coupe_ = false;
    bool tracer_ = false;
    QList<QPointer<QTcpSocket>> clients_;
    QList<std::pair<QPointer<QTcpSocket>, QByteArray>> retenus_;
    QElapsedTimer horloge_;
    std::atomic<qint64> origine_ = 0;
    std::atomic<qint64> dernier_ = 0;
    std::atomic<qint64> premierEnvoi_ = -1;
    std::atomic<qint64> derniereReponse_ = -1;
};
