/*
 * Asks multicast DNS questions over UDP and delivers the matching records to coroutines. A
 * datagram goes from the Qt socket to the client, is decoded as a whole, refreshes the cache and
 * is queued on the open searches it matches; suivant() empties that queue. The search handle owns
 * its state and the client keeps weak pointers to it, so dropping the handle ends the search.
 * Waiting coroutines are resumed through the event loop, not from inside a socket or timer
 * callback. demarrer() has to come before chercher(), which throws when there is no socket.
 */
#include "socle/mdns.h"

#include <QCoreApplication>
#include <QHash>
#include <QNetworkDatagram>
#include <QNetworkInterface>
#include <QUdpSocket>

#include <algorithm>
#include <coroutine>
#include <deque>
#include <utility>

// --- Paquets

namespace {

constexpr quint16 bitReponse = 0x8000;
// Same value as bitReponse but another field: this one is the top bit of a record's class, the
// other the top bit of the header flags.
constexpr quint16 bitCacheFlush = 0x8000;
constexpr int longueurNomMax = 255;
// Jumping backwards is not enough to end the walk: reading forward from the target can reach the
// same pointer again. This cap and longueurNomMax are what stop such a name.
constexpr int sautsMax = 64;

// Big-endian: bytes 0x14 0xE9 give 5353. The quint8 casts keep a byte above 0x7F from being
// sign-extended. There is no bounds check, so the caller must have made sure that pos + 1 is
// inside the packet.
quint16 lire16(const QByteArray &p, int pos)
{
    return quint16((quint8(p[pos]) << 8) | quint8(p[pos + 1]));
}

quint32 lire32(const QByteArray &p, int pos)
{
    return (quint32(lire16(p, pos)) << 16) | lire16(p, pos + 2);
}

void ecrire16(QByteArray &p, quint16 v)
{
    p.append(char(v >> 8));
    p.append(char(v & 0xFF));
}

// Lit un nom à `pos` (pointeurs de compression suivis) ; avance `pos` après le nom tel qu'il
// est écrit à cet endroit. Un pointeur doit viser plus tôt dans le paquet : pas de boucle.
bool lireNom(const QByteArray &p, int &pos, QList<QByteArray> &etiquettes)
{
    int curseur = pos;
    // Stays at -1 until the first pointer or the final zero, then no longer moves: the caller
    // resumes after the name as written here, not after the place a pointer led to.
    int finEcrite = -1;
    int longueur = 0;
    int sauts = 0;
    for (;;) {
        if (curseur >= p.size())
            return false;
        const quint8 octet = quint8(p[curseur]);
        if (octet == 0) {
            if (finEcrite < 0)
                finEcrite = curseur + 1;
            break;
        }
        if ((octet & 0xC0) == 0xC0) {
            if (curseur + 1 >= p.size() || ++sauts > sautsMax)
                return false;
            // The offset is the low 14 bits of the two bytes: 0xC0 0x0C leads to 12, the first
            // byte after the header.
            const int cible = ((octet & 0x3F) << 8) | quint8(p[curseur + 1]);
            if (cible >= curseur)
                return false;
            if (finEcrite < 0)
                finEcrite = curseur + 2;
            curseur = cible;
            continue;
        }
        // Only the prefixes 00 (label) and 11 (pointer) are accepted, so from here on octet is at
        // most 63.
        if ((octet & 0xC0) != 0)
            return false;
        if (curseur + 1 + octet > p.size())
            return false;
        longueur += octet + 1;
        if (longueur > longueurNomMax)
            return false;
        etiquettes.append(p.mid(curseur + 1, octet));
        curseur += 1 + octet;
    }
    // pos moves only on success; after a failure it is unchanged, but etiquettes may already hold
    // some labels.
    pos = finEcrite;
    return true;
}

// Joining loses the label boundaries: a dot inside a label looks like a separator afterwards. That
// is why NomLu keeps the labels beside the text.
QString texteNom(const QList<QByteArray> &etiquettes)
{
    QStringList parties;
    parties.reserve(etiquettes.size());
    for (const QByteArray &e : etiquettes)
        parties.append(QString::fromUtf8(e));
    return parties.join(QLatin1Char('.'));
}

struct NomLu {
    QString texte;
    QList<QByteArray> etiquettes;
};

// Decodes the whole packet or nothing: one truncated or inconsistent record rejects the records
// before it too. When noms is given, it receives the owner names and the PTR and SRV targets, and
// may be partly filled on failure.
std::optional<std::vector<EnregistrementMdns>> lire(const QByteArray &p, std::vector<NomLu> *noms)
{
    if (p.size() < 12)
        return std::nullopt;
    const quint16 drapeaux = lire16(p, 2);
    // Seules les réponses d'opcode et de code de retour nuls comptent.
    if (!(drapeaux & bitReponse) || ((drapeaux >> 11) & 0xF) != 0 || (drapeaux & 0xF) != 0)
        return std::nullopt;
    const int questions = lire16(p, 4);
    // Answers, authorities and additional records are read alike, since they share one layout and
    // a useful record may sit in any of the three.
    const int enregistrements = lire16(p, 6) + lire16(p, 8) + lire16(p, 10);
    int pos = 12;
    for (int i = 0; i < questions; ++i) {
        QList<QByteArray> ignore;
        // The 4 bytes after the name are the question's type and class, skipped below.
        if (!lireNom(p, pos, ignore) || pos + 4 > p.size())
            return std::nullopt;
        pos += 4;
    }
    auto retenirNom = [noms](const QList<QByteArray> &etiquettes) {
        const QString texte = texteNom(etiquettes);
        if (noms)
            noms->push_back({texte, etiquettes});
        return texte;
    };
    std::vector<EnregistrementMdns> lus;
    for (int i = 0; i < enregistrements; ++i) {
        QList<QByteArray> proprietaire;
        // The 10 bytes are the type (2), class (2), TTL (4) and data length (2).
        if (!lireNom(p, pos, proprietaire) || pos + 10 > p.size())
            return std::nullopt;
        EnregistrementMdns e;
        e.nom = retenirNom(proprietaire);
        e.type = lire16(p, pos);
        // Without the mask, a class sent as 0x8001 would differ from classeIn and correspond()
        // would reject the record.
        e.classe = lire16(p, pos + 2) & ~bitCacheFlush;
        e.ttl = lire32(p, pos + 4);
        const int longueur = lire16(p, pos + 8);
        pos += 10;
        const int fin = pos + longueur;
        if (fin > p.size())
            return std::nullopt;
        if (e.type == mdns::typePtr) {
            QList<QByteArray> cible;
            // A separate cursor, because pos must still mark the start of the data. A pointer may
            // lead outside the record, but the written part of the name has to end by fin.
            int curseur = pos;
            if (!lireNom(p, curseur, cible) || curseur > fin)
                return std::nullopt;
            e.domaine = retenirNom(cible);
        } else if (e.type == mdns::typeSrv) {
            // Six bytes of priority, weight and port, then at least one byte of name.
            if (longueur < 7)
                return std::nullopt;
            e.priorite = lire16(p, pos);
            e.poids = lire16(p, pos + 2);
            e.port = lire16(p, pos + 4);
            QList<QByteArray> cible;
            int curseur = pos + 6;
            if (!lireNom(p, curseur, cible) || curseur > fin)
                return std::nullopt;
            e.cible = retenirNom(cible);
        } else if (e.type == mdns::typeA) {
            if (longueur != 4)
                return std::nullopt;
            e.adresse = QHostAddress(lire32(p, pos));
        } else if (e.type == mdns::typeTxt) {
            QStringList lignes;
            int curseur = pos;
            while (curseur < fin) {
                // Each string is preceded by its length: 3 "a=1" 3 "b=2" becomes two lines, "a=1"
                // and "b=2". A string that overruns the record rejects the packet.
                const int n = quint8(p[curseur]);
                if (curseur + 1 + n > fin)
                    return std::nullopt;
                lignes.append(QString::fromUtf8(p.mid(curseur + 1, n)));
                curseur += 1 + n;
            }
            e.texte = lignes.join(QLatin1Char('\n'));
        }
        // Jumps by the declared length, whatever was read: a record of another type is kept with
        // its common fields only, and the next one still starts at the right place.
        pos = fin;
        lus.push_back(std::move(e));
    }
    return lus;
}

} // namespace

