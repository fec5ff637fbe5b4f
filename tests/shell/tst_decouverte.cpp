// Découverte des serveurs sur un faux réseau mDNS (horloge manuelle) : schéma selon le TXT,
// noms affichés, doublons et boucle locale, instances incomplètes, échéance, tri, pannes ;
// puis la liste à choisir : ordre, souris, clavier, fermeture, captures.
#include "shell/decouverte.h"
#include "shell/dialogue_serveurs_decouverts.h"
#include "socle/taches.h"
#include "support/affichage_provisoire.h"
#include "support/capture.h"
#include "support/horloge_manuelle.h"
#include "support/mdns_factice.h"
#include "ui/palette.h"
#include "ui/texte_peint.h"
#include "ui/theme.h"

#include <QApplication>
#include <QTest>

#include <algorithm>

using namespace std::chrono_literals;
using namespace mdns_essai;

namespace {

// Une instance annoncée : ce que son paquet porte.
struct Annonce {
    // The one field without a default, so {etiquette} alone describes a complete instance. Tests
    // fill this struct by position, so the order of the fields matters.
    QString etiquette;
    QString hote = QStringLiteral("hote.local");
    quint16 port = 8443;
    // With nullopt the packet carries no A record, and the discovery has to ask for the address
    // itself.
    std::optional<QString> ipv4 = QStringLiteral("10.0.0.5");
    // nullopt means no TXT record at all, which differs from a record holding one empty string;
    // schemaSelonTxt covers both.
    std::optional<QList<QByteArray>> txt = QList<QByteArray>{"tls=1"};
    bool avecSrv = true;
};

// One simulated network and its clock, created afresh by each test that needs them. Both are held
// by shared_ptr because the discovery context and the container overrides receive them too.
struct Scenario {
    std::shared_ptr<HorlogeManuelle> horloge = std::make_shared<HorlogeManuelle>();
    std::shared_ptr<Reseau> reseau = std::make_shared<Reseau>();

    // Chaque annonce répond à la question PTR par son propre paquet, la résolution en
    // supplément (comme le font les répondeurs).
    void annoncer(const Annonce &annonce)
    {
        // instance() places the label under the service type; a name outside it has to be built by
        // hand, as nomHorsDuService does.
        const Nom inst = instance(annonce.etiquette);
        const Nom hote = nom(annonce.hote);
        Paquet p;
        p.reponse(ptr(inst));
        if (annonce.avecSrv)
            p.supplement(srv(inst, hote, annonce.port));
        if (annonce.ipv4)
            p.supplement(a(hote, *annonce.ipv4));
        if (annonce.txt)
            p.supplement(txt(inst, *annonce.txt));
        // Several announcements can answer the same question. Their order counts: doublons and
        // echeance rely on the first one announced being handled first.
        reseau->quandQuestion(mdns::typePtr, QStringLiteral("_tavelin._tcp.local"), p.octets());
    }

    // The same clock object is passed for both clock members, so they cannot drift apart.
    ContexteDecouverte contexte() { return {horloge, horloge, reseau->fabrique()}; }

