/*
 * Packets built with Paquet are registered in a Reseau by question, and the code under test gets
 * its sockets from Reseau::fabrique. What it sends through SocketFactice lands in the Reseau,
 * which logs the question and queues the matching packets; these come back through the socket's
 * surReception callback once the event loop turns. Reseau must be held by a shared_ptr, because
 * both the factory and the queued replies take a weak reference to it. conduire drives the
 * coroutine under test by moving the manual clock and emptying the event loop in turn.
 */
#pragma once

// Un faux réseau mDNS pour les tests : des paquets DNS écrits à la main (noms compressés par
// pointeurs) et une fabrique de sockets dont le test lit les questions et qui renvoie, au
// tour suivant, les réponses préparées pour chacune.

#include "socle/mdns.h"
#include "support/horloge_manuelle.h"

#include <QCoreApplication>
#include <QHash>
#include <QStringList>

#include <QCoro/QCoroTask>

#include <exception>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

namespace mdns_essai {

using Nom = QList<QByteArray>;

// Splits at every dot and drops empty labels, so "a.local." and "a.local" both give two labels. A
// label that itself contains a dot has to go through instance instead.
inline Nom nom(const QString &texte)
{
    Nom etiquettes;
    for (const QString &e : texte.split(QLatin1Char('.'), Qt::SkipEmptyParts))
        etiquettes << e.toUtf8();
    return etiquettes;
}

// Une instance du service : son étiquette telle quelle (espaces, points, barres obliques).
inline Nom instance(const QString &etiquette)
{
    // The label is added whole in front of the service name: "Salon 1.2" gives four labels, the
    // first still holding its dot.
    return Nom{etiquette.toUtf8()} + nom(QStringLiteral("_tavelin._tcp.local"));
}

inline QString texte(const Nom &n)
{
    QStringList parties;
    for (const QByteArray &e : n)
        parties << QString::fromUtf8(e);
    return parties.join(QLatin1Char('.'));
}

// A positional aggregate: the helpers below fill it in declaration order, so moving a field means
// changing each of them. ecrireRr writes only the data fields that belong to the record's type.
struct Rr {
    Nom proprietaire;
    quint16 type = 0;
    quint32 ttl = 120;
    bool flush = false;
    Nom cible;                 // PTR, SRV
    quint16 port = 0;          // SRV
    quint32 ipv4 = 0;          // A
    QList<QByteArray> chaines; // TXT
};

// The flush bit stays off here, unlike in the other helpers: many instances share the service name
// as owner, and flushing would make a cache drop the others when one answers.
inline Rr ptr(const Nom &cible, quint32 ttl = 4500)
{
    return {nom(QStringLiteral("_tavelin._tcp.local")), mdns::typePtr, ttl, false, cible, 0, 0, {}};
}
inline Rr srv(const Nom &proprietaire, const Nom &cible, quint16 port)
{
    return {proprietaire, mdns::typeSrv, 120, true, cible, port, 0, {}};
}
inline Rr a(const Nom &proprietaire, const QString &ip)
{
    return {proprietaire, mdns::typeA, 120, true, {}, 0, QHostAddress(ip).toIPv4Address(), {}};
}
inline Rr txt(const Nom &proprietaire, QList<QByteArray> chaines)
{
    return {proprietaire, mdns::typeTxt, 4500, true, {}, 0, 0, std::move(chaines)};
}

// Écrit une réponse : réponses puis enregistrements supplémentaires, chaque suffixe de nom
// déjà écrit remplacé par un pointeur.
class Paquet {
public:
    Paquet &reponse(Rr rr)
    {
        reponses_.push_back(std::move(rr));
        return *this;
    }
    Paquet &supplement(Rr rr)
    {
        supplements_.push_back(std::move(rr));
        return *this;
    }
    Paquet &sansCompression()
    {
        compresser_ = false;
        return *this;
    }
    Paquet &drapeaux(quint16 valeur)
    {
        drapeaux_ = valeur;
        return *this;
    }

    // Names are remembered in one table for both sections, so a supplementary record can point
    // back into an answer. The twelve header bytes go first because compression offsets count from
    // the start of the message.
    QByteArray octets() const
    {
        QByteArray p;
        QHash<QByteArray, int> vus;
        ecrire16(p, 0);
        ecrire16(p, drapeaux_);
        ecrire16(p, 0);
        ecrire16(p, quint16(reponses_.size()));
        ecrire16(p, 0);
        ecrire16(p, quint16(supplements_.size()));
        for (const Rr &rr : reponses_)
            ecrireRr(p, rr, vus);
        for (const Rr &rr : supplements_)
            ecrireRr(p, rr, vus);
        return p;
    }

