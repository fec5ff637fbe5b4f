/*
 * Runs the manifest lookup, the installer download and the installer launch against servers on the
 * loopback address, and compares the exact texts shown to the user. A typical case builds a
 * BancMiseAJour, publishes a signed manifest or a canned failure, and starts the coroutine through
 * suivre() without awaiting it. QTRY_ macros then turn the event loop until the shared TacheSuivie
 * says it has finished. Time limits are reached by advancing the bench's manual clock, so a case
 * lets the real network events arrive before it moves that clock. ServeurBrut stands in where a
 * reply must be cut, left silent or sent without a length.
 */
#include "shell/mise_a_jour_service.h"

#include "support/certificats.h"
#include "tst_mise_a_jour_outils.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QSslConfiguration>
#include <QTest>

using namespace std::chrono_literals;

namespace {

// One value per row of pannesDuManifeste. refus, tls and corpsMuet need another base address,
// chosen before the bench is built; the others are replies registered on the bench's own server
// afterwards.
enum class Panne { statut404, statut500, refus, silence, corpsMuet, tls, pasDuJson, tableau, utf8, cleManquante };

// Records the progress reports in arrival order. The callback from rappel() holds a pointer to
// this object, so the object must stay in place and outlive the download that reports to it.
struct Progression {
    QList<QPair<qint64, qint64>> appels;
    SurProgression rappel()
    {
        return [this](qint64 recus, qint64 total) { appels.append({recus, total}); };
    }
};

// A file that cannot be opened reads as empty, so comparing it with a non-empty installer fails
// instead of passing unnoticed.
QByteArray lire(const QString &chemin)
{
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// The macro specialises a Qt template, so it has to stand at global scope, after the anonymous
// namespace. It lets QTest carry a Panne in a data column.
Q_DECLARE_METATYPE(Panne)

class TestServiceMiseAJour : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Build 12 is newer than the program's 11, so the lookup must hand back the published manifest
    // unchanged.
    void requeteDuManifeste()
    {
        BancMiseAJour banc;
        const ManifesteMiseAJour m = manifesteSigne(banc.cle, 12, banc.url("/f/setup.exe"), "abc");
        banc.publier(m);
        auto t = suivre(chercherManifeste(banc.service()));
        QTRY_VERIFY(t->finie);
        // Checked before the value is read: when the task throws, valeur stays empty and must not
        // be dereferenced.
        QCOMPARE(t->messageErreur(), QStringLiteral("<aucune>"));
        // Two optionals are nested here. The outer one is filled when the task returns normally;
        // the inner one holds a manifest when a newer build is offered.
        QCOMPARE(t->valeur->value(), m);
        const RequeteRecue r = banc.serveur.derniere();
        QCOMPARE(r.chemin, QStringLiteral("/maj/windows/latest.json"));
        // no-cache makes HTTP caches revalidate their copy, so a newly published manifest is not
        // hidden by an older one.
        QCOMPARE(r.entete("cache-control"), QByteArray("no-cache"));
    }

    // Le build installé est celui du programme (11) ; les textes de version ne comptent pas.
    void comparaisonDesBuilds_data()
    {
        QTest::addColumn<qint64>("publie");
        QTest::addColumn<QString>("buildInstalle");
        QTest::addColumn<bool>("propose");
        QTest::addRow("plus récent") << qint64(12) << "11" << true;
        QTest::addRow("le même") << qint64(11) << "11" << false;
        QTest::addRow("plus ancien, version plus grande") << qint64(3) << "11" << false;
        // An installed build that is not a number must not block updates: even build 1 is offered
        // over it.
        QTest::addRow("installé illisible, build 1") << qint64(1) << "onze" << true;
    }

    // Publishes one build and pretends another is installed. The displayed version is 99.0 in
    // every row, so a comparison based on version text would wrongly offer build 3 over build 11.
    void comparaisonDesBuilds()
    {
        QFETCH(qint64, publie);
        QFETCH(QString, buildInstalle);
        QFETCH(bool, propose);
        BancMiseAJour banc;
        ManifesteMiseAJour m = manifesteSigne(banc.cle, publie, banc.url("/f/setup.exe"), "abc");
        m.version = QStringLiteral("99.0");
        // manifesteSigne() signed the earlier version text. Signing again after the last change
        // keeps the signature in step with the fields being published.
        banc.cle.signer(m);
        banc.publier(m);
        // Copies the container's service and replaces just the reading of the installed version;
        // the address, the key and the clock remain those of the bench.
        auto service = std::make_shared<ServiceMiseAJour>(*banc.service());
        service->lireVersionInstallee = [buildInstalle] { return versionDepuisTextes("0.9.1", buildInstalle); };
        auto t = suivre(chercherManifeste(service));
        QTRY_VERIFY(t->finie);
        QCOMPARE(t->messageErreur(), QStringLiteral("<aucune>"));
        // Having nothing newer is a normal result, not an error: the task returns a value whose
        // inner optional is empty.
        QCOMPARE(t->valeur->has_value(), propose);
    }

    // La signature est vérifiée avant la comparaison : même un build déjà installé ou plus
    // ancien est refusé s'il n'est pas signé par l'éditeur.
    void signatureAvantComparaison_data()
    {
        QTest::addColumn<qint64>("build");
        QTest::addColumn<QString>("signature"); // "" : absente
        QTest::addRow("non signé, même build") << qint64(11) << "";
        QTest::addRow("autre clé, plus ancien") << qint64(3) << "autre";
        QTest::addRow("pas du base64") << qint64(12) << "%%%";
        QTest::addRow("signé puis build changé") << qint64(12) << "modifie";
    }

    // Starts from a correctly signed manifest and spoils the signature in one way per row. All
    // four must end with the same message, whatever the build number.
    void signatureAvantComparaison()
    {
        QFETCH(qint64, build);
        QFETCH(QString, signature);
        BancMiseAJour banc;
        ManifesteMiseAJour m = manifesteSigne(banc.cle, build, banc.url("/f/setup.exe"), "abc");
        // "autre" signs with a fresh key pair while the service still holds the public key of
        // banc.cle. "modifie" raises build from 12 to 13 and keeps the old signature, which no
        // longer matches. Other non-empty texts, such as %%%, are put in place as they are.
        if (signature.isEmpty())
            m.signature.reset();
        else if (signature == QLatin1String("autre"))
            CleEssai().signer(m);
        else if (signature == QLatin1String("modifie"))
            m.build = 13;
        else
            m.signature = signature;
        banc.publier(m);
        auto t = suivre(chercherManifeste(banc.service()));
        QTRY_VERIFY(t->finie);
        QCOMPARE(t->messageErreur(),
                 QStringLiteral("Mise à jour refusée : elle n’est pas signée par l’éditeur de Tavelin."));
    }

    void pannesDuManifeste_data()
    {
        QTest::addColumn<Panne>("panne");
        QTest::addColumn<QString>("message");
        const QString illisible = QStringLiteral("Fichier de version illisible.");
        QTest::addRow("404") << Panne::statut404 << QStringLiteral("Aucune version publiée pour le moment.");
        QTest::addRow("500") << Panne::statut500 << QStringLiteral("Site des mises à jour : erreur 500.");
        QTest::addRow("connexion refusée")
            << Panne::refus
            << QStringLiteral("Pas de connexion à internet : la recherche des mises à jour reprendra plus tard.");
        // Silence before the headers and silence in the middle of the body must read the same to
        // the user, although the second has already received a 200 status.
        QTest::addRow("réponse muette") << Panne::silence << QStringLiteral("Le site des mises à jour ne répond pas.");
        QTest::addRow("corps muet") << Panne::corpsMuet << QStringLiteral("Le site des mises à jour ne répond pas.");
        QTest::addRow("TLS refusé") << Panne::tls
                                    << QStringLiteral("Connexion sécurisée au site des mises à jour impossible.");
        QTest::addRow("pas du JSON") << Panne::pasDuJson << illisible;
        QTest::addRow("tableau JSON") << Panne::tableau << illisible;
        QTest::addRow("UTF-8 invalide") << Panne::utf8 << illisible;
        QTest::addRow("clé obligatoire manquante") << Panne::cleManquante << illisible;
    }

    // Sets up one failure, runs the lookup and compares the message. The work is in two stages:
    // servers that supply the base address come before the bench, replies on the bench's server
    // after it.
    void pannesDuManifeste()
    {
        QFETCH(Panne, panne);
        QFETCH(QString, message);
        // These three live at function level, not inside the branches, because they must keep
        // answering while the lookup runs. Being declared before the bench, they are also
        // destroyed after it.
        CertificatTest certificat;
        ServeurFactice serveurTls;
        ServeurBrut brut;
        // Left empty, it makes the bench use the address of its own server.
        QString base;
        if (panne == Panne::refus)
            base = QStringLiteral("http://127.0.0.1:%1").arg(portFerme());
        if (panne == Panne::tls) {
            // No authority known to the system has signed this certificate, so the handshake must
            // fail. The reply registered below would give another message if the connection were
            // accepted.
            certificat = genererCertificatAutoSigne();
            QVERIFY2(certificat.estValide(), qPrintable(certificat.erreur));
            QVERIFY(serveurTls.demarrerTls(certificat.certificat, certificat.cle));
            serveurTls.repondre("GET", BancMiseAJour::cheminManifeste(), Reponse::json(Json::object()));
            base = serveurTls.adresse();
        }
        if (panne == Panne::corpsMuet) {
            // Announces 400 bytes and sends 10, the text {"version". With couper at false the
            // connection stays open, so the client has its headers and waits for a body that does
            // not come.
            brut.reponse =
                "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 400\r\n\r\n{\"version\"";
            brut.couper = false;
            QVERIFY(brut.demarrer());
            base = brut.adresse();
        }
        BancMiseAJour banc(base);
        // refus, tls and corpsMuet fall into the default branch: their behaviour is already fixed
        // by the base address.
        switch (panne) {
        case Panne::statut404:
            banc.publier(Reponse::erreur(404, "absent"));
            break;
        case Panne::statut500:
            banc.publier(Reponse::erreur(500, "panne"));
            break;
        case Panne::silence:
            banc.publier(Reponse::jamais());
            break;
        case Panne::pasDuJson:
            banc.publier(Reponse::texte("<html>Bienvenue</html>", "text/html"));
            break;
        case Panne::tableau:
            banc.publier(Reponse::json(Json::array({1, 2})));
            break;
        case Panne::utf8:
            // The JSON around them is well formed; the bytes FF and FE, which cannot occur in
            // UTF-8, are the sole reason for refusal.
            banc.publier(Reponse::octets("{\"version\": \"\xff\xfe\"}", "application/json"));
            break;
        case Panne::cleManquante:
            // Valid JSON holding version and build, without url, sha256 or a signature. The
            // expected text is the one for an unreadable file, so missing keys are reported ahead
            // of the missing signature.
            banc.publier(Reponse::json(Json{{"version", "0.9.2"}, {"build", 12}}));
            break;
        default:
            break;
        }

        auto t = suivre(chercherManifeste(banc.service()));
        if (panne == Panne::silence || panne == Panne::corpsMuet) {
            // Connecté : seule la minuterie de réponse court encore ; rien n'échoue avant 20 s.
            QTRY_COMPARE(banc.horloge->minuteriesActives(), 1);
            QTest::qWait(50); // l'en-tête du corps muet est arrivé et a relancé l'attente
            // Stops one millisecond short of the limit. The further 1 ms below reaches 20 s, which
            // pins the delay exactly: 19,999 ms must still wait, 20,000 ms must fail.
            banc.horloge->avancer(19'999ms);
            QTest::qWait(20);
            // The short real wait above gives an early expiry time to pass through the event loop;
            // without it, a limit that is too short could go unseen here.
            QVERIFY(!t->finie);
            banc.horloge->avancer(1ms);
        }
        QTRY_VERIFY(t->finie);
        QCOMPARE(t->messageErreur(), message);
    }

    // Le site déplace ses fichiers : jusqu'à cinq redirections sont suivies, pour le manifeste
    // comme pour l'installateur ; jamais de https vers http.
    void redirections_data()
    {
        QTest::addColumn<bool>("manifeste");
        QTest::addColumn<int>("sauts");
        QTest::addColumn<bool>("versHttp"); // le dernier saut quitte https pour http
        QTest::addColumn<QString>("message");
        QTest::addRow("manifeste, 301") << true << 1 << false << QStringLiteral("<aucune>");
        QTest::addRow("manifeste, cinq sauts") << true << 5 << false << QStringLiteral("<aucune>");
        // Five redirections are followed and the sixth is not, so its own status, 302, becomes the
        // error.
        QTest::addRow("manifeste, six sauts")
            << true << 6 << false << QStringLiteral("Site des mises à jour : erreur 302.");
        // The refused hop is also the first one, which the manifest chain serves as 301; hence 301
        // here and 302 in the matching installer row.
        QTest::addRow("manifeste, https vers http")
            << true << 1 << true << QStringLiteral("Site des mises à jour : erreur 301.");
        QTest::addRow("installateur, 302") << false << 1 << false << QStringLiteral("<aucune>");
        QTest::addRow("installateur, cinq sauts") << false << 5 << false << QStringLiteral("<aucune>");
        QTest::addRow("installateur, six sauts")
            << false << 6 << false << QStringLiteral("Téléchargement impossible (erreur 302).");
        QTest::addRow("installateur, https vers http")
            << false << 1 << true << QStringLiteral("Téléchargement impossible (erreur 302).");
    }

    // Builds a chain of redirections on a TLS server, ending on that server or, with versHttp, on
    // the bench's plain HTTP one. The same chain serves the manifest and the installer, depending
    // on the row.
    void redirections()
    {
        QFETCH(bool, manifeste);
        QFETCH(int, sauts);
        QFETCH(bool, versHttp);
        QFETCH(QString, message);
        // Un site https que le système reconnaît : son autorité est ajoutée le temps de l'essai.
        const ChaineTest chaine = genererAutoriteEtFeuille();
        QVERIFY2(chaine.estValide(), qPrintable(chaine.autorite.erreur + chaine.feuille.erreur));
        // The default TLS configuration is shared by the whole process, so it is saved here and
        // put back for the tests that follow.
        const QSslConfiguration avant = QSslConfiguration::defaultConfiguration();
        QSslConfiguration confiance = avant;
        confiance.addCaCertificate(chaine.autorite.certificat);
        QSslConfiguration::setDefaultConfiguration(confiance);
        // QVERIFY and QCOMPARE leave the function on failure, so restoring is tied to the scope.
        // Declared before the site and the bench, the guard runs once both are destroyed.
        const auto retablir = qScopeGuard([&] { QSslConfiguration::setDefaultConfiguration(avant); });
        ServeurFactice site;
        QVERIFY(site.demarrerTls(chaine.feuille.certificat, chaine.feuille.cle));

        BancMiseAJour banc(site.adresse());
        const QByteArray installateur = octetsInstallateur();
        const ManifesteMiseAJour signe =
            manifesteSigne(banc.cle, 12, site.adresse() + QStringLiteral("/dl/0"), installateur);
        const QString depart = manifeste ? BancMiseAJour::cheminManifeste() : QStringLiteral("/dl/0");
        const Reponse finale = manifeste ? Reponse::json(ecrireManifeste(signe)) : Reponse::octets(installateur);
        QString chemin = depart;
        // Each turn makes the current path redirect to /saut/i, then moves on to it. With the
        // installer and sauts = 2: /dl/0 leads to /saut/1, which leads to /saut/2. After the loop,
        // chemin is the end of the chain, where the final reply goes.
        for (int i = 1; i <= sauts; ++i) {
            const QString suivant = QStringLiteral("/saut/%1").arg(i);
            // Only the last hop can leave https; the earlier ones stay on the site, so the refusal
            // is tied to that precise step.
            const QString cible = (versHttp && i == sauts ? banc.url(suivant) : site.adresse() + suivant);
            site.repondre("GET", chemin,
                          Reponse::vide(i == 1 && manifeste ? 301 : 302).avecEntete("Location", cible.toUtf8()));
            chemin = suivant;
        }
        site.repondre("GET", chemin, finale);
        // The plain server could also deliver the content. If the client did follow the hop, it
        // would succeed and the checks below would show it, rather than a 404 hiding the mistake.
        banc.serveur.repondre("GET", chemin, finale);

        QString erreur;
        if (manifeste) {
            auto t = suivre(chercherManifeste(banc.service()));
            QTRY_VERIFY(t->finie);
            erreur = t->messageErreur();
            if (erreur == QLatin1String("<aucune>"))
                QCOMPARE(t->valeur->value().build, 12);
        } else {
            // The progress callback is left empty, and the successful rows show that a download
            // accepts this.
            auto t = suivre(telechargerMiseAJour(banc.service(), signe, {}));
            QTRY_VERIFY(t->finie);
            erreur = t->messageErreur();
            if (erreur == QLatin1String("<aucune>"))
                QCOMPARE(lire(*t->valeur), installateur);
        }
        QCOMPARE(erreur, message);
        QCOMPARE(banc.serveur.requetes("GET", chemin).size(), 0); // rien n'est allé en clair
        // With six hops, the last address must not even be requested: the limit acts before the
        // request is sent.
        if (sauts > 5)
            QCOMPARE(site.requetes("GET", chemin).size(), 0);
    }

    // Une connexion qui ne s'établit pas (ici une poignée de main TLS sans réponse) est
    // abandonnée au bout du délai de connexion : 15 s pour le manifeste, 20 s pour le fichier.
    void connexionQuiNAboutitPas_data()
    {
        QTest::addColumn<bool>("manifeste");
        QTest::addColumn<int>("delaiMs");
        QTest::addColumn<QString>("message");
        // While the connection is not established, running out of time gives the same text as a
        // refused connection. "ne répond pas" is kept for a site that was reached and then fell
        // silent.
        QTest::addRow("manifeste")
            << true << 15'000
            << QStringLiteral("Pas de connexion à internet : la recherche des mises à jour reprendra plus tard.");
        QTest::addRow("installateur") << false << 20'000
                                      << QStringLiteral("Connexion perdue pendant le téléchargement : réessayez.");
    }

    // The raw server accepts TCP connections and has an empty reponse, so the client's https
    // handshake waits without an answer or a disconnection. The connection delay is then the one
    // thing that can end the task.
    void connexionQuiNAboutitPas()
    {
        QFETCH(bool, manifeste);
        QFETCH(int, delaiMs);
        QFETCH(QString, message);
        ServeurBrut muet;
        muet.couper = false;
        QVERIFY(muet.demarrer());
        const QString adresse = QStringLiteral("https://127.0.0.1:%1").arg(muet.serverPort());
        BancMiseAJour banc(adresse);
        // Both branches wrap their call in a task returning bool, so that one variable can follow
        // either. The value itself means nothing; an exception passes through co_await and is kept
        // as usual.
        std::shared_ptr<TacheSuivie<bool>> t;
        if (manifeste) {
            // The service is passed as a parameter, not captured. A coroutine copies its
            // parameters into its own frame, whereas captures belong to the temporary lambda,
            // which is gone before the task ends.
            t = suivre([](ServiceMiseAJourPtr s) -> QCoro::Task<bool> {
                co_await chercherManifeste(s);
                co_return true;
            }(banc.service()));
        } else {
            const ManifesteMiseAJour m = manifesteSigne(banc.cle, 12, adresse + QStringLiteral("/setup.exe"), "abc");
            t = suivre([](ServiceMiseAJourPtr s, ManifesteMiseAJour signe) -> QCoro::Task<bool> {
                co_await telechargerMiseAJour(s, signe, {});
                co_return true;
            }(banc.service(), m));
        }
        // Real time for the task to start connecting and arm its timer; the manual clock must not
        // move before that.
        QTest::qWait(100);
        banc.horloge->avancer(std::chrono::milliseconds(delaiMs - 1));
        QTest::qWait(20);
        QVERIFY(!t->finie);
        banc.horloge->avancer(1ms);
        QTRY_VERIFY(t->finie);
        QCOMPARE(t->messageErreur(), message);
    }

    // Follows a complete download: name taken from the URL, old file replaced, exact content, and
    // progress that ends on the full size.
    void telechargementVerifie()
    {
        BancMiseAJour banc;
        const QByteArray installateur = octetsInstallateur();
        const ManifesteMiseAJour m =
            banc.publierAvecInstallateur(12, installateur, false, QStringLiteral("Tavelin-0.9.2-setup.exe"));
        // Un ancien fichier du même nom est remplacé.
        QDir().mkpath(banc.dossier());
        QFile ancien(banc.dossier() + QStringLiteral("/Tavelin-0.9.2-setup.exe"));
        QVERIFY(ancien.open(QIODevice::WriteOnly));
        // The old file is 500 KiB and the new one 300 KiB. Writing over it without truncating
        // would leave 200 KiB of 'a' at the end, and the content comparison would fail.
        ancien.write(QByteArray(500 * 1024, 'a'));
        ancien.close();

        Progression progression;
        auto t = suivre(telechargerMiseAJour(banc.service(), m, progression.rappel()));
        QTRY_VERIFY(t->finie);
        QCOMPARE(t->messageErreur(), QStringLiteral("<aucune>"));
        QCOMPARE(*t->valeur, banc.dossier() + QStringLiteral("/Tavelin-0.9.2-setup.exe"));
        QCOMPARE(lire(*t->valeur), installateur);
        QVERIFY(!progression.appels.isEmpty());
        QCOMPARE(progression.appels.last(), qMakePair(qint64(installateur.size()), qint64(installateur.size())));
        // Reports must grow strictly: a repeated total, even at the very end, fails as much as a
        // step backwards.
        for (int i = 1; i < progression.appels.size(); ++i)
            QVERIFY(progression.appels[i].first > progression.appels[i - 1].first);
    }

    void fichierNonConforme_data()
    {
        QTest::addColumn<int>("ecart"); // octets ajoutés (+1), retirés (-1) ou 0 pour un octet changé
        QTest::addRow("un octet de moins") << -1;
        QTest::addRow("un octet de plus") << 1;
        QTest::addRow("un octet changé") << 0;
    }

    // The manifest is signed for the right bytes, then the reply at the same address is replaced
    // by altered ones. Whatever the alteration, the file must be gone and the installer not
    // launched.
    void fichierNonConforme()
    {
        QFETCH(int, ecart);
        BancMiseAJour banc;
        const QByteArray attendu = octetsInstallateur();
        ManifesteMiseAJour m = banc.publierAvecInstallateur(12, attendu);
        QByteArray servi = attendu;
        // The changed byte keeps the size identical, so the hash alone can reveal it. Flipping one
        // bit with XOR guarantees that the byte really differs.
        if (ecart < 0)
            servi.chop(1);
        else if (ecart > 0)
            servi.append('\0');
        else
            servi[servi.size() / 2] = char(servi[servi.size() / 2] ^ 0x01);
        banc.serveur.repondre("GET", "/fichiers/Tavelin-setup.exe", Reponse::octets(servi));

        auto t = suivre(telechargerMiseAJour(banc.service(), m, {}));
        QTRY_VERIFY(t->finie);
        QCOMPARE(t->messageErreur(),
                 QStringLiteral("Fichier téléchargé incomplet ou modifié : il a été effacé sans être ouvert."));
        QVERIFY(!QFile::exists(banc.dossier() + QStringLiteral("/Tavelin-setup.exe")));
        QVERIFY(banc.services.lanceur->lances.isEmpty());
    }

    // Sans Content-Length, le total annoncé vaut -1 et le fichier arrive quand même.
    void sansLongueurAnnoncee()
    {
        const QByteArray installateur = octetsInstallateur(100 * 1024);
        ServeurBrut brut;
        // Without a Content-Length, closing the connection marks the end of the body. couper must
        // therefore keep its default of true, or the client would go on waiting.
        brut.reponse =
            "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nConnection: close\r\n\r\n" + installateur;
        QVERIFY(brut.demarrer());
        BancMiseAJour banc;
        // The manifest goes straight to the download and is not published: the file is fetched
        // from the URL it carries, here the raw server and not the bench's.
        const ManifesteMiseAJour m =
            manifesteSigne(banc.cle, 12, brut.adresse() + QStringLiteral("/f/setup.exe"), installateur);
        Progression progression;
        auto t = suivre(telechargerMiseAJour(banc.service(), m, progression.rappel()));
        QTRY_VERIFY(t->finie);
        QCOMPARE(t->messageErreur(), QStringLiteral("<aucune>"));
        QCOMPARE(lire(*t->valeur), installateur);
        QVERIFY(!progression.appels.isEmpty());
        for (const auto &[recus, total] : progression.appels)
            QCOMPARE(total, qint64(-1));
        QCOMPARE(progression.appels.last().first, qint64(installateur.size()));
    }

    void nomDuFichier_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("nom");
        QTest::addRow("dernier segment") << "https://maj.exemple.invalid/dl/Tavelin-setup.exe"
                                         << "Tavelin-setup.exe";
        // With no usable last segment, the name is made from the version: 0.9.2 gives
        // Tavelin-0.9.2.
        QTest::addRow("finit par /") << "https://maj.exemple.invalid/dl/"
                                     << "Tavelin-0.9.2";
        QTest::addRow("sans chemin") << "https://maj.exemple.invalid"
                                     << "Tavelin-0.9.2";
        // Aucun séparateur ne survit : le fichier reste dans le dossier des mises à jour.
        QTest::addRow("séparateurs encodés") << "https://maj.exemple.invalid/dl/..%2F..%5Cx.exe"
                                             << ".._x.exe";
        // A name made of two dots would designate the parent folder, so the default name is used.
        QTest::addRow("point point") << "https://maj.exemple.invalid/dl/.."
                                     << "Tavelin-0.9.2";
    }

    void nomDuFichier()
    {
        QFETCH(QString, url);
        QFETCH(QString, nom);
        // The name depends on version and url alone, so the manifest needs neither a signature nor
        // a hash here.
        ManifesteMiseAJour m;
        m.version = QStringLiteral("0.9.2");
        m.url = url;
        QCOMPARE(nomFichierInstallateur(m), nom);
    }

    void pannesDuTelechargement_data()
    {
        QTest::addColumn<QString>("cas");
        QTest::addColumn<QString>("message");
        const QString perdue = QStringLiteral("Connexion perdue pendant le téléchargement : réessayez.");
        QTest::addRow("404") << "404" << QStringLiteral("Téléchargement impossible (erreur 404).");
        QTest::addRow("connexion refusée") << "refus" << perdue;
        QTest::addRow("coupure au milieu") << "coupure" << perdue;
        QTest::addRow("silence au milieu")
            << "silence" << QStringLiteral("Le téléchargement s’est arrêté : réessayez.");
    }

    // The raw server promises 65,536 bytes and sends 32,768. couper then separates "coupure",
    // where the connection closes, from "silence", where it stays open. The "404" and "refus"
    // cases replace the URL and do not contact this server.
    void pannesDuTelechargement()
    {
        QFETCH(QString, cas);
        QFETCH(QString, message);
        const QByteArray installateur = octetsInstallateur(64 * 1024);
        ServeurBrut brut;
        brut.reponse = "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(installateur.size()) + "\r\n\r\n" +
                       installateur.left(installateur.size() / 2);
        brut.couper = cas == QLatin1String("coupure");
        QVERIFY(brut.demarrer());
        BancMiseAJour banc;
        QString url = brut.adresse() + QStringLiteral("/f/setup.exe");
        if (cas == QLatin1String("404")) {
            banc.serveur.repondre("GET", "/f/setup.exe", Reponse::erreur(404, "absent"));
            url = banc.url("/f/setup.exe");
        } else if (cas == QLatin1String("refus")) {
            url = QStringLiteral("http://127.0.0.1:%1/f/setup.exe").arg(portFerme());
        }
        const ManifesteMiseAJour m = manifesteSigne(banc.cle, 12, url, installateur);
        Progression progression;
        auto t = suivre(telechargerMiseAJour(banc.service(), m, progression.rappel()));
        if (cas == QLatin1String("silence")) {
            // La moitié est arrivée, puis plus rien : au bout d'une minute sans octet, on abandonne.
            QTRY_COMPARE(progression.appels.isEmpty() ? 0 : progression.appels.last().first,
                         qint64(installateur.size() / 2));
            // Received bytes restart the silence delay, so the half must have been reported before
            // the clock moves. Then 59,999 ms must still wait and 60,000 ms must give up.
            banc.horloge->avancer(59'999ms);
            QTest::qWait(20);
            QVERIFY(!t->finie);
            banc.horloge->avancer(1ms);
        }
        QTRY_VERIFY(t->finie);
        QCOMPARE(t->messageErreur(), message);
    }

    // Le délai est un délai de silence, pas une limite de durée : un téléchargement lent
    // mais régulier va au bout.
    void telechargementLentMaisRegulier()
    {
        const QByteArray installateur = octetsInstallateur(90 * 1024);
        const int tiers = installateur.size() / 3;
        ServeurBrut brut;
        brut.reponse = "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(installateur.size()) + "\r\n\r\n" +
                       installateur.left(tiers);
        brut.couper = false;
        QVERIFY(brut.demarrer());
        BancMiseAJour banc;
        const ManifesteMiseAJour m =
            manifesteSigne(banc.cle, 12, brut.adresse() + QStringLiteral("/setup.exe"), installateur);
        Progression progression;
        auto t = suivre(telechargerMiseAJour(banc.service(), m, progression.rappel()));
        // Counts the bytes reported so far, 0 before the first report. The test waits on it before
        // each clock step, to be sure that the previous third has restarted the delay.
        auto recus = [&] { return progression.appels.isEmpty() ? qint64(0) : progression.appels.last().first; };
        QTRY_COMPARE(recus(), qint64(tiers));
        banc.horloge->avancer(50s);
        brut.envoyerEncore(installateur.mid(tiers, tiers));
        QTRY_COMPARE(recus(), qint64(2 * tiers));
        // The two steps add up to 100 s, beyond the one-minute limit, but neither gap reaches 60 s
        // since the second third arrived in between. A delay counted from the start would have
        // expired here.
        banc.horloge->avancer(50s);
        QTest::qWait(20);
        QVERIFY(!t->finie);
        brut.envoyerEncore(installateur.mid(2 * tiers));
        QTRY_VERIFY(t->finie);
        QCOMPARE(t->messageErreur(), QStringLiteral("<aucune>"));
        QCOMPARE(lire(*t->valeur), installateur);
    }

    // Un corps qui ne finit pas n'écrit rien au-delà de la taille signée, et il est interrompu.
    void corpsSansFinCoupeALaTailleSignee()
    {
        const QByteArray installateur = octetsInstallateur(64 * 1024);
        ServeurBrut brut;
        // The first 65,536 bytes are exactly the signed installer. Keeping those and ignoring the
        // rest would give a matching hash, yet the download must be refused because the body goes
        // on.
        brut.reponse = "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n\r\n" + installateur;
        brut.couper = false;
        QVERIFY(brut.demarrer());
        BancMiseAJour banc;
        const ManifesteMiseAJour m =
            manifesteSigne(banc.cle, 12, brut.adresse() + QStringLiteral("/setup.exe"), installateur);
        Progression progression;
        auto t = suivre(telechargerMiseAJour(banc.service(), m, progression.rappel()));
        // envoyerEncore() does nothing without a connection, and the extra bytes have to follow
        // the headers; hence the wait until the request has been answered.
        QTRY_VERIFY(brut.requetes == 1);
        // Le serveur continue sans jamais finir.
        for (int i = 0; i < 16 && !t->finie; ++i) {
            // At most 16 blocks of 64 KiB, 1 MiB in all, and the loop stops as soon as the client
            // gives up, so the test ends even if the body is never interrupted.
            brut.envoyerEncore(QByteArray(64 * 1024, 'x'));
            QTest::qWait(10);
        }
        QTRY_VERIFY(t->finie);
        QCOMPARE(t->messageErreur(),
                 QStringLiteral("Fichier téléchargé incomplet ou modifié : il a été effacé sans être ouvert."));
        // Reported progress must not exceed the signed size, even though the server sent more.
        for (const auto &[recus, total] : progression.appels)
            QVERIFY(recus <= m.size);
        QVERIFY(!QFile::exists(banc.dossier() + QStringLiteral("/setup.exe")));
        QVERIFY(banc.services.lanceur->lances.isEmpty());
    }

    // Hors de Windows, le dossier temporaire est partagé entre les comptes : les mises à jour
    // vont dans le dossier des données de l'utilisateur.
    void dossierPropreALUtilisateur()
    {
        BancMiseAJour banc;
        const InfosSysteme &infos = *banc.services.infos;
        // The platform is a parameter, so both rules are checked on whichever system runs the
        // tests.
        QCOMPARE(dossierMisesAJourPour(false, infos),
                 infos.dossierDonneesApplication() + QStringLiteral("/mises-a-jour"));
        QCOMPARE(dossierMisesAJourPour(true, infos),
                 infos.dossierTemporaire() + QStringLiteral("/Tavelin-mises-a-jour"));
#ifndef Q_OS_WIN
        QVERIFY(!banc.service()->dossierMisesAJour().startsWith(infos.dossierTemporaire() +
                                                                QStringLiteral("/Tavelin-mises-a-jour")));
#endif
    }

    void lancementDeLInstallateur()
    {
        BancMiseAJour banc;
        const QString fichier = banc.dossier() + QStringLiteral("/Tavelin-setup.exe");
        // Other tests look for files, or for their absence, under banc.dossier(). If the service
        // used another folder, the checks that a rejected file was erased would pass without
        // proving anything.
        QCOMPARE(banc.service()->dossierMisesAJour(), banc.dossier());
        // suivre() stores the result in an optional, which cannot hold void, so the call is
        // wrapped in a task returning true. The service and the path are parameters so that the
        // coroutine keeps its own copies.
        auto t = suivre([](ServiceMiseAJourPtr s, QString f) -> QCoro::Task<bool> {
            co_await s->lancerInstallateur(f);
            co_return true;
        }(banc.service(), fichier));
        QTRY_VERIFY(t->finie);
        QCOMPARE(t->messageErreur(), QStringLiteral("<aucune>"));
        QCOMPARE(banc.services.lanceur->lances.size(), 1);
        // The file was not created: the fake launcher records the call, and the path must reach it
        // with the separators of the system, backslashes on Windows.
        QCOMPARE(banc.services.lanceur->lances[0].first, QDir::toNativeSeparators(fichier));
        // The list is compared as a whole, so a missing, added or reordered switch fails.
        QCOMPARE(banc.services.lanceur->lances[0].second,
                 QStringList({"/VERYSILENT", "/SUPPRESSMSGBOXES", "/NORESTART", "/SP-"}));
    }

    void quitterTermineAvecZero()
    {
        BancMiseAJour banc;
        // Reading the provider yields a function, called at once by the last parentheses. The fake
        // system services record the exit code, which leaves the test process running.
        banc.conteneur->lire(quitterApplicationProvider)();
        QCOMPARE(banc.services.infos->codesSortie, QList<int>({0}));
    }
};

QTEST_GUILESS_MAIN(TestServiceMiseAJour)
#include "tst_mise_a_jour_service.moc"
