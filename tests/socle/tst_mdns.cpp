// Client mDNS : lecture des réponses (compression des noms, paquets refusés), question
// multicast, flot d'une question jusqu'à sa limite, cache, pannes du socket, socket réel.
#include "socle/mdns.h"
#include "support/horloge_manuelle.h"
#include "support/mdns_factice.h"

#include <QNetworkDatagram>
#include <QTest>
#include <QUdpSocket>

using namespace std::chrono_literals;
using namespace mdns_essai;

namespace {

// Turns a record into one line of text, so that whole packets compare as string lists and a
// failure is readable.
QString decrire(const EnregistrementMdns &e)
{
    switch (e.type) {
    case mdns::typePtr:
        return QStringLiteral("PTR %1 -> %2").arg(e.nom, e.domaine);
    case mdns::typeSrv:
        return QStringLiteral("SRV %1 -> %2:%3").arg(e.nom, e.cible).arg(e.port);
    case mdns::typeA:
        return QStringLiteral("A %1 -> %2").arg(e.nom, e.adresse.toString());
    case mdns::typeTxt:
        // The strings of a TXT record arrive joined by newlines; "version=3" and "tls=0" become
        // [version=3|tls=0] to stay on one line.
        return QStringLiteral("TXT %1 -> [%2]")
            .arg(e.nom, QString(e.texte).replace(QLatin1Char('\n'), QLatin1Char('|')));
    default:
        return QStringLiteral("%1 %2").arg(e.type).arg(e.nom);
    }
}

// A refused packet gives a marker line, which keeps it distinct from an accepted packet with no
// records, whose list is empty.
QStringList decrire(const std::optional<std::vector<EnregistrementMdns>> &lus)
{
    if (!lus)
        return {QStringLiteral("<refusé>")};
    QStringList lignes;
    for (const auto &e : *lus)
        lignes << decrire(e);
    return lignes;
}

// The PTR goes in as the answer and the SRV, A and TXT as additional records, so reading it also
// covers the additional section.
Paquet annonceComplete()
{
    const Nom inst = instance(QStringLiteral("Compta Nord"));
    return std::move(Paquet()
                         .reponse(ptr(inst))
                         .supplement(srv(inst, nom(QStringLiteral("nord.local")), 8443))
                         .supplement(a(nom(QStringLiteral("nord.local")), QStringLiteral("10.1.2.3")))
                         .supplement(txt(inst, {"version=3", "tls=0"})));
}

// Listed in packet order. Other tests pick the SRV as [1] and the A as [2], so reordering these
// lines breaks them.
const QStringList annonceLue{
    QStringLiteral("PTR _tavelin._tcp.local -> Compta Nord._tavelin._tcp.local"),
    QStringLiteral("SRV Compta Nord._tavelin._tcp.local -> nord.local:8443"),
    QStringLiteral("A nord.local -> 10.1.2.3"),
    QStringLiteral("TXT Compta Nord._tavelin._tcp.local -> [version=3|tls=0]"),
};

// Takes ints so that lengths, characters and bytes above 127 such as 0xC0 can be mixed in one
// list.
QByteArray octets(std::initializer_list<int> valeurs)
{
    QByteArray p;
    for (int v : valeurs)
        p.append(char(v));
    return p;
}

// A started client on a fake network and a manual clock. The client is built from the two members
// above it, so they must stay declared first.
struct Banc {
    std::shared_ptr<HorlogeManuelle> horloge = std::make_shared<HorlogeManuelle>();
    std::shared_ptr<Reseau> reseau = std::make_shared<Reseau>();
    ClientMdns client{reseau->fabrique(), horloge, horloge};
    Banc() { client.demarrer(); }

    // Les enregistrements de la question jusqu'à la fin de son flot.
    QStringList tout(RechercheMdns &recherche)
    {
        QStringList lignes;
        for (;;) {
            // An empty value marks the end of the flow. The loop has no other exit, so the search
            // must reach its limit or be stopped.
            auto e = conduire(recherche.suivant(), *horloge);
            if (!e)
                return lignes;
            lignes << decrire(*e);
        }
    }
};

} // namespace

