/*
 * Checks HTTPS on the scriptable server together with the helpers that generate its certificates.
 * A test starts its own server with a chosen certificate, then makes one GET through obtenir(),
 * which gathers the network error, the status, the TLS errors and the certificate presented.
 * Comparing these with the server's journal tells a refusal during the handshake, where no request
 * arrives, from an accepted connection. Validity here is always judged by the client.
 */
#include "support/certificats.h"
#include "support/serveur_factice.h"

#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QSslConfiguration>
#include <QSslError>
#include <QTemporaryFile>
#include <QTest>

#include <memory>

namespace {

// Collects what one attempt showed, so that tests can examine it after the reply and its manager
// are gone. A statut of 0 means that no HTTP response arrived.
struct Resultat {
    QNetworkReply::NetworkError erreur = QNetworkReply::NoError;
    int statut = 0;
    QList<QSslError::SslError> erreursTls;
    QSslCertificate certificatVu;
};

// Une requête GET par un gestionnaire neuf (aucune connexion réutilisée).
// `ignorer` : les erreurs TLS que le client accepte ; `autorites` : les seules autorités de confiance.
Resultat obtenir(const QString &url, const QList<QSslError> &ignorer = {},
                 const std::optional<QList<QSslCertificate>> &autorites = std::nullopt)
{
    // Declared before the reply, so it is destroyed after it: the unique_ptr deletes the reply
    // while its manager still exists.
    QNetworkAccessManager reseau;
    QNetworkRequest requete{QUrl(url)};
    // An absent list and an empty list differ: nullopt keeps the default authorities, while an
    // empty list trusts none at all. autoriteEtFeuille uses the empty one to get an unknown
    // issuer.
    if (autorites) {
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.setCaCertificates(*autorites);
        requete.setSslConfiguration(configuration);
    }
    std::unique_ptr<QNetworkReply> reponse(reseau.get(requete));
    Resultat resultat;
    // Records the errors before deciding anything, so they are available even when the handshake
    // then fails.
    QObject::connect(reponse.get(), &QNetworkReply::sslErrors, [&](const QList<QSslError> &erreurs) {
        for (const QSslError &e : erreurs) {
            resultat.erreursTls << e.error();
            resultat.certificatVu = e.certificate();
        }
        // The exemption has to be given while the signal is being delivered, because the handshake
        // goes on or fails once the slots return. Qt compares error and certificate together, so
        // an entry for another certificate has no effect.
        if (!ignorer.isEmpty())
            reponse->ignoreSslErrors(ignorer);
    });
    QElapsedTimer chrono;
    chrono.start();
    while (!reponse->isFinished() && chrono.elapsed() < 10000)
        QTest::qWait(5);
    // An unfinished reply would still report NoError, so expiry is turned into TimeoutError;
    // otherwise a hang could pass for a success.
    resultat.erreur = reponse->isFinished() ? reponse->error() : QNetworkReply::TimeoutError;
    resultat.statut = reponse->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // When no TLS error was raised, the handler above never ran, and the certificate is read from
    // the connection's configuration instead.
    if (resultat.certificatVu.isNull())
        resultat.certificatVu = reponse->sslConfiguration().peerCertificate();
    return resultat;
}

} // namespace

class TestServeurTls : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void autoSigneVuParLeClient();
    void accepteQuandLeClientIgnoreCetteErreur();
    void ignorerUneAutreErreurNeSuffitPas();
    void autoriteEtFeuille();
    void empreinteCommeOpenssl();
    void nomEtDatesChoisis_data();
    void nomEtDatesChoisis();
    void changerCertificat();

private:
    // Generated once and then only read by the tests, each of which starts its own server with it.
    CertificatTest autoSigne_;
};

void TestServeurTls::initTestCase()
{
    autoSigne_ = genererCertificatAutoSigne();
    // A failure in initTestCase makes QTest skip the other tests, so they can use the certificate
    // without checking it again.
    QVERIFY2(autoSigne_.estValide(), qPrintable(autoSigne_.erreur));
}