    // Runs the discovery to its end on the manual clock. The default 3 s leaves room for one
    // instance to wait out a missing address and a missing TXT, at 1 s each.
    std::vector<ServeurDecouvert> decouvrir(std::chrono::milliseconds duree = 3s,
                                            std::chrono::milliseconds *ecoule = nullptr)
    {
        return conduire(decouvrirServeurs(duree, contexte()), *horloge, ecoule);
    }
};

// Turns each server into "name = url", so a single comparison checks names, addresses and order.
QStringList decrire(const std::vector<ServeurDecouvert> &serveurs)
{
    QStringList lignes;
    for (const auto &s : serveurs)
        lignes << s.nom + QStringLiteral(" = ") + s.url;
    return lignes;
}

// The gesture tests depend on these positions: first, second and last are expected by name in
// gestes_data, so reordering the list means updating those rows.
const std::vector<ServeurDecouvert> troisServeurs{
    {QStringLiteral("Agence de Bouaké"), QStringLiteral("https://10.0.4.12:8443")},
    {QStringLiteral("Compta Siège"), QStringLiteral("http://192.168.1.20:8080")},
    {QStringLiteral("Serveur de secours"), QStringLiteral("https://tavelin-secours.local:443")},
};

// A real, active window: Qt reports a focus widget only for the active window, and the keyboard
// gestures are sent to that widget.
struct Ecran {
    QWidget fenetre;
    Ecran()
    {
        fenetre.resize(900, 640);
        fenetre.show();
        fenetre.activateWindow();
    }
    bool pret() { return QTest::qWaitForWindowActive(&fenetre); }
};

// fini is separate from serveur because a cancelled choice and an unanswered dialog both leave
// serveur empty.
struct Choix {
    bool fini = false;
    std::optional<ServeurDecouvert> serveur;
};

// The list is taken by value so that it lives in the coroutine frame while the dialog is open.
// choix is a plain pointer, so the caller must keep the object alive until fini is true.
QCoro::Task<> choisirDans(QWidget *fenetre, std::vector<ServeurDecouvert> serveurs, Choix *choix)
{
    choix->serveur = co_await choisirServeurDecouvert(fenetre, std::move(serveurs));
    // Set last, so whoever sees fini can already read the result.
    choix->fini = true;
}

// Gives null unless the topmost dialog is of this type, which lets callers poll it while the
// dialog is being opened.
DialogueServeursDecouverts *ouvert(QWidget *fenetre)
{
    return qobject_cast<DialogueServeursDecouverts *>(HoteDialogues::dessus(fenetre));
}

} // namespace

