// Adresses de serveur, clés et présentation des empreintes.

#include "support/outils_api.h"

#include "api/adresse.h"
#include "support/certificats.h"

#include <QTest>

// Checks the pure functions that turn what a user types into a server address, reject unusable
// input, derive the storage key of a fingerprint and format that fingerprint for reading. Most
// cases are table rows giving an input and its exact result. Normalising comes first in the chain:
// the fingerprint key is built on its output, so a change there also changes the keys.
class TestAdresse : public QObject {
    Q_OBJECT

private slots:
    void normaliser_data();
    void normaliser();
    void valider_data();
    void valider();
    void schemaHttps_data();
    void schemaHttps();
    void cleDEmpreinte();
    void formaterEnGroupes();
    void empreinteDuDer();
};

void TestAdresse::normaliser_data()
{
    QTest::addColumn<QString>("tapee");
    QTest::addColumn<QString>("normalisee");
    // Without a typed scheme, a private address gets http; the port is kept and the final slash
    // dropped.
    QTest::addRow("IP privée, port, barre") << "192.168.1.20:8080/"
                                            << "http://192.168.1.20:8080";
    // A typed scheme is respected, and the "/api/" ending is removed.
    QTest::addRow("https tapé, /api/") << "https://srv.exemple.ci/api/"
                                       << "https://srv.exemple.ci";
    // Outer blanks and repeated final slashes go, but the host keeps its capitals. The ".LOCAL"
    // ending is still recognised as local, hence http.
    QTest::addRow("blancs, casse, deux barres") << "  Serveur.LOCAL:8080//  "
                                                << "http://Serveur.LOCAL:8080";
    QTest::addRow("10.x") << "10.0.0.5"
                          << "http://10.0.0.5";
    QTest::addRow("172.16") << "172.16.0.9"
                            << "http://172.16.0.9";
    // The private 172 block runs from 172.16 to 172.31, so this row and the next sit on each side
    // of its upper limit: http here, https for 172.32.
    QTest::addRow("172.31") << "172.31.255.1:80"
                            << "http://172.31.255.1:80";
    QTest::addRow("172.32 public") << "172.32.0.9"
                                   << "https://172.32.0.9";
    QTest::addRow("192.169 public") << "192.169.1.1"
                                    << "https://192.169.1.1";
    QTest::addRow("127") << "127.0.0.1:9000"
                         << "http://127.0.0.1:9000";
    QTest::addRow("localhost") << "LocalHost:8000"
                               << "http://LocalHost:8000";
    // A local name gets http too, and a path other than "/api" is kept.
    QTest::addRow(".lan") << "nas.lan/tavelin"
                          << "http://nas.lan/tavelin";
    QTest::addRow("nom public") << "tavelin.exemple.ci"
                                << "https://tavelin.exemple.ci";
    // Looking like the start of a private address is not enough: what follows is not made of
    // numbers, so this is a public name and gets https. The next three rows apply the same rule to
    // the other ranges.
    QTest::addRow("nom public commençant par 10.") << "10.serveur.exemple.com"
                                                   << "https://10.serveur.exemple.com";
    QTest::addRow("nom public commençant par 127.") << "127.x.net:8443"
                                                    << "https://127.x.net:8443";
    QTest::addRow("nom public commençant par 192.168.") << "192.168.y.example.com/tavelin"
                                                        << "https://192.168.y.example.com/tavelin";
    QTest::addRow("nom public commençant par 172.16.") << "172.16.a.b"
                                                       << "https://172.16.a.b";
    // 300 does not fit in an octet, so this is no IPv4 address and falls under the public rule.
    QTest::addRow("faux IPv4 à octet trop grand") << "10.0.0.300"
                                                  << "https://10.0.0.300";
    QTest::addRow("http:// et /api/") << "http://srv/api/"
                                      << "http://srv";
    // The removal of "/api" is case-sensitive, unlike the recognition of local names.
    QTest::addRow("/API majuscules gardé") << "http://srv/API"
                                           << "http://srv/API";
    // One ending is removed, not a series: "/api/api" leaves "/api".
    QTest::addRow("/api une seule fois") << "http://srv/api/api"
                                         << "http://srv/api";
    // Normalising does not judge the scheme; the same address is refused later, in the validation
    // table.
    QTest::addRow("schéma ftp gardé") << "ftp://srv"
                                      << "ftp://srv";
    QTest::addRow("schéma en majuscules gardé") << "HTTPS://Srv"
                                                << "HTTPS://Srv";
}

void TestAdresse::normaliser()
{
    QFETCH(QString, tapee);
    QFETCH(QString, normalisee);
    QCOMPARE(normaliserAdresse(tapee), normalisee);
}