void TestServeurTls::autoSigneVuParLeClient()
{
    ServeurFactice serveur;
    QVERIFY(serveur.demarrerTls(autoSigne_.certificat, autoSigne_.cle));
    QVERIFY(serveur.adresse().startsWith(QStringLiteral("https://127.0.0.1:")));
    // The route would answer 200, so the refusal below can come only from the handshake and not
    // from a missing answer.
    serveur.repondre("GET", QStringLiteral("/api/installation"), Reponse::json(Json{{"neuf", false}}));

    const Resultat r = obtenir(serveur.adresse() + QStringLiteral("/api/installation"));
    // No error is ignored here, so the client stays with its default behaviour and gives up.
    QCOMPARE(r.erreur, QNetworkReply::SslHandshakeFailedError);
    // Nom et adresse concordent : la seule faute est l'absence d'autorité.
    QCOMPARE(r.erreursTls, QList<QSslError::SslError>{QSslError::SelfSignedCertificate});
    QCOMPARE(r.certificatVu, autoSigne_.certificat);
    // Refusé pendant la poignée de main : rien n'a atteint le serveur.
    QCOMPARE(serveur.nombreRequetes(), 0);
}

void TestServeurTls::accepteQuandLeClientIgnoreCetteErreur()
{
    ServeurFactice serveur;
    QVERIFY(serveur.demarrerTls(autoSigne_.certificat, autoSigne_.cle));
    serveur.repondre("GET", QStringLiteral("/api/installation"), Reponse::json(Json{{"neuf", false}}));

    // The exemption names both the error and the certificate, as a client would that has pinned
    // this one server.
    const Resultat r = obtenir(serveur.adresse() + QStringLiteral("/api/installation"),
                               {QSslError(QSslError::SelfSignedCertificate, autoSigne_.certificat)});
    QCOMPARE(r.erreur, QNetworkReply::NoError);
    QCOMPARE(r.statut, 200);
    QCOMPARE(serveur.nombreRequetes(), 1);
    QCOMPARE(serveur.derniere().chemin, QStringLiteral("/api/installation"));
}

void TestServeurTls::ignorerUneAutreErreurNeSuffitPas()
{
    ServeurFactice serveur;
    QVERIFY(serveur.demarrerTls(autoSigne_.certificat, autoSigne_.cle));
    const CertificatTest autre = genererCertificatAutoSigne();
    QVERIFY2(autre.estValide(), qPrintable(autre.erreur));
    // A precondition of the test: with two identical certificates, the exemption would match and
    // the refusal below would prove nothing.
    QVERIFY(autre.empreinte() != autoSigne_.empreinte());

    // La même erreur pour un autre certificat ne couvre pas celui que présente le serveur.
    const Resultat r = obtenir(serveur.adresse() + QStringLiteral("/api/x"),
                               {QSslError(QSslError::SelfSignedCertificate, autre.certificat)});
    QCOMPARE(r.erreur, QNetworkReply::SslHandshakeFailedError);
    QCOMPARE(serveur.nombreRequetes(), 0);
}