class TestDecouverte : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        chargerPolices();
        appliquerPalette(paletteClaire);
        installerTheme(construireTheme());
    }

    void schemaSelonTxt_data()
    {
        using Lignes = std::optional<QList<QByteArray>>;
        // The column type must be the very type named in QFETCH, hence the alias for the optional
        // list.
        QTest::addColumn<Lignes>("txt");
        QTest::addColumn<QString>("url");
        // The flag is found wherever it stands in the record; the lines around it do not matter.
        QTest::addRow("tls=0 parmi d'autres lignes")
            << Lignes(QList<QByteArray>{"version=2", "tls=0", "nom=Compta"}) << QStringLiteral("http://10.0.0.5:8443");
        QTest::addRow("tls=1") << Lignes(QList<QByteArray>{"tls=1"}) << QStringLiteral("https://10.0.0.5:8443");
        // Plain http needs the exact bytes tls=0. A different case, a trailing space, an empty
        // record or no record at all lead to https.
        QTest::addRow("TLS=0 en capitales")
            << Lignes(QList<QByteArray>{"TLS=0"}) << QStringLiteral("https://10.0.0.5:8443");
        QTest::addRow("tls=0 suivi d'un espace")
            << Lignes(QList<QByteArray>{"tls=0 "}) << QStringLiteral("https://10.0.0.5:8443");
        QTest::addRow("TXT vide") << Lignes(QList<QByteArray>{""}) << QStringLiteral("https://10.0.0.5:8443");
        QTest::addRow("sans TXT") << Lignes() << QStringLiteral("https://10.0.0.5:8443");
    }

    void schemaSelonTxt()
    {
        QFETCH(std::optional<QList<QByteArray>>, txt);
        QFETCH(QString, url);
        Scenario s;
        s.annoncer({QStringLiteral("Compta"), QStringLiteral("hote.local"), 8443, QStringLiteral("10.0.0.5"), txt});
        QCOMPARE(decrire(s.decouvrir()), QStringList{QStringLiteral("Compta = ") + url});
    }

    void nomAffiche_data()
    {
        QTest::addColumn<QString>("etiquette");
        QTest::addColumn<QString>("nom");
        // Only a backslash before a space is removed; the one before è stays in the displayed
        // name.
        QTest::addRow("espaces échappés")
            << QStringLiteral("Compta\\ Si\\ège\\ Nord") << QStringLiteral("Compta Si\\ège Nord");
        QTest::addRow("espaces simples") << QStringLiteral("Compta Nord") << QStringLiteral("Compta Nord");
        QTest::addRow("accents et apostrophe")
            << QStringLiteral("Société d’Abidjan") << QStringLiteral("Société d’Abidjan");
    }

    void nomAffiche()
    {
        QFETCH(QString, etiquette);
        QFETCH(QString, nom);
        Scenario s;
        s.annoncer({etiquette});
        QCOMPARE(decrire(s.decouvrir()), QStringList{nom + QStringLiteral(" = https://10.0.0.5:8443")});
    }

    // Une annonce dont le nom n'est pas sous le type du service garde son nom entier.
    void nomHorsDuService()
    {
        Scenario s;
        const Nom inst = nom(QStringLiteral("Ancien.serveur.local"));
        // The packet is built by hand because annoncer() puts the label under the service type. It
        // has no A record, so the URL falls back to the host name, and port 80 is still written
        // out.
        s.reseau->quandQuestion(mdns::typePtr, QStringLiteral("_tavelin._tcp.local"),
                                Paquet()
                                    .reponse(ptr(inst))
                                    .supplement(srv(inst, nom(QStringLiteral("ancien.local")), 80))
                                    .supplement(txt(inst, {"tls=0"}))
                                    .octets());
        QCOMPARE(decrire(s.decouvrir()), QStringList{QStringLiteral("Ancien.serveur.local = http://ancien.local:80")});
    }

    void doublons_data()
    {
        QTest::addColumn<QString>("premiere");
        QTest::addColumn<QString>("seconde");
        QTest::addColumn<QString>("url");
        QTest::addRow("le premier gagne") << "10.0.0.1"
                                          << "10.0.0.2"
                                          << "https://10.0.0.1:8443";
        QTest::addRow("une boucle locale cède") << "127.0.0.1"
                                                << "10.0.0.2"
                                                << "https://10.0.0.2:8443";
        QTest::addRow("on ne cède pas à une boucle") << "10.0.0.1"
                                                     << "127.0.0.1"
                                                     << "https://10.0.0.1:8443";
        QTest::addRow("boucle après boucle") << "127.0.0.1"
                                             << "127.0.1.1"
                                             << "https://127.0.1.1:8443";
    }

    void doublons()
    {
        QFETCH(QString, premiere);
        QFETCH(QString, seconde);
        QFETCH(QString, url);
        Scenario s;
        // Deux noms DNS distincts, un seul nom affiché.
        s.annoncer({QStringLiteral("Compta\\ Nord"), QStringLiteral("un.local"), 8443, premiere});
        // Once its escape is removed, the first label reads the same as this one, so the two are
        // merged on the displayed name although their hosts differ.
        s.annoncer({QStringLiteral("Compta Nord"), QStringLiteral("deux.local"), 8443, seconde});
        // A different name survives the merge. Announced last, it still comes out first, because
        // the result is sorted.
        s.annoncer({QStringLiteral("Autre"), QStringLiteral("autre.local"), 9000, QStringLiteral("10.0.0.9")});
        QCOMPARE(decrire(s.decouvrir()), (QStringList{QStringLiteral("Autre = https://10.0.0.9:9000"),
                                                      QStringLiteral("Compta Nord = ") + url}));
    }

    void instancesIncompletes()
    {
        Scenario s;
        s.annoncer({QStringLiteral("Complet"), QStringLiteral("sud.local"), 8443, QStringLiteral("10.0.0.7")});
        s.annoncer({QStringLiteral("Sans adresse"), QStringLiteral("nord.local"), 8080, std::nullopt,
                    QList<QByteArray>{"tls=0"}});
        // Sans SRV, l'instance est laissée de côté après avoir attendu le reste du temps.
        Annonce sansSrv{QStringLiteral("Fantôme")};
        sansSrv.avecSrv = false;
        // Announced last on purpose: waiting for its SRV uses up the remaining time, which would
        // leave no turn for an instance behind it.
        s.annoncer(sansSrv);
        QCOMPARE(decrire(s.decouvrir()), (QStringList{QStringLiteral("Complet = https://10.0.0.7:8443"),
                                                      QStringLiteral("Sans adresse = http://nord.local:8080")}));
    }

    // Sans supplément : chaque question reçoit sa propre réponse.
    void resolutionParQuestions()
    {
        Scenario s;
        const Nom inst = instance(QStringLiteral("Compta"));
        const Nom hote = nom(QStringLiteral("compta.local"));
        // The PTR answer carries no supplement, so host, address and TXT must be obtained by
        // separate questions.
        s.reseau->quandQuestion(mdns::typePtr, QStringLiteral("_tavelin._tcp.local"),
                                Paquet().reponse(ptr(inst)).octets());
        s.reseau->quandQuestion(mdns::typeSrv, texte(inst), Paquet().reponse(srv(inst, hote, 8080)).octets());
        s.reseau->quandQuestion(mdns::typeA, texte(hote),
                                Paquet().reponse(a(hote, QStringLiteral("10.2.0.1"))).octets());
        s.reseau->quandQuestion(mdns::typeTxt, texte(inst), Paquet().reponse(txt(inst, {"tls=0"})).octets());
        QCOMPARE(decrire(s.decouvrir()), QStringList{QStringLiteral("Compta = http://10.2.0.1:8080")});
        QStringList questions;
        for (const Question &q : s.reseau->questions)
            questions << QStringLiteral("%1 %2").arg(q.type).arg(q.nom);
        // The numbers are DNS record types: 12 PTR, 33 SRV, 1 A, 16 TXT. SRV has to precede A
        // because it reveals the host to look up. The exact list also proves that no question was
        // repeated.
        QCOMPARE(questions,
                 (QStringList{QStringLiteral("12 _tavelin._tcp.local"), QStringLiteral("33 Compta._tavelin._tcp.local"),
                              QStringLiteral("1 compta.local"), QStringLiteral("16 Compta._tavelin._tcp.local")}));
        // Le client est arrêté : plus de socket.
        QVERIFY(!s.reseau->socket);
    }

    void echeance_data()
    {
        QTest::addColumn<int>("duree");
        QTest::addColumn<QStringList>("attendu");
        // « Lent » attend 1 s son adresse et 1 s son TXT : le tour de « Rapide » vient après 2 s.
        QTest::addRow("tour après l'échéance") << 1500 << QStringList{QStringLiteral("Lent = https://lent.local:8443")};
        // With 2500 ms, Lent finishes at 2000 ms and Rapide, complete in its own packet, still
        // gets its turn. With 1500 ms the limit falls during the TXT wait: Lent is kept with what
        // is known, and Rapide is left out.
        QTest::addRow("tour avant l'échéance") << 2500
                                               << QStringList{QStringLiteral("Lent = https://lent.local:8443"),
                                                              QStringLiteral("Rapide = https://10.0.0.5:8443")};
    }

    void echeance()
    {
        QFETCH(int, duree);
        QFETCH(QStringList, attendu);
        Scenario s;
        // Has an SRV record but neither address nor TXT, so it costs two waits and ends as https
        // on its host name. It must be announced before Rapide to hold it up.
        s.annoncer({QStringLiteral("Lent"), QStringLiteral("lent.local"), 8443, std::nullopt, std::nullopt});
        s.annoncer({QStringLiteral("Rapide")});
        QCOMPARE(decrire(s.decouvrir(std::chrono::milliseconds(duree))), attendu);
    }

    void tri()
    {
        Scenario s;
        for (const QString &n : {QStringLiteral("beta"), QStringLiteral("Zeta"), QStringLiteral("Émile"),
                                 QStringLiteral("alpha"), QStringLiteral("Alpha")})
            s.annoncer({n});
        QStringList noms;
        for (const auto &serveur : s.decouvrir())
            noms << serveur.nom;
        // The order follows character codes, not a dictionary: A is 65, Z 90, a 97, b 98 and É
        // 201. Alpha and alpha both remain, so duplicates are matched with case.
        QCOMPARE(noms, (QStringList{QStringLiteral("Alpha"), QStringLiteral("Zeta"), QStringLiteral("alpha"),
                                    QStringLiteral("beta"), QStringLiteral("Émile")}));
    }

    void pannesDeSocket_data()
    {
        QTest::addColumn<int>("panne");
        QTest::addColumn<QStringList>("attendu");
        // The number selects the failure: 0 when opening the socket, 1 when sending, 2 once the
        // search is under way.
        QTest::addRow("liaison impossible") << 0 << QStringList();
        QTest::addRow("envoi impossible") << 1 << QStringList();
        QTest::addRow("panne en cours de route") << 2 << QStringList{QStringLiteral("Premier = https://10.0.0.5:8443")};
    }

    void pannesDeSocket()
    {
        QFETCH(int, panne);
        QFETCH(QStringList, attendu);
        Scenario s;
        s.annoncer({QStringLiteral("Premier")});
        // Without an address, this instance keeps the search waiting, which gives the third
        // failure a moment to strike.
        s.annoncer({QStringLiteral("Second"), QStringLiteral("second.local"), 8443, std::nullopt});
        // Both flags are set before the task is created, since the socket is opened and used as
        // soon as the discovery runs.
        s.reseau->echecOuverture = panne == 0;
        s.reseau->echecEnvoi = panne == 1;
        // The task is started by hand instead of through decouvrir(), so nothing advances the
        // manual clock and the wait for the second address cannot simply expire.
        bool fini = false;
        std::vector<ServeurDecouvert> trouves;
        std::exception_ptr erreur;
        // The lambda takes pointers instead of captures: the closure is a temporary destroyed at
        // the end of this statement, while the coroutine may resume later and would then read dead
        // captures.
        auto tache = [](Scenario *sc, bool *f, std::vector<ServeurDecouvert> *t,
                        std::exception_ptr *e) -> QCoro::Task<> {
            // An exception is stored so that the test body can check there was none: a socket
            // failure must end in a list, possibly empty.
            try {
                const ContexteDecouverte contexte = sc->contexte();
                *t = co_await decouvrirServeurs(3s, contexte);
            } catch (...) {
                *e = std::current_exception();
            }
            *f = true;
        }(&s, &fini, &trouves, &erreur);
        // « Second » attend son adresse : la panne tombe pendant cette attente.
        for (int i = 0; i < 20 && !fini; ++i)
            QCoreApplication::processEvents();
        if (panne == 2) {
            // If the task had already finished, the failure would hit nothing and the row would
            // prove nothing.
            QVERIFY(!fini);
            s.reseau->tomberEnPanne();
        }
        // Bounded to 20 rounds, so a stuck task fails the check below instead of hanging the run.
        for (int i = 0; i < 20 && !fini; ++i)
            QCoreApplication::processEvents();
        QVERIFY(fini);
        QVERIFY(!erreur);
        // What was resolved before the failure is kept: Premier is returned, while Second, still
        // waiting for its address, is dropped.
        QCOMPARE(decrire(trouves), attendu);
        QVERIFY(!s.reseau->socket);
    }

    void operationDuConteneur()
    {
        Scenario s;
        s.annoncer({QStringLiteral("Compta"), QStringLiteral("hote.local"), 8080, QStringLiteral("10.0.0.5"),
                    QList<QByteArray>{"tls=0"}});
        std::vector<Surcharge> surcharges = HorlogeManuelle::surcharges(s.horloge);
        // Here the clock and the sockets arrive through container overrides instead of contexte(),
        // which checks the wiring of the provider as well as the search.
        surcharges.push_back(surcharger(fabriqueSocketsMdnsProvider, s.reseau->fabrique()));
        Conteneur conteneur(std::move(surcharges));
        const DecouverteServeurs operation = conteneur.lire(serveursReseauProvider);
        std::chrono::milliseconds ecoule{};
        const auto serveurs = conduire(operation(3s), *s.horloge, &ecoule);
        QCOMPARE(decrire(serveurs), QStringList{QStringLiteral("Compta = http://10.0.0.5:8080")});
        // L'écoute dure ce qu'on lui donne, sur l'horloge du conteneur.
        QVERIFY(ecoule >= 3s && ecoule < 3100ms);
    }

    // --- La liste à choisir

    void liste()
    {
        // Built directly, with no window or coroutine, since only the title and the entries are
        // read. The entries must keep the order they were given.
        DialogueServeursDecouverts dialogue(troisServeurs);
        QCOMPARE(dialogue.titre()->texte(), QStringLiteral("Serveurs trouvés sur le réseau"));
        QStringList lues;
        for (auto *entree : dialogue.entrees())
            lues << entree->serveur().nom + QStringLiteral(" = ") + entree->serveur().url;
        QCOMPARE(lues, decrire(troisServeurs));
    }

    void gestes_data()
    {
        QTest::addColumn<QString>("geste");
        QTest::addColumn<QString>("attendu");
        QTest::addRow("clic sur la deuxième") << "clic" << QStringLiteral("Compta Siège");
        QTest::addRow("Entrée sur la première") << "entree" << QStringLiteral("Agence de Bouaké");
        QTest::addRow("flèche bas puis Entrée") << "bas" << QStringLiteral("Compta Siège");
        // End goes to the third entry and Up back to the second.
        QTest::addRow("Fin, haut, Entrée") << "fin-haut" << QStringLiteral("Compta Siège");
        QTest::addRow("bas au-delà de la fin") << "bas-bas-bas" << QStringLiteral("Serveur de secours");
        // An empty expected name stands for no choice; Escape and a click outside must both end
        // that way.
        QTest::addRow("Échap") << "echap" << QString();
        QTest::addRow("clic dehors") << "dehors" << QString();
    }

    void gestes()
    {
        QFETCH(QString, geste);
        QFETCH(QString, attendu);
        Ecran e;
        QVERIFY(e.pret());
        Choix choix;
        // The coroutine writes into choix, a local variable, so the test waits for fini before it
        // returns normally.
        lancer(choisirDans(&e.fenetre, troisServeurs, &choix));
        DialogueServeursDecouverts *dialogue = nullptr;
        QTRY_VERIFY((dialogue = ouvert(&e.fenetre)));
        QTRY_VERIFY(dialogue->isVisible());
        // Le clavier est tout de suite sur la première entrée.
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(dialogue->entrees().front()));
        // The focused widget is looked up at each press, so a key goes to the entry that holds the
        // focus at that moment.
        auto touche = [](Qt::Key k) { QTest::keyClick(QApplication::focusWidget(), k); };
        if (geste == QLatin1String("clic"))
            QTest::mouseClick(dialogue->entrees()[1], Qt::LeftButton);
        else if (geste == QLatin1String("entree"))
            touche(Qt::Key_Return);
        else if (geste == QLatin1String("bas")) {
            touche(Qt::Key_Down);
            touche(Qt::Key_Return);
        } else if (geste == QLatin1String("fin-haut")) {
            touche(Qt::Key_End);
            touche(Qt::Key_Up);
            // Uses the keypad Enter, while the other gestures use Return; both must confirm.
            touche(Qt::Key_Enter);
        } else if (geste == QLatin1String("bas-bas-bas")) {
            // Four presses for three entries: the selection has to stop on the last one. Wrapping
            // round would go 1, 2, 0, 1 and choose Compta Siège instead.
            for (int i = 0; i < 4; ++i)
                touche(Qt::Key_Down);
            touche(Qt::Key_Return);
        } else if (geste == QLatin1String("echap"))
            touche(Qt::Key_Escape);
        else
            QTest::mouseClick(dialogue->parentWidget(), Qt::LeftButton, {}, QPoint(5, 5));
        QTRY_VERIFY(choix.fini);
        QCOMPARE(choix.serveur ? choix.serveur->nom : QString(), attendu);
        if (choix.serveur) {
            // Looks for the whole server in the source list, so a right name with a wrong URL
            // would fail too.
            const auto trouve = std::find(troisServeurs.begin(), troisServeurs.end(), *choix.serveur);
            QVERIFY(trouve != troisServeurs.end());
        }
        QCOMPARE(HoteDialogues::nombreOuverts(&e.fenetre), 0);
    }

    void captures_data()
    {
        QTest::addColumn<bool>("sombre");
        QTest::addRow("claire") << false;
        QTest::addRow("sombre") << true;
    }

    void captures()
    {
        QFETCH(bool, sombre);
        const Palette &palette = sombre ? paletteSombre : paletteClaire;
        // Created before the window, so the window and the dialog are built under the palette of
        // this row, and kept until the test ends.
        const AffichageProvisoire affichage(1.0, palette);
        Ecran e;
        QVERIFY(e.pret());
        Choix choix;
        lancer(choisirDans(&e.fenetre, troisServeurs, &choix));
        DialogueServeursDecouverts *dialogue = nullptr;
        QTRY_VERIFY((dialogue = ouvert(&e.fenetre)));
        QTRY_VERIFY(dialogue->isVisible());
        // Lets the event loop run for 50 ms before sizes are compared and the image is taken.
        QTest::qWait(50);
        // Toutes les entrées se voient en entier, sans défilement.
        for (auto *entree : dialogue->entrees())
            QVERIFY(entree->visibleRegion().boundingRect().size() == entree->size());
        enregistrerCapture(&e.fenetre, QStringLiteral("dialogue-serveurs-%1").arg(sombre ? "sombre" : "claire"));
        // Closes the dialog so that the coroutine ends before choix and the window are destroyed.
        dialogue->annuler();
        QTRY_VERIFY(choix.fini);
    }
};

QTEST_MAIN(TestDecouverte)
#include "tst_decouverte.moc"