std::optional<std::vector<EnregistrementMdns>> paquetMdns::lireReponse(const QByteArray &paquet)
{
    return lire(paquet, nullptr);
}

// Cuts at every dot, so it suits only names whose labels contain none; chercher() prefers the
// labels already seen on the network. Empty parts are dropped, so a final dot changes nothing.
QList<QByteArray> paquetMdns::etiquettesDe(const QString &nom)
{
    QList<QByteArray> etiquettes;
    for (const QString &partie : nom.split(QLatin1Char('.'), Qt::SkipEmptyParts))
        etiquettes.append(partie.toUtf8());
    return etiquettes;
}

// Returns an empty array for a name that cannot be encoded: an empty label, one over 63 bytes, or
// more than 255 bytes in total with the final zero.
QByteArray paquetMdns::ecrireQuestion(quint16 type, const QList<QByteArray> &etiquettes)
{
    QByteArray p;
    ecrire16(p, 0); // identifiant : 0 en multicast
    ecrire16(p, 0); // question standard
    ecrire16(p, 1);
    ecrire16(p, 0);
    ecrire16(p, 0);
    ecrire16(p, 0);
    int longueur = 0;
    for (const QByteArray &e : etiquettes) {
        // An empty label would write a zero byte and end the name too early; a length above 63
        // would collide with the pointer prefix.
        if (e.isEmpty() || e.size() > 63)
            return {};
        longueur += e.size() + 1;
        p.append(char(e.size()));
        p.append(e);
    }
    if (longueur + 1 > longueurNomMax)
        return {};
    p.append('\0');
    ecrire16(p, type);
    ecrire16(p, mdns::classeIn); // bit QU à zéro : réponse attendue en multicast
    return p;
}