void TestServeurTls::autoriteEtFeuille()
{
    const ChaineTest chaine = genererAutoriteEtFeuille();
    // Either half may have failed to generate, so both error texts are joined in the message.
    QVERIFY2(chaine.estValide(), qPrintable(chaine.autorite.erreur + chaine.feuille.erreur));
    // The leaf must name the authority as its issuer and must not be its own issuer, or it would
    // just be another self-signed certificate.
    QCOMPARE(chaine.feuille.certificat.issuerDisplayName(), chaine.autorite.certificat.subjectDisplayName());
    QVERIFY(chaine.feuille.certificat.issuerDisplayName() != chaine.feuille.certificat.subjectDisplayName());

    ServeurFactice serveur;
    // Only the leaf is given to the server. The client therefore has to find the authority in its
    // own trusted list, which is what the two requests below vary.
    QVERIFY(serveur.demarrerTls(chaine.feuille.certificat, chaine.feuille.cle));
    serveur.repondre("GET", QStringLiteral("/api/x"), Reponse::vide(200));

    // Sans l'autorité, l'émetteur est inconnu.
    const Resultat inconnu = obtenir(serveur.adresse() + QStringLiteral("/api/x"), {}, QList<QSslCertificate>{});
    QCOMPARE(inconnu.erreur, QNetworkReply::SslHandshakeFailedError);
    // Checks for presence rather than equality, because other errors may accompany this one.
    QVERIFY(inconnu.erreursTls.contains(QSslError::UnableToGetLocalIssuerCertificate));

    // Avec elle pour seule autorité, la feuille passe sans erreur.
    const Resultat confiance =
        obtenir(serveur.adresse() + QStringLiteral("/api/x"), {}, QList<QSslCertificate>{chaine.autorite.certificat});
    QCOMPARE(confiance.erreur, QNetworkReply::NoError);
    QVERIFY(confiance.erreursTls.isEmpty());
    QCOMPARE(confiance.statut, 200);
    QCOMPARE(confiance.certificatVu, chaine.feuille.certificat);
}

void TestServeurTls::empreinteCommeOpenssl()
{
    QTemporaryFile fichier;
    QVERIFY(fichier.open());
    fichier.write(autoSigne_.pemCertificat);
    // The bytes must leave the write buffer before another process opens the file. The file stays
    // open because the temporary copy is removed when the object is destroyed.
    fichier.flush();
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("x509"), QStringLiteral("-in"), fichier.fileName(), QStringLiteral("-noout"),
                   QStringLiteral("-fingerprint"), QStringLiteral("-sha256")});
    // Needs an openssl command that can be started from the test's environment.
    QVERIFY(openssl.waitForFinished(30000));
    // "sha256 Fingerprint=AB:CD:..."
    QString attendue = QString::fromLatin1(openssl.readAllStandardOutput()).trimmed();
    // Keeps what follows the equals sign and drops the colons: "sha256 Fingerprint=AB:CD" becomes
    // "ABCD".
    attendue = attendue.mid(attendue.indexOf(u'=') + 1).remove(u':');

    const QString empreinte = autoSigne_.empreinte();
    // SHA-256 gives 32 bytes, written as two hexadecimal digits each, hence 64 characters.
    QCOMPARE(empreinte.size(), 64);
    QCOMPARE(empreinte, attendue.toUpper());
    // The line above puts only the openssl output into upper case; this one requires the helper's
    // own result to be so already.
    QCOMPARE(empreinte, empreinte.toUpper());
    QCOMPARE(empreinteSha256(autoSigne_.certificat), empreinte);
    // A null certificate gives an empty string, not the digest of empty data.
    QCOMPARE(empreinteSha256(QSslCertificate()), QString());
}

void TestServeurTls::nomEtDatesChoisis_data()
{
    QTest::addColumn<QString>("nomCommun");
    QTest::addColumn<QStringList>("nomsAlternatifs");
    QTest::addColumn<QDateTime>("debut");
    QTest::addColumn<QDateTime>("fin");
    QTest::addColumn<QList<QSslError::SslError>>("erreurs");

    const QDateTime maintenant = QDateTime::currentDateTimeUtc();
    // Invalid dates leave the validity period to the generator's defaults, so the name is the only
    // thing wrong besides the missing authority.
    QTest::addRow("autre nom") << QStringLiteral("serveur.exemple")
                               << QStringList{QStringLiteral("DNS:serveur.exemple")} << QDateTime() << QDateTime()
                               << QList<QSslError::SslError>{QSslError::SelfSignedCertificate,
                                                             QSslError::HostNameMismatch};
    // The period ended a year ago, while the IP entry matches the address used, so no name error
    // is expected.
    QTest::addRow("expiré") << QStringLiteral("127.0.0.1") << QStringList{QStringLiteral("IP:127.0.0.1")}
                            << maintenant.addYears(-2) << maintenant.addYears(-1)
                            << QList<QSslError::SslError>{QSslError::CertificateExpired,
                                                          QSslError::SelfSignedCertificate};
    // The list of alternative names is empty here, yet no HostNameMismatch is expected for
    // 127.0.0.1.
    QTest::addRow("pas encore valable") << QStringLiteral("127.0.0.1") << QStringList{} << maintenant.addDays(10)
                                        << maintenant.addDays(20)
                                        << QList<QSslError::SslError>{QSslError::CertificateNotYetValid,
                                                                      QSslError::SelfSignedCertificate};
}