class TestMdns : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void lecture_data()
    {
        QTest::addColumn<QByteArray>("paquet");
        QTest::addColumn<QStringList>("attendu");
        QTest::addRow("noms compressés") << annonceComplete().octets() << annonceLue;
        // Makes sure the first packet really is compressed; otherwise this row and the next would
        // test the same form.
        QVERIFY(annonceComplete().octets().size() < annonceComplete().sansCompression().octets().size());
        QTest::addRow("noms écrits en entier") << annonceComplete().sansCompression().octets() << annonceLue;
        QTest::addRow("TXT vide") << Paquet().reponse(txt(instance(QStringLiteral("x")), {""})).octets()
                                  << QStringList{QStringLiteral("TXT x._tavelin._tcp.local -> []")};
        // A record of type 28 keeps only its type and name, and reading must carry on to the A
        // record behind it.
        QTest::addRow("type inconnu passé")
            << Paquet()
                   .reponse({nom(QStringLiteral("nord.local")), 28, 120, true, {}, 0, 0, {}})
                   .reponse(a(nom(QStringLiteral("nord.local")), QStringLiteral("10.1.2.3")))
                   .octets()
            << QStringList{QStringLiteral("28 nord.local"), QStringLiteral("A nord.local -> 10.1.2.3")};
        // With all flags at zero the response bit is clear, so the same records are refused as
        // belonging to a question.
        QTest::addRow("question, pas réponse")
            << annonceComplete().drapeaux(0).octets() << QStringList{QStringLiteral("<refusé>")};
        // 0x8403 has the response bit set, but its low four bits hold the error code 3.
        QTest::addRow("code d'erreur") << annonceComplete().drapeaux(0x8403).octets()
                                       << QStringList{QStringLiteral("<refusé>")};
        // Only the last record is cut, yet the whole packet is refused: the records before it are
        // not returned.
        QTest::addRow("tronqué") << annonceComplete().octets().chopped(3) << QStringList{QStringLiteral("<refusé>")};
        // En-tête d'une réponse à un enregistrement dont le nom pointe sur lui-même.
        const QByteArray entete = octets({0, 0, 0x84, 0, 0, 0, 0, 1, 0, 0, 0, 0});
        // The header takes 12 bytes, so the name starts at offset 12, and 0xC0, 12 points back to
        // that same offset. Following it without a guard would never end.
        QTest::addRow("pointeur en boucle") << entete + octets({0xC0, 12, 0, 1, 0, 1, 0, 0, 0, 120, 0, 4, 1, 2, 3, 4})
                                            << QStringList{QStringLiteral("<refusé>")};
        // Offset 20 lies after the pointer and holds a zero byte, which would read as a valid
        // empty name. The refusal therefore comes from the forward direction, not from what is
        // found there.
        QTest::addRow("pointeur en avant") << entete + octets({0xC0, 20, 0, 1, 0, 1, 0, 0, 0, 120, 0, 4, 1, 2, 3, 4})
                                           << QStringList{QStringLiteral("<refusé>")};
        // The length byte promises 40 bytes but only two follow.
        QTest::addRow("étiquette hors du paquet")
            << entete + octets({40, 'a', 'b'}) << QStringList{QStringLiteral("<refusé>")};
    }

    void lecture()
    {
        QFETCH(QByteArray, paquet);
        QFETCH(QStringList, attendu);
        QCOMPARE(decrire(paquetMdns::lireReponse(paquet)), attendu);
    }

    void questionMulticast()
    {
        // A 12-byte header with one question, then the labels with their lengths (8, 4, 5) and a
        // closing zero, then type 12 and class 1. The top bit of the class is clear, which in mDNS
        // asks for a multicast answer.
        const QByteArray attendu =
            octets({0,   0,   0, 0,   0,   1,   0,   0, 0,   0,   0,   0,   8,   '_', 't', 'a', 'v', 'e', 'l',
                    'i', 'n', 4, '_', 't', 'c', 'p', 5, 'l', 'o', 'c', 'a', 'l', 0,   0,   12,  0,   1});
        QCOMPARE(
            paquetMdns::ecrireQuestion(mdns::typePtr, paquetMdns::etiquettesDe(QStringLiteral("_tavelin._tcp.local"))),
            attendu);
    }

    void demarrageEtQuestion()
    {
        Banc b;
        // The constructor of Banc has already started the client, hence one opening before any
        // search.
        QCOMPARE(b.reseau->ouvertures.size(), size_t(1));
        const auto &ouverture = b.reseau->ouvertures.front();
        QCOMPARE(ouverture.hote, QHostAddress(QHostAddress::AnyIPv4));
        QCOMPARE(ouverture.port, quint16(5353));
        QVERIFY(ouverture.options.reutiliserAdresse);
        QCOMPARE(ouverture.options.ttlMulticast, std::optional<int>(255));
        QCOMPARE(ouverture.options.groupe, std::optional<QHostAddress>(QHostAddress(QStringLiteral("224.0.0.251"))));
        auto recherche = b.client.chercher(mdns::typePtr, QStringLiteral("_tavelin._tcp.local"), 3s);
        // The question leaves as soon as chercher is called, without waiting for the first
        // suivant().
        QCOMPARE(b.reseau->questions.size(), size_t(1));
        const Question &q = b.reseau->questions.front();
        QCOMPARE(q.type, mdns::typePtr);
        QCOMPARE(q.nom, QStringLiteral("_tavelin._tcp.local"));
        QCOMPARE(q.destination, QHostAddress(QStringLiteral("224.0.0.251")));
        QCOMPARE(q.port, quint16(5353));
    }

    void fluxJusquALaLimite()
    {
        Banc b;
        auto recherche = b.client.chercher(mdns::typePtr, QStringLiteral("_tavelin._tcp.local"), 3s);
        // Nothing is being awaited yet: packets that arrive between two reads have to be kept for
        // the search.
        b.reseau->recevoir(Paquet().reponse(ptr(instance(QStringLiteral("Un")))).octets());
        // D'un autre port que 5353, ou pour un autre service : rien.
        b.reseau->recevoir(Paquet().reponse(ptr(instance(QStringLiteral("Intrus")))).octets(), 40000);
        // Same kind of record, but owned by another service name, so it must not match the
        // question.
        Rr autre = ptr(instance(QStringLiteral("Imprimante")));
        autre.proprietaire = nom(QStringLiteral("_ipp._tcp.local"));
        b.reseau->recevoir(Paquet().reponse(autre).octets());
        b.reseau->recevoir(Paquet().reponse(ptr(instance(QStringLiteral("Deux")))).octets());
        // 2900 ms leaves "Trois" inside the 3 s limit. The next 100 ms bring the clock to exactly
        // 3 s, and "Tard" is already too late.
        b.horloge->avancer(2900ms);
        b.reseau->recevoir(Paquet().reponse(ptr(instance(QStringLiteral("Trois")))).octets());
        b.horloge->avancer(100ms);
        // Arrivé après la limite : hors du flot.
        b.reseau->recevoir(Paquet().reponse(ptr(instance(QStringLiteral("Tard")))).octets());
        // Reading starts only after the limit has passed, and the three records received in time
        // still come out, in order of arrival.
        QCOMPARE(b.tout(*recherche),
                 (QStringList{QStringLiteral("PTR _tavelin._tcp.local -> Un._tavelin._tcp.local"),
                              QStringLiteral("PTR _tavelin._tcp.local -> Deux._tavelin._tcp.local"),
                              QStringLiteral("PTR _tavelin._tcp.local -> Trois._tavelin._tcp.local")}));
    }

    void cacheRepondEnPremier()
    {
        Banc b;
        // Received before any search exists: the client must cache announcements that nobody asked
        // for.
        b.reseau->recevoir(annonceComplete().octets());
        // Noms sans égard à la casse ; la réponse vient du cache, sans attendre.
        auto srvCherche = b.client.chercher(mdns::typeSrv, QStringLiteral("compta nord._TAVELIN._tcp.local"), 1s);
        const auto premier = conduire(srvCherche->suivant(), *b.horloge, nullptr, 0ms);
        QVERIFY(premier);
        // The record keeps the case in which it was announced, not that of the question.
        QCOMPARE(decrire(*premier), annonceLue[1]);
        auto aCherche = b.client.chercher(mdns::typeA, QStringLiteral("nord.local"), 1s);
        // Draining the flow to its end also checks that the cached record is delivered once.
        QCOMPARE(b.tout(*aCherche), QStringList{annonceLue[2]});
    }

    void adieuEtExpiration()
    {
        Banc b;
        b.reseau->recevoir(annonceComplete().octets());
        // Un TTL nul retire l'enregistrement.
        Paquet adieu;
        // Same name, target and port as the cached SRV; only the TTL differs. The A record of the
        // announcement is left in the cache for the second half of the test.
        Rr srvAdieu = srv(instance(QStringLiteral("Compta Nord")), nom(QStringLiteral("nord.local")), 8443);
        srvAdieu.ttl = 0;
        b.reseau->recevoir(adieu.reponse(srvAdieu).octets());
        auto srvCherche = b.client.chercher(mdns::typeSrv, QStringLiteral("Compta Nord._tavelin._tcp.local"), 1s);
        QCOMPARE(b.tout(*srvCherche), QStringList());
        // Au-delà de son TTL (120 s), l'adresse n'est plus servie par le cache.
        b.horloge->avancer(121s);
        auto aCherche = b.client.chercher(mdns::typeA, QStringLiteral("nord.local"), 1s);
        QCOMPARE(b.tout(*aCherche), QStringList());
    }

    void pointDansLEtiquette()
    {
        Banc b;
        // The PTR must come first. From the text alone, splitting at the dots would turn "Serveur
        // v2.1" into two labels, "Serveur v2" and "1"; the received record shows that it is a
        // single one.
        b.reseau->recevoir(Paquet().reponse(ptr(instance(QStringLiteral("Serveur v2.1")))).octets());
        auto recherche = b.client.chercher(mdns::typeSrv, QStringLiteral("Serveur v2.1._tavelin._tcp.local"), 1s);
        // La question reprend l'étiquette lue, point compris.
        QCOMPARE(b.reseau->questions.back().etiquettes, instance(QStringLiteral("Serveur v2.1")));
    }

    void pannes()
    {
        // Each failure surfaces at a different call: a socket lost during a search throws from
        // suivant(), a failed send from chercher, a failed opening from demarrer.
        Banc b;
        auto recherche = b.client.chercher(mdns::typePtr, QStringLiteral("_tavelin._tcp.local"), 3s);
        b.reseau->tomberEnPanne();
        QVERIFY_THROWS_EXCEPTION(ErreurSocketMdns, conduire(recherche->suivant(), *b.horloge));

        Banc envoi;
        envoi.reseau->echecEnvoi = true;
        QVERIFY_THROWS_EXCEPTION(ErreurSocketMdns,
                                 envoi.client.chercher(mdns::typePtr, QStringLiteral("_tavelin._tcp.local"), 3s));

        // Banc cannot be used here: it starts the client in its constructor, before echecOuverture
        // could be set.
        auto horloge = std::make_shared<HorlogeManuelle>();
        auto reseau = std::make_shared<Reseau>();
        reseau->echecOuverture = true;
        ClientMdns client(reseau->fabrique(), horloge, horloge);
        QVERIFY_THROWS_EXCEPTION(ErreurSocketMdns, client.demarrer());
    }

    void arreterTermineLesFlux()
    {
        Banc b;
        auto recherche = b.client.chercher(mdns::typePtr, QStringLiteral("_tavelin._tcp.local"), 3s);
        b.client.arreter();
        // Stopping also releases the socket, not just the searches.
        QVERIFY(!b.reseau->socket);
        std::chrono::milliseconds ecoule{};
        // A stopped flow ends with an empty value rather than an exception, and without waiting
        // out its 3 s.
        QVERIFY(!conduire(recherche->suivant(), *b.horloge, &ecoule));
        QCOMPARE(ecoule, 0ms);
    }

    void socketReel()
    {
        // Binding to port 0 lets the system choose a free port. It is noted, then released so that
        // the sockets under test can take it.
        QUdpSocket libre;
        QVERIFY(libre.bind(QHostAddress::LocalHost, 0));
        const quint16 port = libre.localPort();
        libre.close();
        // La réutilisation d'adresse est posée même quand on ne la demande pas : un répondeur
        // du poste peut tenir le port.
        OptionsSocketMdns options;
        auto premier = ouvrirSocketMdns(QHostAddress::LocalHost, port, options);
        auto second = ouvrirSocketMdns(QHostAddress::LocalHost, port, options);
        QVERIFY(premier && second);
        // With two sockets on one port, a unicast datagram may reach either of them, so only the
        // first is kept for the reception check.
        second.reset();

        std::optional<Datagramme> recu;
        premier->surReception = [&](const Datagramme &d) { recu = d; };
        QUdpSocket emetteur;
        QVERIFY(emetteur.bind(QHostAddress::LocalHost, 0));
        emetteur.writeDatagram(annonceComplete().octets(), QHostAddress::LocalHost, port);
        QTRY_VERIFY(recu.has_value());
        QCOMPARE(recu->donnees, annonceComplete().octets());
        // The sender's port must be reported correctly, since the client relies on it to drop
        // packets that do not come from 5353.
        QCOMPARE(recu->portExpediteur, emetteur.localPort());

        // Et il envoie.
        QVERIFY(premier->envoyer("abc", QHostAddress::LocalHost, emetteur.localPort()));
        // Waits for arrival first, because receiveDatagram() returns an empty datagram when
        // nothing is pending.
        QTRY_VERIFY(emetteur.hasPendingDatagrams());
        QCOMPARE(emetteur.receiveDatagram().data(), QByteArray("abc"));
    }

    void socketImpossible()
    {
        QUdpSocket tenu;
        // DontShareAddress makes this hold exclusive, so even an opening that asks to reuse the
        // address must fail, and it does so by throwing.
        QVERIFY(tenu.bind(QHostAddress::LocalHost, 0, QAbstractSocket::DontShareAddress)); // port pris
        QVERIFY_THROWS_EXCEPTION(ErreurSocketMdns,
                                 ouvrirSocketMdns(QHostAddress::LocalHost, tenu.localPort(), OptionsSocketMdns{}));
    }
};

QTEST_GUILESS_MAIN(TestMdns)
#include "tst_mdns.moc"