// --- Questions en cours

struct RechercheMdns::Etat {
    quint16 type = 0;
    QString nom;
    // Records not yet taken. They outlive the end of the search: suivant() hands them out before
    // it reports the end or the failure.
    std::deque<EnregistrementMdns> file;
    bool fini = false;
    std::optional<QString> panne;
    // Room for a single waiting coroutine: a second suivant() suspended at the same time would
    // replace the first handle, which would then not be resumed.
    std::coroutine_handle<> attente;
    std::unique_ptr<Minuterie> minuterie;
};

namespace {

using EtatRecherche = RechercheMdns::Etat;

bool correspond(const EtatRecherche &etat, const EnregistrementMdns &e)
{
    return e.type == etat.type && e.classe == mdns::classeIn && e.nom.compare(etat.nom, Qt::CaseInsensitive) == 0;
}

// Réveil différé au tour suivant : jamais au milieu de la réception d'un datagramme ou d'une
// échéance, où la coroutine qui reprend pourrait détruire le socket ou la minuterie.
void reveiller(const std::shared_ptr<EtatRecherche> &etat)
{
    // With nobody waiting there is nothing to lose: the next suivant() checks the queue and the
    // flags before it suspends.
    if (!etat->attente)
        return;
    std::weak_ptr<EtatRecherche> faible = etat;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [faible] {
            // The handle is taken out before resuming, so two wake-ups queued for the same wait
            // resume it once, and the coroutine can store a new handle while it runs.
            if (auto e = faible.lock())
                if (auto h = std::exchange(e->attente, {}))
                    h.resume();
        },
        Qt::QueuedConnection);
}

// Can be called repeatedly: timeout, closing, failure and client stop all end here, and only the
// first has an effect. The queue is left as it is.
void terminer(const std::shared_ptr<EtatRecherche> &etat)
{
    if (etat->fini)
        return;
    etat->fini = true;
    // There is no timer yet when chercher() throws while sending and the search is destroyed on
    // the way out.
    if (etat->minuterie)
        etat->minuterie->arreter();
    reveiller(etat);
}

struct AttenteRecherche {
    std::shared_ptr<EtatRecherche> etat;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) { etat->attente = h; }
    void await_resume() const noexcept {}
};

} // namespace

RechercheMdns::~RechercheMdns()
{
    fermer();
    // fermer() may just have queued a wake-up; clearing the handle makes it find nothing, so a
    // coroutine still suspended is not resumed after the search is gone.
    etat_->attente = {};
}