void TestAdresse::valider_data()
{
    const QString invalide =
        QStringLiteral("Cette adresse n’est pas valable. Exemple : 192.168.1.20:8080 ou tavelin.mon-entreprise.ci");
    QTest::addColumn<QString>("tapee");
    QTest::addColumn<QString>("message"); // vide : utilisable
    QTest::addRow("vide") << "" << QStringLiteral("Indiquez l’adresse du serveur Tavelin.");
    // Blanks count as an empty entry and get the request for an address, not the message about an
    // invalid one.
    QTest::addRow("blancs") << "   " << QStringLiteral("Indiquez l’adresse du serveur Tavelin.");
    QTest::addRow("ftp") << "ftp://srv" << invalide;
    // Three slashes leave the host empty, with "registre" as the path.
    QTest::addRow("sans hôte") << "https:///registre" << invalide;
    QTest::addRow("hôte avec espace") << "mon serveur" << invalide;
    QTest::addRow("IP et port") << "192.168.1.20:8080" << QString();
    QTest::addRow("HTTPS majuscules") << "HTTPS://srv.exemple.ci" << QString();
}

void TestAdresse::valider()
{
    QFETCH(QString, tapee);
    QFETCH(QString, message);
    std::optional<ErreurApi> erreur;
    // Validation reports by throwing, and a normal return means the address is usable. Another
    // type of exception is not caught and would fail the test.
    try {
        validerAdresse(tapee);
    } catch (const ErreurApi &e) {
        erreur = e;
    }
    // Checks both directions: an expected message requires an error, and an empty one forbids it.
    QCOMPARE(erreur.has_value(), !message.isEmpty());
    if (erreur) {
        QCOMPARE(erreur->message(), message);
        // The address is refused before any exchange, so the error has no HTTP status and is not
        // about a changed certificate.
        QVERIFY(!erreur->statut());
        QVERIFY(!erreur->certificatChange());
    }
}

void TestAdresse::schemaHttps_data()
{
    QTest::addColumn<QString>("adresse");
    QTest::addColumn<bool>("https");
    QTest::addRow("https") << "https://srv" << true;
    QTest::addRow("HTTPS") << "HTTPS://srv" << true;
    QTest::addRow("Https") << "Https://srv:8443" << true;
    QTest::addRow("http") << "http://srv" << false;
    // Begins with "https" but is another scheme, so a plain prefix test without "://" would
    // wrongly accept it.
    QTest::addRow("httpsx") << "httpsx://srv" << false;
}

void TestAdresse::schemaHttps()
{
    QFETCH(QString, adresse);
    QFETCH(bool, https);
    QCOMPARE(estAdresseHttps(adresse), https);
    // The client must agree with the free function, since both answer the same question about one
    // address.
    QCOMPARE(ClientApiHttp(adresse).estHttps(), https);
}

void TestAdresse::cleDEmpreinte()
{
    // The key uses the normalised address, so spaces and final slashes typed differently still
    // lead to the same stored fingerprint.
    QCOMPARE(cleEmpreinte(QStringLiteral(" Serveur.LOCAL:8080// ")),
             QStringLiteral("tavelin.empreinte.http://Serveur.LOCAL:8080"));
}

void TestAdresse::formaterEnGroupes()
{
    const QString empreinte = QStringLiteral("0123456789ABCDEF").repeated(4);
    const QString complete = formaterEmpreinte(empreinte);
    // 64 characters make 16 groups of 4 with 15 spaces between them: 64 + 15 = 79, so there is no
    // trailing space.
    QCOMPARE(complete.size(), 79);
    QCOMPARE(complete.split(u' ').size(), 16);
    QVERIFY(complete.startsWith(QStringLiteral("0123 4567 89AB CDEF 0123")));
    // The second argument limits the number of groups, not of characters: 4 groups show the first
    // 16.
    QCOMPARE(formaterEmpreinte(empreinte, 4), QStringLiteral("0123 4567 89AB CDEF"));
    // A last group may be short: six characters give 4 and 2, without padding.
    QCOMPARE(formaterEmpreinte(QStringLiteral("ABCDEF")), QStringLiteral("ABCD EF"));
}

void TestAdresse::empreinteDuDer()
{
    const CertificatTest c = genererCertificatAutoSigne();
    // Generating the certificate can fail, and its own error text is then reported instead of a
    // confusing mismatch below.
    QVERIFY2(c.estValide(), qPrintable(c.erreur));
    QCOMPARE(empreinteCertificat(c.certificat), c.empreinte());
    // The expected form is 64 characters without separators, the length used by the grouping test.
    QCOMPARE(empreinteCertificat(c.certificat).size(), 64);
}

QTEST_GUILESS_MAIN(TestAdresse)
#include "tst_adresse.moc"