void TestServeurTls::nomEtDatesChoisis()
{
    QFETCH(QString, nomCommun);
    QFETCH(QStringList, nomsAlternatifs);
    QFETCH(QDateTime, debut);
    QFETCH(QDateTime, fin);
    QFETCH(QList<QSslError::SslError>, erreurs);

    OptionsCertificat options;
    options.nomCommun = nomCommun;
    options.nomsAlternatifs = nomsAlternatifs;
    options.debut = debut;
    options.fin = fin;
    const CertificatTest certificat = genererCertificatAutoSigne(options);
    QVERIFY2(certificat.estValide(), qPrintable(certificat.erreur));
    QCOMPARE(certificat.certificat.subjectInfo(QSslCertificate::CommonName), QStringList{nomCommun});
    if (debut.isValid()) {
        // Certificate dates hold whole seconds, so the milliseconds are removed before comparing:
        // a start at 10:20:30.456 is expected back as 10:20:30.000.
        QCOMPARE(certificat.certificat.effectiveDate(), debut.toUTC().addMSecs(-debut.time().msec()));
        QCOMPARE(certificat.certificat.expiryDate(), fin.toUTC().addMSecs(-fin.time().msec()));
    }

    ServeurFactice serveur;
    QVERIFY(serveur.demarrerTls(certificat.certificat, certificat.cle));
    const Resultat r = obtenir(serveur.adresse() + QStringLiteral("/api/x"));
    QCOMPARE(r.erreur, QNetworkReply::SslHandshakeFailedError);
    // Both lists are sorted because the test cares about which errors appear, not about the order
    // in which TLS reports them. Duplicates would still show.
    QList<QSslError::SslError> vues = r.erreursTls;
    std::sort(vues.begin(), vues.end());
    std::sort(erreurs.begin(), erreurs.end());
    QCOMPARE(vues, erreurs);
}

void TestServeurTls::changerCertificat()
{
    ServeurFactice serveur;
    QVERIFY(serveur.demarrerTls(autoSigne_.certificat, autoSigne_.cle));
    serveur.repondre("GET", QStringLiteral("/api/x"), Reponse::vide(200));
    const CertificatTest nouveau = genererCertificatAutoSigne();
    QVERIFY2(nouveau.estValide(), qPrintable(nouveau.erreur));

    // Replaces the certificate while the server is listening; the connections opened below must be
    // offered the new one.
    serveur.changerCertificat(nouveau.certificat, nouveau.cle);
    // The exemption still names the old certificate, so it no longer covers what the server
    // presents, even though the error is the same.
    const Resultat r = obtenir(serveur.adresse() + QStringLiteral("/api/x"),
                               {QSslError(QSslError::SelfSignedCertificate, autoSigne_.certificat)});
    QCOMPARE(r.erreur, QNetworkReply::SslHandshakeFailedError);
    QCOMPARE(r.certificatVu, nouveau.certificat);

    const Resultat accepte = obtenir(serveur.adresse() + QStringLiteral("/api/x"),
                                     {QSslError(QSslError::SelfSignedCertificate, nouveau.certificat)});
    QCOMPARE(accepte.erreur, QNetworkReply::NoError);
    // Of the two attempts, only the accepted one got past the handshake and reached the journal.
    QCOMPARE(serveur.nombreRequetes(), 1);
}

QTEST_GUILESS_MAIN(TestServeurTls)
#include "tst_serveur_tls.moc"