void RechercheMdns::fermer()
{
    terminer(etat_);
}

QCoro::Task<std::optional<EnregistrementMdns>> RechercheMdns::suivant()
{
    // The coroutine frame keeps its own share of the state, which therefore stays valid if the
    // search object is destroyed during the wait.
    std::shared_ptr<Etat> etat = etat_;
    // A loop, not a simple test: two records in one packet queue two wake-ups, and the second may
    // arrive when the first resumption has already emptied the queue.
    while (etat->file.empty() && !etat->fini && !etat->panne) {
        AttenteRecherche attente{etat};
        co_await attente;
    }
    if (!etat->file.empty()) {
        EnregistrementMdns e = std::move(etat->file.front());
        etat->file.pop_front();
        co_return e;
    }
    if (etat->panne)
        throw ErreurSocketMdns(*etat->panne);
    co_return std::nullopt;
}

// --- Client

struct ClientMdns::Interne {
    FabriqueSocketsMdns fabrique;
    std::shared_ptr<Horloge> horloge;
    std::shared_ptr<FabriqueMinuteries> minuteries;
    ParametresMdns parametres;
    // Non-null exactly while the client is started; demarre(), demarrer() and chercher() rely on
    // it.
    std::unique_ptr<SocketMdns> socket;

    struct EntreeCache {
        EnregistrementMdns enregistrement;
        QDateTime recu;
    };
    std::vector<EntreeCache> cache;
    std::vector<std::weak_ptr<EtatRecherche>> recherches;
    // Étiquettes exactes des noms lus : un point dans un nom d'instance reste dans son étiquette.
    QHash<QString, QList<QByteArray>> etiquettesVues;

    void recevoir(const Datagramme &d);
    void tomberEnPanne(const QString &message);
    void purgerCache();
};

// A record received at 12:00:00 with a TTL of 120 is dropped from 12:02:00 on. It runs when a
// search starts, so expired entries may stay in the vector until then.
void ClientMdns::Interne::purgerCache()
{
    const QDateTime maintenant = horloge->maintenant();
    std::erase_if(cache,
                  [&](const EntreeCache &c) { return c.recu.addSecs(qint64(c.enregistrement.ttl)) <= maintenant; });
}

void ClientMdns::Interne::recevoir(const Datagramme &d)
{
    // Une réponse mDNS vient toujours du port 5353 ; le reste est ignoré sans bruit.
    if (d.portExpediteur != mdns::port)
        return;
    std::vector<NomLu> noms;
    const auto lus = lire(d.donnees, &noms);
    if (!lus)
        return;
    // Keyed in lower case because names compare without case; chercher() looks them up the same
    // way.
    for (const NomLu &n : noms)
        etiquettesVues.insert(n.texte.toLower(), n.etiquettes);
    const QDateTime maintenant = horloge->maintenant();
    // Les données brutes des champs comptent pour l'identité, pas le TTL.
    auto meme = [](const EnregistrementMdns &a, const EnregistrementMdns &b) {
        EnregistrementMdns x = a;
        x.ttl = b.ttl;
        return x == b;
    };
    for (const EnregistrementMdns &e : *lus) {
        // The old copy goes first: a repeated record is thus stored once with a fresh date and
        // TTL, and a goodbye (TTL 0) just removes it.
        std::erase_if(cache, [&](const EntreeCache &c) { return meme(c.enregistrement, e); });
        if (e.ttl == 0)
            continue; // adieu : le service s'en va
        cache.push_back({e, maintenant});
        for (const auto &faible : recherches)
            if (auto etat = faible.lock(); etat && !etat->fini && correspond(*etat, e)) {
                // No check for repeats: a search receives the same record again each time it is
                // announced.
                etat->file.push_back(e);
                reveiller(etat);
            }
    }
}

void ClientMdns::Interne::tomberEnPanne(const QString &message)
{
    for (const auto &faible : recherches)
        if (auto etat = faible.lock(); etat && !etat->fini) {
            // Set before terminer(), so that the coroutine it wakes finds the failure and throws
            // instead of seeing a normal end.
            etat->panne = message;
            terminer(etat);
        }
}