    static void ecrire16(QByteArray &p, quint16 v)
    {
        p.append(char(v >> 8));
        p.append(char(v & 0xFF));
    }

private:
    // Walks the labels from the left and looks up what remains at each step. With a first name
    // "_tavelin._tcp.local" at offset 12, "_tcp.local" is noted at 21 and "local" at 26, so a
    // later "x.local" becomes the label x followed by the pointer 0xC01A.
    void ecrireNom(QByteArray &p, const Nom &n, QHash<QByteArray, int> &vus) const
    {
        for (int i = 0; i < n.size(); ++i) {
            QByteArray cle;
            // The key is the remaining suffix in lower case, as DNS names ignore case. The zero
            // after each label keeps {"ab","c"} and {"a","bc"} apart.
            for (int j = i; j < n.size(); ++j)
                cle += n[j].toLower() + '\0';
            if (compresser_ && vus.contains(cle)) {
                // A pointer ends the name, so no closing zero byte may follow it.
                ecrire16(p, quint16(0xC000 | vus.value(cle)));
                return;
            }
            // A pointer has 14 bits for the offset; beyond that, the offset would run into the two
            // marker bits, so later suffixes are not recorded.
            if (p.size() < 0x3FFF)
                vus.insert(cle, int(p.size()));
            p.append(char(n[i].size()));
            p.append(n[i]);
        }
        p.append('\0');
    }

    void ecrireRr(QByteArray &p, const Rr &rr, QHash<QByteArray, int> &vus) const
    {
        ecrireNom(p, rr.proprietaire, vus);
        ecrire16(p, rr.type);
        ecrire16(p, quint16(mdns::classeIn | (rr.flush ? 0x8000 : 0)));
        ecrire16(p, quint16(rr.ttl >> 16));
        ecrire16(p, quint16(rr.ttl & 0xFFFF));
        // The data length is unknown until the names inside are compressed, so two zero bytes hold
        // its place and are overwritten at the end. For an A record they become 0 and 4.
        const int longueur = int(p.size());
        ecrire16(p, 0);
        const int debut = int(p.size());
        if (rr.type == mdns::typePtr) {
            ecrireNom(p, rr.cible, vus);
        } else if (rr.type == mdns::typeSrv) {
            // Priority and weight, both zero, come before the port in SRV data.
            ecrire16(p, 0);
            ecrire16(p, 0);
            ecrire16(p, rr.port);
            ecrireNom(p, rr.cible, vus);
        } else if (rr.type == mdns::typeA) {
            ecrire16(p, quint16(rr.ipv4 >> 16));
            ecrire16(p, quint16(rr.ipv4 & 0xFFFF));
        } else if (rr.type == mdns::typeTxt) {
            for (const QByteArray &c : rr.chaines) {
                p.append(char(c.size()));
                p.append(c);
            }
        }
        const int taille = int(p.size()) - debut;
        p[longueur] = char(taille >> 8);
        p[longueur + 1] = char(taille & 0xFF);
    }

    std::vector<Rr> reponses_;
    std::vector<Rr> supplements_;
    bool compresser_ = true;
    quint16 drapeaux_ = 0x8400; // réponse faisant autorité
};

// lireQuestion fills the type and the name; Reseau::question then adds where the packet was sent.
// The labels are kept beside the joined name because a dot inside a label is lost once they are
// joined.
struct Question {
    quint16 type = 0;
    QString nom;
    Nom etiquettes;
    QHostAddress destination;
    quint16 port = 0;
};

// Lit la question d'un paquet envoyé par le client (sans compression : il n'en met pas).
inline Question lireQuestion(const QByteArray &p)
{
    Question q;
    int pos = 12;
    QStringList etiquettes;
    while (pos < p.size() && p[pos] != 0) {
        // Read as unsigned, so that a length above 127 does not turn negative and move the
        // position backwards.
        const int n = quint8(p[pos]);
        etiquettes << QString::fromUtf8(p.mid(pos + 1, n));
        q.etiquettes << p.mid(pos + 1, n);
        pos += 1 + n;
    }
    q.nom = etiquettes.join(QLatin1Char('.'));
    // The loop stops on the zero that ends the name, so the type is the next two bytes, high byte
    // first: 00 0C gives 12.
    q.type = quint16((quint8(p[pos + 1]) << 8) | quint8(p[pos + 2]));
    return q;
}

class Reseau;

// Holds a plain pointer to its network and uses it even in its destructor, so the Reseau must
// outlive the socket.
class SocketFactice : public SocketMdns {
public:
    explicit SocketFactice(Reseau *reseau) : reseau_(reseau) {}
    ~SocketFactice() override;
    bool envoyer(const QByteArray &donnees, const QHostAddress &destination, quint16 port) override;

private:
    Reseau *reseau_;
};

// Le réseau vu du client : questions reçues, réponses préparées par question.
class Reseau : public std::enable_shared_from_this<Reseau> {
public:
    // Les paquets renvoyés quand la question (type, nom) est posée.
    void quandQuestion(quint16 type, const QString &nomQuestion, QByteArray paquet)
    {
        // Packets for the same question add up, and all of them are sent, in the order registered,
        // each time it is asked. The name is lowered here and again at lookup, so case does not
        // matter.
        reponses_[{type, nomQuestion.toLower()}].push_back(std::move(paquet));
    }
    // Un paquet reçu tout de suite, d'un port choisi.
    void recevoir(const QByteArray &paquet, quint16 portSource = mdns::port)
    {
        if (socket && socket->surReception)
            socket->surReception({paquet, QHostAddress(QStringLiteral("10.0.0.9")), portSource});
    }
    void tomberEnPanne()
    {
        if (socket && socket->surPanne)
            socket->surPanne(QStringLiteral("interface tombée"));
    }

