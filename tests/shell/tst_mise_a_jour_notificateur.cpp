/*
 * Drives the update notifier against a test server and a clock moved by hand, then checks the
 * state it publishes. A test publishes a manifest, starts a search by timer or by request, and
 * waits until the state leaves the searching status. Installation tests go on to download the file
 * and look at what the launcher and the exit recorder received. The notifier's delays elapse only
 * when the clock is advanced, while network replies take real time, so the tests mix clock jumps
 * with polling.
 */
#include "shell/mise_a_jour_notificateur.h"

#include "tst_mise_a_jour_outils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

using namespace std::chrono_literals;

namespace {

// État de départ d'une ligne de la table, obtenu par les actions ordinaires.
enum class Avant { initial, disponible12, disponible12Ignore };
// Ce que publie le site lors de la recherche observée.
enum class Publie { memeBuild, build12, build13, panne500 };

// Adds to the shared bench the access to the notifier and the ways to run one complete search.
// Both accessors go through conteneur, so neither may be called once a test has reset it.
struct Banc : BancMiseAJour {
    NotificateurMiseAJour &notif() { return conteneur->notificateur(miseAJourProvider); }
    EtatMiseAJour etat() { return conteneur->lire(miseAJourProvider); }

    // Build 11 plays the part of the installed one: the state table expects it to count as up to
    // date, while 12 and 13 count as newer. Publishing again replaces the previous answer.
    void publierSelon(Publie p)
    {
        switch (p) {
        case Publie::memeBuild:
            publier(manifesteSigne(cle, 11, url("/f/setup.exe"), "abc"));
            break;
        case Publie::build12:
            publier(manifesteSigne(cle, 12, url("/f/setup.exe"), "abc"));
            break;
        case Publie::build13:
            publier(manifesteSigne(cle, 13, url("/f/setup.exe"), "abc"));
            break;
        case Publie::panne500:
            publier(Reponse::erreur(500, "panne"));
            break;
        }
    }

    // Recherche automatique : la minuterie de 20 s.
    bool rechercheAutomatique()
    {
        notif(); // créé maintenant : sa première recherche part dans 20 s
        // Read before the clock moves, because the search starts during the advance and a later
        // reading could already include its request.
        const int avant = serveur.nombreRequetes();
        horloge->avancer(NotificateurMiseAJour::premiereRecherche);
        return attendreFin(avant);
    }

    // Leaves the clock alone, so the automatic search due at 20 s is still pending afterwards. The
    // state table relies on this when a manual search prepares the starting state of an automatic
    // one.
    bool rechercheManuelle()
    {
        const int avant = serveur.nombreRequetes();
        lancer(notif().verifierMiseAJour(true));
        return attendreFin(avant);
    }

    // Waits first for a new request, then for the end of the searching status. Without the first
    // step, a search that never started would pass for a finished one. Returns false if no request
    // comes or if the search is still running after 5 s of real time.
    bool attendreFin(int requetesAvant)
    {
        if (!serveur.attendreRequetes(requetesAvant + 1))
            return false;
        QElapsedTimer chrono;
        chrono.start();
        while (etat().statut == StatutMaj::recherche && chrono.elapsed() < 5000)
            QTest::qWait(5);
        return etat().statut != StatutMaj::recherche;
    }
};

} // namespace

// These specialise a Qt template and so must stay at global scope, outside the unnamed namespace.
// They allow the enums to be used as test data columns.
Q_DECLARE_METATYPE(Avant)
Q_DECLARE_METATYPE(Publie)
Q_DECLARE_METATYPE(StatutMaj)