ClientMdns::ClientMdns(FabriqueSocketsMdns fabriqueSockets, std::shared_ptr<Horloge> horloge,
                       std::shared_ptr<FabriqueMinuteries> minuteries)
    : interne_(std::make_shared<Interne>())
{
    interne_->fabrique = std::move(fabriqueSockets);
    interne_->horloge = std::move(horloge);
    interne_->minuteries = std::move(minuteries);
}

ClientMdns::~ClientMdns()
{
    arreter();
}

bool ClientMdns::demarre() const
{
    return interne_->socket != nullptr;
}

void ClientMdns::demarrer(const ParametresMdns &parametres)
{
    // A second call while started is ignored, new parameters included; arreter() must come first
    // to change them.
    if (interne_->socket)
        return;
    interne_->parametres = parametres;
    OptionsSocketMdns options;
    options.reutiliserAdresse = true;
    options.reutiliserPort = true;
    // TTL IP de 255 pour tout paquet mDNS.
    options.ttlMulticast = 255;
    options.groupe = parametres.groupe;
    std::unique_ptr<SocketMdns> socket = interne_->fabrique(parametres.adresseEcoute, parametres.port, options);
    if (!socket)
        throw ErreurSocketMdns(QStringLiteral("socket mDNS indisponible"));
    // A raw pointer on purpose: Interne owns the socket that holds these callbacks, and a
    // shared_ptr here would form a cycle that keeps both alive.
    Interne *interne = interne_.get();
    socket->surReception = [interne](const Datagramme &d) { interne->recevoir(d); };
    socket->surPanne = [interne](const QString &message) { interne->tomberEnPanne(message); };
    interne_->socket = std::move(socket);
}

std::unique_ptr<RechercheMdns> ClientMdns::chercher(quint16 type, const QString &nom, std::chrono::milliseconds limite)
{
    Interne &i = *interne_;
    if (!i.socket)
        throw ErreurSocketMdns(QStringLiteral("client mDNS arrêté"));
    auto etat = std::make_shared<EtatRecherche>();
    etat->type = type;
    etat->nom = nom;
    // Built before anything can throw: if the sending fails, its destructor closes the search.
    std::unique_ptr<RechercheMdns> recherche(new RechercheMdns(etat));

    // Le cache d'abord : les réponses arrivent souvent en supplément d'une question précédente.
    i.purgerCache();
    for (const auto &c : i.cache)
        if (correspond(*etat, c.enregistrement))
            etat->file.push_back(c.enregistrement);

    std::erase_if(i.recherches, [](const auto &f) { return f.expired(); });
    // Registered before the question leaves, so its answers find the search in the list.
    i.recherches.push_back(etat);

    // For an instance called "Salon 2.0", cutting the text at dots would give the labels "Salon 2"
    // and "0"; the labels seen in an earlier packet give the right question.
    const auto connues = i.etiquettesVues.constFind(nom.toLower());
    const QByteArray question =
        paquetMdns::ecrireQuestion(type, connues != i.etiquettesVues.cend() ? *connues : paquetMdns::etiquettesDe(nom));
    // A name that cannot be encoded is not an error: nothing is sent, and the search still serves
    // the cache and passing announcements until its limit.
    if (!question.isEmpty() && !i.socket->envoyer(question, i.parametres.groupe, i.parametres.port))
        throw ErreurSocketMdns(QStringLiteral("question mDNS impossible à envoyer"));

    etat->minuterie = i.minuteries->creer();
    // The state owns the timer, so its callback must hold only a weak pointer or neither would be
    // freed.
    std::weak_ptr<EtatRecherche> faible = etat;
    etat->minuterie->surEcheance = [faible] {
        if (auto e = faible.lock())
            terminer(e);
    };
    // The limit covers the whole search: receiving a record does not restart it.
    etat->minuterie->demarrer(limite);
    return recherche;
}

// Searches end without a failure: suivant() delivers what is queued, then nothing. The cache and
// the known labels remain for a later demarrer(). Since wake-ups are deferred, no coroutine can
// alter the list during the loop.
void ClientMdns::arreter()
{
    for (const auto &faible : interne_->recherches)
        if (auto etat = faible.lock())
            terminer(etat);
    interne_->recherches.clear();
    interne_->socket.reset();
}