    FabriqueSocketsMdns fabrique()
    {
        std::weak_ptr<Reseau> faible = shared_from_this();
        return [faible](const QHostAddress &hote, quint16 port,
                        const OptionsSocketMdns &options) -> std::unique_ptr<SocketMdns> {
            auto reseau = faible.lock();
            // Refusal comes before the opening is logged, so ouvertures holds successful openings
            // only. A network already destroyed is reported as a refusal too.
            if (!reseau || reseau->echecOuverture)
                throw ErreurSocketMdns(QStringLiteral("liaison refusée"));
            reseau->ouvertures.push_back({hote, port, options});
            auto ouverte = std::make_unique<SocketFactice>(reseau.get());
            // The caller owns the socket; the network only remembers the latest one opened.
            reseau->socket = ouverte.get();
            return ouverte;
        };
    }

    bool echecOuverture = false;
    bool echecEnvoi = false;
    struct Ouverture {
        QHostAddress hote;
        quint16 port = 0;
        OptionsSocketMdns options;
    };
    std::vector<Ouverture> ouvertures;
    std::vector<Question> questions;
    SocketFactice *socket = nullptr;

private:
    friend class SocketFactice;
    void question(const QByteArray &donnees, const QHostAddress &destination, quint16 port)
    {
        Question q = lireQuestion(donnees);
        q.destination = destination;
        q.port = port;
        // Logged before the lookup, so a test also sees questions that have no prepared reply.
        questions.push_back(q);
        const auto trouve = reponses_.find({q.type, q.nom.toLower()});
        if (trouve == reponses_.end())
            return;
        // Les réponses arrivent au tour suivant, comme d'un vrai réseau.
        std::weak_ptr<Reseau> faible = shared_from_this();
        // Each packet is copied into its queued call, and recevoir picks the socket when that call
        // runs. If the asking socket has been replaced by then, the new one receives the reply.
        for (const QByteArray &paquet : trouve->second)
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [faible, paquet] {
                    if (auto reseau = faible.lock())
                        reseau->recevoir(paquet);
                },
                Qt::QueuedConnection);
    }

    std::map<std::pair<quint16, QString>, std::vector<QByteArray>> reponses_;
};

inline SocketFactice::~SocketFactice()
{
    // Cleared only if this socket is still the current one; otherwise destroying an old socket
    // would cut off its replacement.
    if (reseau_->socket == this)
        reseau_->socket = nullptr;
}

inline bool SocketFactice::envoyer(const QByteArray &donnees, const QHostAddress &destination, quint16 port)
{
    // A refused send returns before the question is logged.
    if (reseau_->echecEnvoi)
        return false;
    reseau_->question(donnees, destination, port);
    return true;
}

namespace detail {
template <typename T, typename R>
QCoro::Task<> suivre(bool &fini, std::exception_ptr &erreur, R &resultat, QCoro::Task<T> tache)
{
    try {
        if constexpr (std::is_void_v<T>)
            co_await std::move(tache);
        else
            resultat = co_await std::move(tache);
    } catch (...) {
        erreur = std::current_exception();
    }
    // Set last, since conduire reads the result and the error as soon as it sees this flag.
    fini = true;
}
} // namespace detail

// Mène une tâche à son terme en faisant passer le temps de l'horloge manuelle par petits pas,
// la boucle d'événements vidée à chaque pas. `ecoule` reçoit le temps simulé passé.
template <typename T>
T conduire(QCoro::Task<T> tache, HorlogeManuelle &horloge, std::chrono::milliseconds *ecoule = nullptr,
           std::chrono::milliseconds pas = std::chrono::milliseconds(50))
{
    bool fini = false;
    std::exception_ptr erreur;
    // A void task has no value to keep, so a bool stands in for the optional.
    std::conditional_t<std::is_void_v<T>, bool, std::optional<T>> resultat{};
    auto suivi = detail::suivre(fini, erreur, resultat, std::move(tache));
    std::chrono::milliseconds temps{0};
    auto vider = [&] {
        // One event often queues another, hence several passes per step; the bound stops a loop
        // that keeps feeding itself.
        for (int i = 0; i < 20 && !fini; ++i)
            QCoreApplication::processEvents();
    };
    // Drained once before any time passes, so a task that needs no delay reports zero elapsed
    // time.
    vider();
    // Time moves in whole steps: with the default of 50 ms, a task waiting 120 ms ends at 150.
    while (!fini && temps < std::chrono::minutes(2)) {
        horloge.avancer(pas);
        temps += pas;
        vider();
    }
    // Written before either throw, so the elapsed time can be read after a failure too.
    if (ecoule)
        *ecoule = temps;
    if (!fini)
        throw std::runtime_error("tâche toujours en cours après deux minutes simulées");
    if (erreur)
        std::rethrow_exception(erreur);
    if constexpr (!std::is_void_v<T>)
        return std::move(*resultat);
}

} // namespace mdns_essai