class TestNotificateurMiseAJour : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void recherchesAutomatiques()
    {
        Banc banc;
        banc.publierSelon(Publie::memeBuild);
        QCOMPARE(banc.etat(), EtatMiseAJour{});
        // Reading the state just above created the notifier, which armed two timers: the first
        // search and the periodic one.
        QCOMPARE(banc.horloge->minuteriesActives(), 2);
        // One millisecond short of the 20 s delay. The real wait that follows gives a premature
        // request time to reach the server and be counted.
        banc.horloge->avancer(19'999ms);
        QTest::qWait(20);
        QCOMPARE(banc.serveur.nombreRequetes(), 0);
        banc.horloge->avancer(1ms);
        QCOMPARE(banc.etat().statut, StatutMaj::recherche);
        QVERIFY(banc.serveur.attendreRequetes(1));
        QTRY_COMPARE(banc.etat().statut, StatutMaj::aJour);

        // La minuterie périodique part en même temps que la première : 6 h après la création.
        banc.horloge->avancer(6h - 20s - 1ms);
        // The clock now stands at 20 s + (6 h - 20 s - 1 ms) = 6 h - 1 ms since creation. Had the
        // period been counted from the first search, the next millisecond would not trigger
        // anything.
        QTest::qWait(20);
        QCOMPARE(banc.serveur.nombreRequetes(), 1);
        banc.horloge->avancer(1ms);
        QVERIFY(banc.serveur.attendreRequetes(2));
        QTRY_COMPARE(banc.etat().statut, StatutMaj::aJour);
        banc.horloge->avancer(6h);
        QVERIFY(banc.serveur.attendreRequetes(3));
        QTRY_COMPARE(banc.etat().statut, StatutMaj::aJour);

        // La minuterie périodique s'arrête avec le notificateur.
        QCOMPARE(banc.horloge->minuteriesActives(), 1);
        // Destroys the container and the notifier with it. The clock stays reachable through the
        // bench, so the remaining timer can still be counted.
        banc.conteneur.reset();
        QCOMPARE(banc.horloge->minuteriesActives(), 0);
    }

    void tableDesEtats_data()
    {
        QTest::addColumn<Avant>("avant");
        QTest::addColumn<bool>("manuelle");
        QTest::addColumn<Publie>("publie");
        QTest::addColumn<StatutMaj>("statut");
        QTest::addColumn<qint64>("build"); // du manifeste gardé ; 0 : aucun
        QTest::addColumn<bool>("ignoree");
        QTest::addColumn<QString>("message"); // vide : aucun
        const QString e500 = QStringLiteral("Site des mises à jour : erreur 500.");
        QTest::addRow("rien de neuf") << Avant::initial << false << Publie::memeBuild << StatutMaj::aJour << qint64(0)
                                      << false << "";
        QTest::addRow("nouveau build") << Avant::initial << false << Publie::build12 << StatutMaj::disponible
                                       << qint64(12) << false << "";
        // Failures depend on who asked. An automatic search fails silently and returns to what was
        // known, inactif or disponible; a manual one shows the error. In both cases a manifest
        // already known is kept.
        QTest::addRow("auto en panne, rien connu")
            << Avant::initial << false << Publie::panne500 << StatutMaj::inactif << qint64(0) << false << "";
        QTest::addRow("manuelle en panne, rien connu")
            << Avant::initial << true << Publie::panne500 << StatutMaj::erreur << qint64(0) << false << e500;
        QTest::addRow("auto en panne, build connu")
            << Avant::disponible12 << false << Publie::panne500 << StatutMaj::disponible << qint64(12) << false << "";
        QTest::addRow("auto en panne, build écarté") << Avant::disponible12Ignore << false << Publie::panne500
                                                     << StatutMaj::disponible << qint64(12) << true << "";
        QTest::addRow("manuelle en panne, build connu")
            << Avant::disponible12 << true << Publie::panne500 << StatutMaj::erreur << qint64(12) << false << e500;
        // A dismissed build stays dismissed when an automatic search finds it again. A manual
        // search, or a newer build, clears the flag, as the next two rows expect.
        QTest::addRow("écarté, même build en auto") << Avant::disponible12Ignore << false << Publie::build12
                                                    << StatutMaj::disponible << qint64(12) << true << "";
        QTest::addRow("écarté, même build en manuelle") << Avant::disponible12Ignore << true << Publie::build12
                                                        << StatutMaj::disponible << qint64(12) << false << "";
        QTest::addRow("écarté, build plus récent en auto") << Avant::disponible12Ignore << false << Publie::build13
                                                           << StatutMaj::disponible << qint64(13) << false << "";
        // Once the site offers nothing newer, the manifest kept earlier is dropped, hence the
        // expected build 0.
        QTest::addRow("build connu, puis plus rien")
            << Avant::disponible12 << false << Publie::memeBuild << StatutMaj::aJour << qint64(0) << false << "";
    }

    void tableDesEtats()
    {
        QFETCH(Avant, avant);
        QFETCH(bool, manuelle);
        QFETCH(Publie, publie);
        QFETCH(StatutMaj, statut);
        QFETCH(qint64, build);
        QFETCH(bool, ignoree);
        QFETCH(QString, message);
        Banc banc;
        // Reaches the starting state through a real manual search for build 12, checked before
        // going on, so a failure in the preparation is not mistaken for one in the observed
        // search.
        if (avant != Avant::initial) {
            banc.publierSelon(Publie::build12);
            QVERIFY(banc.rechercheManuelle());
            QCOMPARE(banc.etat().statut, StatutMaj::disponible);
            if (avant == Avant::disponible12Ignore)
                banc.notif().ignorerMiseAJour();
        }
        banc.publierSelon(publie);
        QVERIFY(manuelle ? banc.rechercheManuelle() : banc.rechercheAutomatique());
        const EtatMiseAJour e = banc.etat();
        QCOMPARE(e.statut, statut);
        QCOMPARE(e.manifeste ? e.manifeste->build : 0, build);
        QCOMPARE(e.ignoree, ignoree);
        QCOMPARE(e.message.value_or(QString()), message);
        QCOMPARE(e.progression, 0.0);
    }

    // Pendant une recherche, automatique ou non, ni recherche ni installation ne part.
    void rienPendantUneRecherche()
    {
        Banc banc;
        banc.publierSelon(Publie::build12);
        QVERIFY(banc.rechercheManuelle());
        // The 300 ms delay holds the second search open long enough for the calls below to arrive
        // while it is running.
        banc.publier(Reponse::json(ecrireManifeste(manifesteSigne(banc.cle, 13, banc.url("/f/x"), "abc"))).apres(300));
        // The first search was manual, so the clock is still at its start and this jump triggers
        // the automatic one.
        banc.horloge->avancer(20s);
        QCOMPARE(banc.etat().statut, StatutMaj::recherche);
        QVERIFY(!banc.etat().message);
        lancer(banc.notif().verifierMiseAJour(true));
        // A manifest for build 12 is already known, so only the running search can hold this
        // installation back.
        lancer(banc.notif().installerMiseAJour());
        QTRY_COMPARE(banc.etat().statut, StatutMaj::disponible);
        QCOMPARE(banc.etat().manifeste->build, 13);
        QTest::qWait(50);
        // One request for the manual search and one for the automatic search. The short wait
        // before lets an unwanted third one show up.
        QCOMPARE(banc.serveur.nombreRequetes(), 2);
    }

    void installationPuisSortie()
    {
        Banc banc;
        const QByteArray installateur = octetsInstallateur();
        banc.publierAvecInstallateur(12, installateur);
        QVERIFY(banc.rechercheManuelle());
        // Dismissing an update hides nothing from the installer: the installation still runs, and
        // the flag is expected to be unchanged afterwards.
        banc.notif().ignorerMiseAJour();
        auto fin = suivreFin(banc.notif().installerMiseAJour());
        // Checked without polling: the status changes during the call itself, before the first
        // wait on the network, so a second click already finds the download in progress.
        QCOMPARE(banc.etat().statut, StatutMaj::telechargement);
        QTRY_COMPARE(banc.etat().statut, StatutMaj::installation);
        QCOMPARE(banc.etat().progression, 1.0);
        QVERIFY(banc.etat().ignoree);
        QCOMPARE(banc.services.lanceur->lances.size(), 1);
        const QString fichier = banc.dossier() + QStringLiteral("/Tavelin-setup.exe");
        // The launcher must receive the path with the platform's own separators, which on Windows
        // means backslashes.
        QCOMPARE(banc.services.lanceur->lances[0].first, QDir::toNativeSeparators(fichier));
        // Compared as a whole list, so a missing, extra or reordered switch fails the test.
        QCOMPARE(banc.services.lanceur->lances[0].second,
                 QStringList({"/VERYSILENT", "/SUPPRESSMSGBOXES", "/NORESTART", "/SP-"}));

        // Une seconde d'attente, puis la fin avec le code 0.
        banc.horloge->avancer(999ms);
        QTest::qWait(20);
        // At 999 ms the program must not have quit yet; the last millisecond completes the second
        // and brings exit code 0.
        QVERIFY(banc.services.infos->codesSortie.isEmpty());
        banc.horloge->avancer(1ms);
        QTRY_COMPARE(banc.services.infos->codesSortie, QList<int>({0}));
        QTRY_VERIFY(*fin);
    }

    // Le bouton du pied pendant un téléchargement ne fait rien.
    void rienPendantUnTelechargement()
    {
        Banc banc;
        const QByteArray installateur = octetsInstallateur();
        const ManifesteMiseAJour m = banc.publierAvecInstallateur(12, installateur);
        QVERIFY(banc.rechercheManuelle());
        // Serves the same file with a 300 ms delay, to keep the download open while the other
        // calls are made.
        banc.serveur.repondre("GET", "/fichiers/Tavelin-setup.exe", Reponse::octets(installateur).apres(300));
        lancer(banc.notif().installerMiseAJour());
        // The first request fetched the manifest and the second is the file, so from here the
        // download is really under way.
        QVERIFY(banc.serveur.attendreRequetes(2));
        lancer(banc.notif().verifierMiseAJour(true));
        lancer(banc.notif().installerMiseAJour());
        QCOMPARE(banc.etat().statut, StatutMaj::telechargement);
        QTRY_COMPARE(banc.etat().statut, StatutMaj::installation);
        QCOMPARE(banc.serveur.nombreRequetes(), 2);
    }

    // Un fichier modifié mène à l'erreur ; « Réessayer » recommence du début.
    void fichierModifiePuisReessai()
    {
        Banc banc;
        const QByteArray installateur = octetsInstallateur();
        banc.publierAvecInstallateur(12, installateur);
        QVERIFY(banc.rechercheManuelle());
        QByteArray modifie = installateur;
        // Flips a single bit of one byte. The size stays the same, so a check of the length alone
        // would miss the change and only the hash can reveal it.
        modifie[10] = char(modifie[10] ^ 0x40);
        banc.serveur.repondre("GET", "/fichiers/Tavelin-setup.exe", Reponse::octets(modifie));
        lancer(banc.notif().installerMiseAJour());
        QTRY_COMPARE(banc.etat().statut, StatutMaj::erreur);
        QCOMPARE(banc.etat().message,
                 QStringLiteral("Fichier téléchargé incomplet ou modifié : il a été effacé sans être ouvert."));
        // The manifest survives the error, which is what allows a retry without a new search. The
        // launcher must not have been called.
        QCOMPARE(banc.etat().manifeste->build, 12);
        QVERIFY(banc.services.lanceur->lances.isEmpty());

        banc.serveur.repondre("GET", "/fichiers/Tavelin-setup.exe", Reponse::octets(installateur));
        lancer(banc.notif().installerMiseAJour());
        QCOMPARE(banc.etat().statut, StatutMaj::telechargement);
        // The old error text disappears as soon as the retry starts, not when it succeeds.
        QVERIFY(!banc.etat().message);
        QTRY_COMPARE(banc.etat().statut, StatutMaj::installation);
        // One launch over both attempts: the altered file never reached the launcher.
        QCOMPARE(banc.services.lanceur->lances.size(), 1);
    }

    // Un téléchargement qui s'arrête au milieu ne laisse pas l'état bloqué : au bout d'une
    // minute sans octet, erreur avec un texte, et la progression reste où elle était.
    void telechargementArreteAuMilieu_data()
    {
        QTest::addColumn<bool>("longueurAnnoncee");
        QTest::addColumn<double>("progression");
        // Half of the 65536 bytes are sent, so progress is 32768 / 65536 = 0.5 when the length is
        // announced. Without that header it stays at 0.
        QTest::addRow("avec Content-Length") << true << 0.5;
        QTest::addRow("sans Content-Length") << false << 0.0;
    }

    void telechargementArreteAuMilieu()
    {
        QFETCH(bool, longueurAnnoncee);
        QFETCH(double, progression);
        const QByteArray installateur = octetsInstallateur(64 * 1024);
        ServeurBrut brut;
        // The reply is written by hand in order to leave out the length or announce more bytes
        // than are sent.
        brut.reponse =
            "HTTP/1.1 200 OK\r\n" +
            (longueurAnnoncee ? "Content-Length: " + QByteArray::number(installateur.size()) + "\r\n" : QByteArray()) +
            "\r\n" + installateur.left(installateur.size() / 2);
        // Leaves the connection open after the half body, so the test covers a silent server and
        // not a closed connection.
        brut.couper = false;
        QVERIFY(brut.demarrer());
        Banc banc;
        // The manifest comes from the bench's server while its address points to the raw one, so
        // only the download stalls. It is signed with the bench's key, as the search requires.
        banc.publier(manifesteSigne(banc.cle, 12, brut.adresse() + QStringLiteral("/setup.exe"), installateur));
        QVERIFY(banc.rechercheManuelle());
        lancer(banc.notif().installerMiseAJour());
        QTRY_COMPARE(brut.requetes, 1);
        QTest::qWait(100);
        QCOMPARE(banc.etat().statut, StatutMaj::telechargement);
        QCOMPARE(banc.etat().progression, progression);
        // Sixty seconds without a byte end the download. The 20 s automatic search also falls due
        // within this jump and must not disturb the state.
        banc.horloge->avancer(60s);
        QTRY_COMPARE(banc.etat().statut, StatutMaj::erreur);
        QCOMPARE(banc.etat().message, QStringLiteral("Le téléchargement s’est arrêté : réessayez."));
        QCOMPARE(banc.etat().progression, progression);
        QVERIFY(banc.services.lanceur->lances.isEmpty());
    }

    // Un installateur qui ne démarre pas ne laisse pas l'état en « installation ».
    void installateurQuiNeDemarrePas()
    {
        Banc banc;
        banc.publierAvecInstallateur(12, octetsInstallateur());
        QVERIFY(banc.rechercheManuelle());
        // Makes the launcher report a failed start while the download and its checks succeed as
        // usual.
        banc.services.lanceur->reponse = false;
        lancer(banc.notif().installerMiseAJour());
        QTRY_COMPARE(banc.etat().statut, StatutMaj::erreur);
        QCOMPARE(banc.etat().message, QStringLiteral("Le programme d’installation n’a pas pu démarrer : réessayez."));
        // Longer than the one-second delay that precedes the exit after a successful launch, so a
        // wrongly scheduled exit would show up here.
        banc.horloge->avancer(2s);
        QTest::qWait(20);
        QVERIFY(banc.services.infos->codesSortie.isEmpty());
    }

    // Une autre panne (le dossier ne peut pas être créé) mène aussi à l'erreur.
    void dossierImpossible()
    {
        Banc banc;
        banc.publierAvecInstallateur(12, octetsInstallateur());
        QVERIFY(banc.rechercheManuelle());
        // Le dossier est sous les données de l'utilisateur, pas encore créées : un fichier à sa place.
        QVERIFY(QDir().mkpath(QFileInfo(banc.dossier()).path()));
        // An ordinary file under the folder's name prevents its creation. The parent path has to
        // exist first, or this file could not be opened for writing.
        QFile bouchon(banc.dossier());
        QVERIFY(bouchon.open(QIODevice::WriteOnly));
        bouchon.close();
        lancer(banc.notif().installerMiseAJour());
        QTRY_COMPARE(banc.etat().statut, StatutMaj::erreur);
        QCOMPARE(banc.etat().message, QStringLiteral("Le téléchargement de la mise à jour a échoué : réessayez."));
    }

    void installerSansManifesteNeFaitRien()
    {
        Banc banc;
        // Without a manifest the call leaves the state equal to the initial one, with no error
        // shown.
        lancer(banc.notif().installerMiseAJour());
        QCOMPARE(banc.etat(), EtatMiseAJour{});
    }

    // Une réponse arrivée après la fin du notificateur est ignorée.
    void reponseApresLaFin()
    {
        Banc banc;
        banc.publier(Reponse::json(ecrireManifeste(manifesteSigne(banc.cle, 12, banc.url("/f/x"), "abc"))).apres(100));
        lancer(banc.notif().verifierMiseAJour(true));
        // Makes sure that the request has left before the notifier is destroyed; otherwise no
        // reply would be pending.
        QVERIFY(banc.serveur.attendreRequetes(1));
        banc.conteneur.reset();
        // Longer than the 100 ms delay of the reply, so it arrives during this wait. There is
        // nothing left to compare: the test passes if resuming the search after the destruction
        // does not crash.
        QTest::qWait(300);
    }

    void copieDeLEtat()
    {
        // The fields are given values other than their defaults, so one lost in the copy would be
        // noticed.
        EtatMiseAJour e{StatutMaj::erreur, ManifesteMiseAJour{}, 0.4, QStringLiteral("x"), true};
        // Fields left out keep their old value, so an omitted message cannot mean "none"; a
        // separate flag says so. When both are given, the flag wins and "y" is dropped.
        const EtatMiseAJour c = copierEtatMiseAJour(
            e, {.statut = StatutMaj::disponible, .message = QStringLiteral("y"), .effacerMessage = true});
        QCOMPARE(c.statut, StatutMaj::disponible);
        QVERIFY(c.manifeste);
        QCOMPARE(c.progression, 0.4);
        QVERIFY(!c.message);
        QVERIFY(c.ignoree);
    }

    void lignesDesNotes()
    {
        ManifesteMiseAJour m;
        // Cutting at the line breaks gives eight pieces. Three are blank, including the one made
        // of a space and a tab, and are dropped; the other five lose their outer spaces and
        // carriage returns and keep their order.
        m.notes = QStringLiteral("  Première\r\n\r\n  Deuxième  \r\nTroisième\n \t\nQuatrième\nCinquième\n");
        QCOMPARE(lignesNotes(m), QStringList({"Première", "Deuxième", "Troisième", "Quatrième", "Cinquième"}));
    }
};

QTEST_GUILESS_MAIN(TestNotificateurMiseAJour)
#include "tst_mise_a_jour_notificateur.moc"