// --- Socket réel

namespace {

class SocketMdnsUdp : public SocketMdns {
public:
    explicit SocketMdnsUdp(QList<QNetworkInterface> interfaces = {}) : interfaces_(std::move(interfaces))
    {
        QObject::connect(&socket_, &QUdpSocket::readyRead, [this] {
            // Drains the socket: Qt does not signal readyRead again while an earlier datagram is
            // left unread.
            while (socket_.hasPendingDatagrams()) {
                const QNetworkDatagram recu = socket_.receiveDatagram();
                if (!recu.isValid())
                    break;
                if (surReception)
                    surReception({recu.data(), recu.senderAddress(), quint16(recu.senderPort())});
            }
        });
        QObject::connect(&socket_, &QUdpSocket::errorOccurred, [this](QAbstractSocket::SocketError) {
            // Les erreurs passagères (ICMP, envoi refusé) laissent le socket lié.
            if (socket_.state() != QAbstractSocket::BoundState && surPanne)
                surPanne(socket_.errorString());
        });
    }

    QUdpSocket &socket() { return socket_; }
    QList<QNetworkInterface> &interfaces() { return interfaces_; }

    // True as soon as one interface has sent the whole datagram, so a single failing network card
    // does not fail the search.
    bool envoyer(const QByteArray &donnees, const QHostAddress &destination, quint16 port) override
    {
        if (!destination.isMulticast() || interfaces_.isEmpty())
            return socket_.writeDatagram(donnees, destination, port) == donnees.size();
        // Une fois par interface jointe : la table de routage n'en choisirait qu'une.
        bool parti = false;
        for (const QNetworkInterface &interface : std::as_const(interfaces_)) {
            socket_.setMulticastInterface(interface);
            // The write stands to the left of the || so that it runs for each interface, even
            // after a success.
            parti = socket_.writeDatagram(donnees, destination, port) == donnees.size() || parti;
        }
        return parti;
    }

private:
    QUdpSocket socket_;
    QList<QNetworkInterface> interfaces_;
};

bool porteIpv4(const QNetworkInterface &interface)
{
    const auto adresses = interface.addressEntries();
    return std::any_of(adresses.begin(), adresses.end(), [](const QNetworkAddressEntry &a) {
        return a.ip().protocol() == QAbstractSocket::IPv4Protocol;
    });
}

} // namespace

// Binds first, then joins the group on each usable IPv4 interface. Without a group, the socket is
// only bound. Any exception closes the socket through its unique_ptr.
std::unique_ptr<SocketMdns> ouvrirSocketMdns(const QHostAddress &hote, quint16 port, const OptionsSocketMdns &options)
{
    auto socket = std::make_unique<SocketMdnsUdp>();
    QUdpSocket &udp = socket->socket();
    // Réutilisation d'adresse toujours (un répondeur du poste tient souvent déjà le port 5353),
    // jamais de réutilisation de port : Qt ne la pose pas sous Linux ni Windows.
    if (!udp.bind(hote, port, QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint))
        throw ErreurSocketMdns(udp.errorString());
    udp.setSocketOption(QAbstractSocket::MulticastTtlOption, options.ttlMulticast.value_or(1));
    // Loopback lets a responder on this same machine hear the question.
    udp.setSocketOption(QAbstractSocket::MulticastLoopbackOption, 1);
    if (options.groupe) {
        const auto toutes = QNetworkInterface::allInterfaces();
        for (const QNetworkInterface &interface : toutes) {
            const auto drapeaux = interface.flags();
            if (!(drapeaux & QNetworkInterface::IsUp) || !(drapeaux & QNetworkInterface::IsRunning) ||
                !(drapeaux & QNetworkInterface::CanMulticast) || !porteIpv4(interface))
                continue;
            // An interface that refuses the group is skipped; those that accept form the list
            // envoyer() goes through.
            if (udp.joinMulticastGroup(*options.groupe, interface))
                socket->interfaces().append(interface);
        }
        if (socket->interfaces().isEmpty())
            throw ErreurSocketMdns(QStringLiteral("aucune interface ne rejoint le groupe multicast"));
    }
    return socket;
}
