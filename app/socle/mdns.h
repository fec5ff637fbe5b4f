#pragma once

// Petit client DNS multicast (RFC 6762) pour la découverte de services (RFC 6763) :
// questions multicast, lecture des réponses (PTR, SRV, A, TXT), cache de tout ce qui passe.
// Le temps vient d'une horloge et d'une fabrique de minuteries injectées ; le socket, d'une
// fabrique donnée au démarrage (les tests y mettent un faux réseau).

#include "socle/temps.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QHostAddress>
#include <QList>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace mdns {
inline constexpr quint16 typeA = 1;
inline constexpr quint16 typePtr = 12;
inline constexpr quint16 typeTxt = 16;
inline constexpr quint16 typeSrv = 33;
inline constexpr quint16 classeIn = 1;
inline constexpr quint16 port = 5353;
inline const QHostAddress groupeIpv4()
{
    return QHostAddress(QStringLiteral("224.0.0.251"));
}
} // namespace mdns

// Échec du socket : création, liaison, groupe injoignable, envoi impossible.
class ErreurSocketMdns : public std::runtime_error {
public:
    explicit ErreurSocketMdns(const QString &message) : std::runtime_error(message.toStdString()) {}
};

// Un enregistrement reçu. Les noms sont les étiquettes jointes par des points, telles quelles.
struct EnregistrementMdns {
    QString nom;
    quint16 type = 0;
    quint16 classe = mdns::classeIn; // sans le bit « cache-flush »
    quint32 ttl = 0;
    QString domaine;      // PTR
    QString cible;        // SRV
    quint16 port = 0;     // SRV
    quint16 priorite = 0; // SRV
    quint16 poids = 0;    // SRV
    QHostAddress adresse; // A
    QString texte;        // TXT : ses chaînes, une par ligne

    bool operator==(const EnregistrementMdns &) const = default;
};

struct Datagramme {
    QByteArray donnees;
    QHostAddress expediteur;
    quint16 portExpediteur = 0;
};

// Le socket de datagrammes dont le client se sert ; reçoit par rappel.
class SocketMdns {
public:
    virtual ~SocketMdns() = default;
    // Faux quand rien n'a pu partir.
    virtual bool envoyer(const QByteArray &donnees, const QHostAddress &destination, quint16 port) = 0;
    std::function<void(const Datagramme &)> surReception;
    // Une panne du socket après sa création.
    std::function<void(const QString &)> surPanne;
};

struct OptionsSocketMdns {
    bool reutiliserAdresse = false;
    bool reutiliserPort = false;
    std::optional<int> ttlMulticast;
    // Groupe multicast à rejoindre, sur chaque interface qui le peut.
    std::optional<QHostAddress> groupe;
};

// Lève ErreurSocketMdns quand le socket ne peut être ouvert.
using FabriqueSocketsMdns = std::function<std::unique_ptr<SocketMdns>(const QHostAddress &hote, quint16 port,
                                                                      const OptionsSocketMdns &options)>;

// Un paquet DNS : lecture (compression des noms comprise) et écriture d'une question.
namespace paquetMdns {
// Les enregistrements d'une réponse (réponses, autorité, supplémentaires), ou rien quand le
// paquet n'est pas une réponse lisible.
std::optional<std::vector<EnregistrementMdns>> lireReponse(const QByteArray &paquet);
// Une question multicast (bit QU à zéro). `etiquettes` : celles du nom quand on les connaît.
QByteArray ecrireQuestion(quint16 type, const QList<QByteArray> &etiquettes);
QList<QByteArray> etiquettesDe(const QString &nom);
} // namespace paquetMdns

class ClientMdns;

// Une question en cours : le flot de ses enregistrements, d'abord ceux du cache puis ceux
// qui arrivent, jusqu'à la limite de temps. Se ferme à sa destruction.
class RechercheMdns {
public:
    ~RechercheMdns();
    RechercheMdns(const RechercheMdns &) = delete;
    RechercheMdns &operator=(const RechercheMdns &) = delete;

    // L'enregistrement suivant, ou rien à la fin du flot. Lève ErreurSocketMdns si le socket
    // tombe en panne pendant l'attente.
    QCoro::Task<std::optional<EnregistrementMdns>> suivant();
    void fermer();

    struct Etat;

private:
    friend class ClientMdns;
    explicit RechercheMdns(std::shared_ptr<Etat> etat) : etat_(std::move(etat)) {}
    std::shared_ptr<Etat> etat_;
};

struct ParametresMdns {
    QHostAddress adresseEcoute = QHostAddress(QHostAddress::AnyIPv4);
    quint16 port = mdns::port;
    QHostAddress groupe = mdns::groupeIpv4();
};

class ClientMdns {
public:
    ClientMdns(FabriqueSocketsMdns fabriqueSockets, std::shared_ptr<Horloge> horloge,
               std::shared_ptr<FabriqueMinuteries> minuteries);
    ~ClientMdns();
    ClientMdns(const ClientMdns &) = delete;
    ClientMdns &operator=(const ClientMdns &) = delete;

    // Ouvre le socket et rejoint le groupe ; lève ErreurSocketMdns.
    void demarrer(const ParametresMdns &parametres = {});
    // Pose la question (multicast : bit QU à zéro) et rend le flot de ses réponses, qui
    // s'arrête au bout de `limite`. Lève ErreurSocketMdns quand elle ne peut partir.
    std::unique_ptr<RechercheMdns> chercher(quint16 type, const QString &nom, std::chrono::milliseconds limite);
    // Ferme le socket et termine toutes les questions en cours.
    void arreter();
    bool demarre() const;

    struct Interne;

private:
    std::shared_ptr<Interne> interne_;
};

// Le socket réel : UDP lié à (hôte, port), réutilisation d'adresse toujours active et de port
// toujours inactive quoi que demande le client, TTL multicast donné (1 sans précision), groupe
// rejoint sur chaque interface IPv4 multicast qui l'accepte.
std::unique_ptr<SocketMdns> ouvrirSocketMdns(const QHostAddress &hote, quint16 port, const OptionsSocketMdns &options);
