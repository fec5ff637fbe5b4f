// Les sauvegardes du serveur : lecture réservée aux administrateurs, vue, actions, suivi,
// bandeau d'alerte, par le vrai conteneur et le vrai client HTTP contre le serveur factice.

#include "support/affichage_provisoire.h"
#include "support/outils_api.h"

#include "admin/ecran_sauvegardes.h"
#include "admin/ecran_sauvegardes_lignes.h"
#include "admin/sauvegardes_bandeau.h"
#include "admin/sauvegardes_provider.h"
#include "api/session_providers.h"
#include "socle/abonnement.h"
#include "socle/taches.h"
#include "socle/ui/hote_dialogues.h"
#include "support/banc_ecran.h"
#include "support/capture.h"
#include "support/enregistrements_json.h"
#include "ui/barre_messages.h"
#include "ui/encadre_avis.h"
#include "ui/palette.h"
#include "ui/pastille.h"
#include "ui/texte_peint.h"
#include "ui/theme.h"

#include <QFile>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

namespace {

using namespace std::chrono_literals;

// Stubs and request counts share this path, so a read of the state at any other address would not
// be counted in these tests.
const QString cheminEtat = QStringLiteral("/api/sauvegardes");

Json profilJson(bool administrateur)
{
    // The leading :: is required: without it, lookup stops at this function in the unnamed
    // namespace and never sees the support helper, which takes a set of named fields.
    return ::profilJson({.id = 3, .nom = "Admin", .administrateur = administrateur});
}

// Loads the sample state from the source tree, whose root comes from TAVELIN_SOURCES. With that
// variable unset the path starts at /tests, the open fails, and qFatal ends the whole run. QVERIFY
// cannot be used here, as it returns without a value.
Json donneesEssai()
{
    QFile fichier(qEnvironmentVariable("TAVELIN_SOURCES") +
                  QStringLiteral("/tests/serveur-essai/donnees/sauvegardes.json"));
    if (!fichier.open(QIODevice::ReadOnly))
        qFatal("données d'essai des sauvegardes introuvables");
    return analyserJson(fichier.readAll());
}

// Builds a destination as the server writes it. The last success is always filled in, so a test
// that needs a destination which never succeeded has to change the key afterwards.
Json destination(const char *cle, const char *libelle, bool reglee, bool disponible, bool enCours = false)
{
    return Json{{"destination", cle},       {"libelle", libelle},  {"reglee", reglee},
                {"disponible", disponible}, {"en_cours", enCours}, {"derniere_reussie", "2026-12-20T02:00:00Z"}};
}

// The smallest state that gives the screen something to show: one destination that is set up and
// available, one dossier, no alert and no run. Tests patch it by position, as in
// etat["destinations"][0], so "local" must stay first. The dossier code gives the button name
// "essai-ABC", and its id 4 is the one expected in the restore request.
Json etatSimple(bool enCours = false)
{
    return Json{{"mot_de_passe", true},
                {"alerte", nullptr},
                {"destinations", Json::array({destination("local", "Disque", true, true, enCours)})},
                {"dossiers", Json::array({{{"id", 4}, {"code", "ABC"}, {"nom", "Abc SA"}, {"local", nullptr}}})},
                {"passages", Json::array()}};
}

// The six flags are positional, so read the calls in this order: set up, running, late, failed,
// available, already succeeded. For example dest(true, false, true, true, true, true) is set up,
// idle, late, with an error, available, and has one success behind it.
DestinationSauvegarde dest(bool reglee, bool enCours, bool enRetard, bool erreur, bool disponible, bool reussie)
{
    DestinationSauvegarde d;
    d.destination = QStringLiteral("local");
    d.libelle = QStringLiteral("Disque");
    d.reglee = reglee;
    d.enCours = enCours;
    d.enRetard = enRetard;
    if (erreur)
        d.derniereErreur = QStringLiteral("disque plein");
    d.disponible = disponible;
    // The instant is in UTC while the views write local time: 02:00 here is expected as 03:00 in
    // the texts below. Those texts therefore hold only where local time is one hour ahead of UTC
    // in December.
    if (reussie)
        d.derniereReussie = QDateTime(QDate(2026, 12, 20), QTime(2, 0), Qt::UTC);
    return d;
}

template <class T> QList<T *> enfants(QWidget *racine)
{
    return racine->findChildren<T *>();
}

} // namespace

// Lets QTest store this type in a data column, which goes through QVariant. The macro has to stand
// outside the unnamed namespace and before the first addColumn that uses the type.
Q_DECLARE_METATYPE(DestinationSauvegarde)

class TestSauvegardes : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this once for the whole run, while init() and cleanup() surround every data
    // row. Put here only what the rows may share.
    void initTestCase()
    {
        chargerPolices();
        appliquerPalette(paletteClaire);
        installerTheme(construireTheme());
    }

    void init()
    {
        // A new bench for each row keeps prepared answers and logged requests from reaching the
        // next one. It starts with no session and a hidden window, so a test can prepare the
        // server first, then open the session, place its widgets and show them.
        banc_ = std::make_unique<BancEcran>(
            OptionsBanc{.session = SessionBanc::aucune, .fenetreMontree = false, .taille = {1000, 900}});
        QVERIFY(banc_->pret());
    }

    // Also runs after a failed check, where QVERIFY has left the test early, so the bench never
    // survives its row.
    void cleanup() { banc_.reset(); }

    void taille_data()
    {
        QTest::addColumn<std::optional<qint64>>("octets");
        QTest::addColumn<QString>("attendu");
        // A missing size gives an empty text, which is not the same as a known size of zero,
        // written "0 o".
        QTest::addRow("rien") << std::optional<qint64>() << QString();
        QTest::addRow("0") << std::optional<qint64>(0) << QStringLiteral("0 o");
        QTest::addRow("1023") << std::optional<qint64>(1023) << QStringLiteral("1023 o");
        // Units step by 1024 and not by 1000: 1023 stays in bytes, 1024 becomes 1,0 Ko, and 1536 /
        // 1024 gives 1,5 Ko.
        QTest::addRow("1024") << std::optional<qint64>(1024) << QStringLiteral("1,0 Ko");
        QTest::addRow("1536") << std::optional<qint64>(1536) << QStringLiteral("1,5 Ko");
        QTest::addRow("1048576") << std::optional<qint64>(1048576) << QStringLiteral("1,0 Mo");
        // One byte short of 1024 Mo. The unit is chosen before rounding, so 1023,999… is rounded
        // to 1024,0 and still written in Mo.
        QTest::addRow("1073741823") << std::optional<qint64>(1073741823) << QStringLiteral("1024,0 Mo");
        // 3489660928 / 1073741824 is exactly 3,25, so this row also fixes the rounding of a half:
        // up, to 3,3.
        QTest::addRow("3 Go et quart") << std::optional<qint64>(3489660928) << QStringLiteral("3,3 Go");
    }

    void taille()
    {
        // The type given to QFETCH must be exactly the one declared with addColumn, otherwise Qt
        // Test aborts.
        QFETCH(std::optional<qint64>, octets);
        QFETCH(QString, attendu);
        QCOMPARE(formaterTaille(octets), attendu);
    }

    // La première règle qui s'applique : le retard passe avant l'échec.
    void pastilleDestination_data()
    {
        QTest::addColumn<DestinationSauvegarde>("d");
        QTest::addColumn<QString>("texte");
        // The tone travels as an int and both sides are cast when compared, so this table needs no
        // metatype for Ton.
        QTest::addColumn<int>("ton");
        QTest::addColumn<QString>("icone");
        const QString alerte = QStringLiteral("triangle-exclamation-point");
        // The first four rows leave lower rules true on purpose, so each proves an order and not
        // just a label. Here running, late and failed all apply, and "not set up" still wins.
        QTest::addRow("non réglée, même en cours")
            << dest(false, true, true, true, false, false) << "Non réglée" << int(Ton::neutre) << QString();
        QTest::addRow("en cours et en retard")
            << dest(true, true, true, true, true, true) << "En cours" << int(Ton::info) << "refresh-cw";
        QTest::addRow("en retard avec un échec")
            << dest(true, false, true, true, true, true) << "En retard" << int(Ton::err) << alerte;
        // This destination is unavailable as well, so the row shows that a failure is announced
        // before unavailability.
        QTest::addRow("échec") << dest(true, false, false, true, false, true) << "Échec" << int(Ton::warn) << alerte;
        QTest::addRow("indisponible") << dest(true, false, false, false, false, true) << "Indisponible"
                                      << int(Ton::warn) << QString();
        // Available and free of errors, but without any success: it waits in a neutral tone
        // instead of counting as up to date.
        QTest::addRow("jamais réussie") << dest(true, false, false, false, true, false) << "En attente"
                                        << int(Ton::neutre) << QString();
        QTest::addRow("à jour") << dest(true, false, false, false, true, true) << "À jour" << int(Ton::ok) << "check";
    }

    void pastilleDestination()
    {
        QFETCH(DestinationSauvegarde, d);
        QFETCH(QString, texte);
        QFETCH(int, ton);
        QFETCH(QString, icone);
        // The view takes the destination directly, with neither container nor server, so only the
        // choice of badge is under test.
        EtatSauvegardeVue vue(d);
        // The object name is built from the destination key. Other tests find the view by this
        // name, so changing the pattern breaks them too.
        QCOMPARE(vue.objectName(), QStringLiteral("destination-local"));
        QCOMPARE(vue.pastille()->texte(), texte);
        QCOMPARE(int(vue.pastille()->ton()), ton);
        QCOMPARE(vue.pastille()->icone(), icone);
    }

    // Sous la première ligne : la raison, ou la ligne du succès ; l'échec en second.
    void detailDestination()
    {
        // Set up, idle, failed, unavailable, with one past success: both the success line and the
        // failure line have something to say.
        DestinationSauvegarde sansRaison = dest(true, false, false, true, false, true);
        sansRaison.dernierEchec = QDateTime(QDate(2026, 12, 21), QTime(1, 30), Qt::UTC);
        EtatSauvegardeVue vue(sansRaison);
        // Indisponible sans raison : la ligne du succès, pas une ligne vide.
        QCOMPARE(vue.detail()->texte(), QStringLiteral("Dernière sauvegarde réussie : 20/12/2026 à 03:00"));
        // The failure line joins the date of the last failure, 01:30 UTC shown as 02:30, to the
        // error text set by dest().
        QVERIFY(vue.echec());
        QCOMPARE(vue.echec()->texte(), QStringLiteral("Dernier échec (21/12/2026 à 02:30) : disque plein"));

        // Same failure and same date as before, with only a reason added. The reason takes the
        // place of the success line and the failure line disappears, hence the null echec() below.
        DestinationSauvegarde avecRaison = sansRaison;
        avecRaison.raison = QStringLiteral("Disque débranché.");
        EtatSauvegardeVue vue2(avecRaison);
        QCOMPARE(vue2.detail()->texte(), QStringLiteral("Disque débranché."));
        QVERIFY(!vue2.echec());

        // No success yet, but a restore test took place: the line says so with "aucune pour
        // l’instant" and adds the test date after the separator, 03:00 UTC shown as 04:00.
        DestinationSauvegarde essai = dest(true, false, false, false, true, false);
        essai.dernierEssai = QDateTime(QDate(2026, 12, 14), QTime(3, 0), Qt::UTC);
        EtatSauvegardeVue vue3(essai);
        QCOMPARE(vue3.detail()->texte(), QStringLiteral("Dernière sauvegarde réussie : aucune pour l’instant · "
                                                        "dernier essai de restauration : 14/12/2026 à 04:00"));
    }

    void lignesPassage_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("cle");
        QTest::addColumn<std::optional<qint64>>("octets");
        QTest::addColumn<QStringList>("attendu");
        // The run starts at 02:00 UTC, so the expected local hour is 03:00.
        const QString debut = QStringLiteral(" · 21/12/2026 à 03:00");
        // The label is given as "Sauvegarde EN LIGNE" and expected in lower case, since it falls
        // in the middle of the line.
        QTest::addRow("libellé en minuscules, taille")
            << "sauvegarde"
            << "en_ligne" << std::optional<qint64>(1536)
            << QStringList{"Sauvegarde · sauvegarde en ligne" + debut, "1,5 Ko ajoutés"};
        // No destination has the key "nas", so the key itself is written. Zero bytes added gives
        // no second line, exactly like the missing size of the next row.
        QTest::addRow("clé inconnue, rien d'ajouté")
            << "essai"
            << "nas" << std::optional<qint64>(0) << QStringList{"Essai de restauration · nas" + debut};
        QTest::addRow("restauration") << "restauration"
                                      << "en_ligne" << std::optional<qint64>()
                                      << QStringList{"Restauration · sauvegarde en ligne" + debut};
    }

    void lignesPassage()
    {
        QFETCH(QString, type);
        QFETCH(QString, cle);
        QFETCH(std::optional<qint64>, octets);
        QFETCH(QStringList, attendu);
        // The only destination handed to the function. A row whose key differs from "en_ligne"
        // therefore takes the path of the unknown key.
        DestinationSauvegarde enLigne;
        enLigne.destination = QStringLiteral("en_ligne");
        enLigne.libelle = QStringLiteral("Sauvegarde EN LIGNE");
        PassageSauvegarde p;
        p.type = type;
        p.destination = cle;
        p.statut = QStringLiteral("ok");
        p.debut = QDateTime(QDate(2026, 12, 21), QTime(2, 0), Qt::UTC);
        p.octetsAjoutes = octets;
        // The :: is needed because this test method has the same name and would hide the free
        // function.
        QCOMPARE(::lignesPassage(p, {enLigne}), attendu);
        // The person who asked closes the first line, and the message comes right after it. In the
        // row with 1536 bytes the message thus takes the second place, which the size held without
        // it.
        p.demandePar = QStringLiteral("Awa");
        p.message = QStringLiteral("3 dossiers");
        const QStringList complet = ::lignesPassage(p, {enLigne});
        QVERIFY(complet.first().endsWith(QStringLiteral(" · Awa")));
        QCOMPARE(complet.at(1), QStringLiteral("3 dossiers"));
    }

    void pastillePassage_data()
    {
        QTest::addColumn<QString>("statut");
        QTest::addColumn<QString>("texte");
        QTest::addColumn<int>("ton");
        QTest::addRow("ok") << "ok"
                            << "Réussi" << int(Ton::ok);
        // A failed run is shown as an error, while a destination whose last attempt failed only
        // gets a warning in the table above.
        QTest::addRow("echec") << "echec"
                               << "Échec" << int(Ton::err);
        QTest::addRow("en_cours") << "en_cours"
                                  << "En cours" << int(Ton::info);
        QTest::addRow("autre") << "saute"
                               << "Sauté" << int(Ton::neutre);
    }

    void pastillePassage()
    {
        QFETCH(QString, statut);
        QFETCH(QString, texte);
        QFETCH(int, ton);
        // As with the lines of a run, :: reaches the free function hidden by this method.
        QCOMPARE(::pastillePassage(statut).texte, texte);
        QCOMPARE(int(::pastillePassage(statut).ton), ton);
    }

    // Pour qui n'administre pas le serveur : aucune requête, l'avis neutre, pas de bandeau.
    void nonAdministrateur()
    {
        // The server is ready to answer with full data. An empty request log at the end then
        // proves that the client did not ask, and not that it was turned away.
        banc_->serveur.repondre("GET", cheminEtat, Reponse::json(donneesEssai()));
        ouvrirSession(false);
        auto *ecran = new EcranSauvegardes(*banc_->conteneur, false);
        auto *bandeau = new BandeauSauvegardes(*banc_->conteneur, QMargins(16, 16, 16, 0));
        banc_->colonne()->addWidget(bandeau);
        banc_->colonne()->addWidget(ecran);
        montrer();
        QTRY_VERIFY(ecran->findChild<EncadreAvis *>(QStringLiteral("sauvegardes-indisponibles")));
        QCOMPARE(ecran->findChild<EncadreAvis *>(QStringLiteral("sauvegardes-indisponibles"))->ton(), Ton::neutre);
        QVERIFY(bandeau->isHidden());
        // The session is open at this point, so the answer depends on the profile and not on a
        // missing session.
        QVERIFY(!estAdministrateurServeur(banc_->conteneur->lire(sessionProvider)));
        // The whole log must be empty, not just reads of the state: a call made by the banner, the
        // screen or the opening of the session would fail here.
        QVERIFY(banc_->serveur.requetes().isEmpty());
    }

    // Un refus du serveur : rien, donc l'avis neutre et pas de bandeau.
    void refusDeLecture()
    {
        // Here the user is an administrator, so the request does leave and it is the server that
        // says no.
        banc_->serveur.repondre("GET", cheminEtat, Reponse::erreur(404, QStringLiteral("Route inconnue.")));
        ouvrirSession(true);
        auto *ecran = new EcranSauvegardes(*banc_->conteneur, false);
        auto *bandeau = new BandeauSauvegardes(*banc_->conteneur, QMargins());
        banc_->colonne()->addWidget(bandeau);
        banc_->colonne()->addWidget(ecran);
        montrer();
        // Waiting for the request first shows that the notice comes from the refusal, and not from
        // the shortcut taken for other users.
        QTRY_VERIFY(!banc_->serveur.requetes("GET", cheminEtat).isEmpty());
        QTRY_VERIFY(ecran->findChild<EncadreAvis *>(QStringLiteral("sauvegardes-indisponibles")));
        const auto etat = banc_->conteneur->lire(sauvegardesProvider);
        // The refusal is stored as a loaded value holding an empty optional, not as an error. Code
        // that reads the provider has to check both levels before using the state.
        QVERIFY(etat.aValeur() && !etat.valeur().has_value());
        QVERIFY(bandeau->isHidden());
        QVERIFY(!ecran->findChild<QPushButton *>(QStringLiteral("sauvegarder-maintenant")));
    }

    // Le bandeau : err quand une destination est réglée, warn sinon ; son bouton ouvre le dialogue.
    void bandeau_data()
    {
        QTest::addColumn<bool>("reglee");
        QTest::addColumn<int>("ton");
        QTest::addRow("une destination réglée") << true << int(Ton::err);
        QTest::addRow("aucune destination réglée") << false << int(Ton::warn);
    }

    void bandeau()
    {
        QFETCH(bool, reglee);
        QFETCH(int, ton);
        Json etat = etatSimple();
        // The simple state has a null alert, so the banner needs this text to have anything to
        // show.
        etat["alerte"] = "Aucune sauvegarde depuis 3 jours.";
        etat["destinations"][0]["reglee"] = reglee;
        banc_->serveur.repondre("GET", cheminEtat, Reponse::json(etat));
        ouvrirSession(true);
        auto *bandeau = new BandeauSauvegardes(*banc_->conteneur, QMargins(16, 16, 16, 0));
        banc_->colonne()->addWidget(bandeau);
        banc_->colonne()->addStretch(1);
        montrer();
        QTRY_VERIFY(bandeau->isVisible());
        auto *encadre = bandeau->findChild<EncadreAvis *>(QStringLiteral("bandeau-sauvegardes"));
        QVERIFY(encadre);
        QCOMPARE(int(encadre->ton()), ton);
        QCOMPARE(encadre->findChild<TextePeint *>(QStringLiteral("bandeau-sauvegardes-texte"))->texte(),
                 QStringLiteral("Aucune sauvegarde depuis 3 jours."));
        QTest::mouseClick(bandeau->findChild<QPushButton *>(QStringLiteral("ouvrir-sauvegardes")), Qt::LeftButton);
        QWidget *dialogue = nullptr;
        // The macro evaluates its expression again until it is true, so the assignment inside it
        // waits for the dialog and keeps the pointer. The inner parentheses mark the assignment as
        // intended.
        QTRY_VERIFY((dialogue = HoteDialogues::dessus(&banc_->fenetre)));
        auto *ecran = dialogue->findChild<EcranSauvegardes *>();
        // The dialog holds the same screen class as the page, and the screen knows that it sits in
        // a dialog.
        QVERIFY(ecran && ecran->dansDialogue());
        QTRY_VERIFY(ecran->findChild<EncadreAvis *>(QStringLiteral("sauvegardes-alerte")));
        // The alert inside the screen must have the tone of the banner that led to it: err in one
        // row, warn in the other.
        QCOMPARE(int(ecran->findChild<EncadreAvis *>(QStringLiteral("sauvegardes-alerte"))->ton()), ton);
        // Sans destination réglée, rien à lancer.
        QCOMPARE(ecran->findChild<QPushButton *>(QStringLiteral("sauvegarder-maintenant"))->isEnabled(), reglee);
        QTest::mouseClick(dialogue->findChild<QPushButton *>(QStringLiteral("fermer-sauvegardes")), Qt::LeftButton);
        // Closing may need a few turns of the event loop, so the count is awaited and not read at
        // once.
        QTRY_COMPARE(HoteDialogues::nombreOuverts(&banc_->fenetre), 0);
    }

    // Après une demande acceptée : une relecture toutes les 5 s, arrêt au 2e tour quand plus
    // rien ne tourne, 24 tours au plus sinon.
    void suivi_data()
    {
        QTest::addColumn<bool>("toujoursEnCours");
        QTest::addColumn<int>("tours");
        // The reads say idle from the first one after the request, yet round 1 does not end the
        // follow-up; it takes round 2.
        QTest::addRow("plus rien ne tourne") << false << 2;
        // 24 rounds of 5 s make two minutes of follow-up at most.
        QTest::addRow("toujours en cours") << true << 24;
    }

    void suivi()
    {
        QFETCH(bool, toujoursEnCours);
        QFETCH(int, tours);
        // The first read is idle so that the button can be pressed, and the second answer serves
        // all later reads. With 24 rounds that makes 26 reads for two answers, so the last one has
        // to keep being served.
        banc_->serveur.repondreSuite("GET", cheminEtat,
                                     {Reponse::json(etatSimple(false)), Reponse::json(etatSimple(toujoursEnCours))});
        banc_->serveur.repondre("POST", QStringLiteral("/api/sauvegardes/lancement"), Reponse::json(etatSimple(true)));
        ouvrirSession(true);
        auto *ecran = new EcranSauvegardes(*banc_->conteneur, false);
        banc_->colonne()->addWidget(ecran);
        montrer();
        QPushButton *bouton = nullptr;
        // The button may exist before it can be used. A click on a disabled button does nothing,
        // so both conditions are awaited.
        QTRY_VERIFY((bouton = ecran->findChild<QPushButton *>(QStringLiteral("sauvegarder-maintenant"))) &&
                    bouton->isEnabled());
        QTest::mouseClick(bouton, Qt::LeftButton);
        QTRY_VERIFY(ecran->findChild<EncadreAvis *>(QStringLiteral("sauvegardes-information")));
        QVERIFY(!ecran->etat().occupe);
        QCOMPARE(ecran->findChild<EncadreAvis *>(QStringLiteral("sauvegardes-information"))->ton(), Ton::info);
        // La lecture initiale, puis celle qui suit la demande acceptée.
        QTRY_COMPARE(banc_->serveur.requetes("GET", cheminEtat).size(), 2);
        // The read must be finished before the clock moves; a tick falling on a read still in
        // progress would blur the count of the rounds.
        QTRY_VERIFY(!banc_->conteneur->lire(sauvegardesProvider).enChargement());
        for (int tour = 1; tour <= tours; ++tour) {
            // Checked before each advance, last round included, so a follow-up that stops too
            // early is reported with its round number.
            QVERIFY2(ecran->etat().minuterieSuivi && ecran->etat().minuterieSuivi->active(),
                     qPrintable(QStringLiteral("tour %1").arg(tour)));
            // The clock of the bench is moved by hand: 24 rounds cost no real waiting.
            banc_->horloge->avancer(5s);
            // Exactly one more read per round, on top of the initial one and the one that followed
            // the request.
            QTRY_COMPARE(banc_->serveur.requetes("GET", cheminEtat).size(), 2 + tour);
            QTRY_VERIFY(!banc_->conteneur->lire(sauvegardesProvider).enChargement());
            QCOMPARE(ecran->etat().tours, tour);
        }
        // The clock must have no timer left at all, so nothing can start another read later.
        QTRY_COMPARE(banc_->horloge->minuteriesActives(), 0);
        banc_->horloge->avancer(5s);
        // Checked first because a read that had just begun might not have reached the server yet,
        // and the count below would miss it.
        QVERIFY(!banc_->conteneur->lire(sauvegardesProvider).enChargement());
        // One more period has passed and the total has not moved: 4 reads in the first row, 26 in
        // the second.
        QCOMPARE(banc_->serveur.requetes("GET", cheminEtat).size(), 2 + tours);
        QCOMPARE(ecran->findChild<QPushButton *>(QStringLiteral("sauvegarder-maintenant"))->text(),
                 toujoursEnCours ? QStringLiteral("Sauvegarde en cours…") : QStringLiteral("Sauvegarder maintenant"));
    }

    // Un essai va à la première destination disponible ; sans elle, le refus local.
    void essaiRestauration()
    {
        Json etat = etatSimple();
        // The first destination is set up but unavailable, so the choice has to pass over it and
        // take "local". The capitals in the second label check that it is lowered inside the
        // message.
        etat["destinations"] = Json::array(
            {destination("en_ligne", "En ligne", true, false), destination("local", "Disque DU serveur", true, true)});
        banc_->serveur.repondre("GET", cheminEtat, Reponse::json(etat));
        banc_->serveur.repondre("POST", QStringLiteral("/api/sauvegardes/essai"), Reponse::json(etat));
        ouvrirSession(true);
        auto *ecran = new EcranSauvegardes(*banc_->conteneur, true);
        banc_->colonne()->addWidget(ecran);
        montrer();
        QPushButton *essai = nullptr;
        QTRY_VERIFY((essai = ecran->findChild<QPushButton *>(QStringLiteral("essai-ABC"))));
        QVERIFY(essai->isEnabled());
        QTest::mouseClick(essai, Qt::LeftButton);
        QTRY_VERIFY(!banc_->serveur.requetes("POST", QStringLiteral("/api/sauvegardes/essai")).isEmpty());
        // The body carries the id of the dossier and the key of the destination, not the code or
        // the label shown on screen. The wait just before makes first() valid.
        COMPARER_JSON(*banc_->serveur.requetes("POST", QStringLiteral("/api/sauvegardes/essai")).first().json,
                      (Json{{"dossier_id", 4}, {"destination", "local"}}));
        // The server logs the request before the client has handled the answer, so the message
        // needs its own wait.
        QTRY_VERIFY(ecran->etat().information.has_value());
        QCOMPARE(*ecran->etat().information,
                 QStringLiteral("Essai demandé : la dernière copie du dossier ABC (disque du serveur) va être "
                                "rechargée à part, relue, puis effacée. Rien ne change dans le dossier."));
    }

    void essaiSansDestinationDisponible()
    {
        Json etat = etatSimple();
        // The destination stays set up; only its availability changes, and that is enough to block
        // restore tests.
        etat["destinations"][0]["disponible"] = false;
        banc_->serveur.repondre("GET", cheminEtat, Reponse::json(etat));
        ouvrirSession(true);
        auto *ecran = new EcranSauvegardes(*banc_->conteneur, true);
        banc_->colonne()->addWidget(ecran);
        montrer();
        QPushButton *essai = nullptr;
        QTRY_VERIFY((essai = ecran->findChild<QPushButton *>(QStringLiteral("essai-ABC"))));
        QVERIFY(!essai->isEnabled());
        SauvegardeDossier dossier;
        dossier.id = 4;
        dossier.code = QStringLiteral("ABC");
        // The disabled button would swallow a click, so the method is called directly to check
        // that it refuses by itself.
        ecran->testerRestauration(dossier);
        // Looked up without waiting: the refusal is local and the notice is already there when the
        // call returns.
        auto *avis = ecran->findChild<EncadreAvis *>(QStringLiteral("sauvegardes-erreur"));
        QVERIFY(avis);
        QCOMPARE(avis->ton(), Ton::err);
        QCOMPARE(ecran->etat().erreur,
                 std::optional<QString>(QStringLiteral("Aucune destination disponible pour relire une copie.")));
        QVERIFY(banc_->serveur.requetes("POST", QStringLiteral("/api/sauvegardes/essai")).isEmpty());
    }

    // Un refus de la demande : l'avis d'erreur dans la vue, l'état précédent gardé, le bouton rendu.
    void demandeRefusee()
    {
        banc_->serveur.repondre("GET", cheminEtat, Reponse::json(etatSimple()));
        // A 409 with a text: that text must reach the user unchanged.
        banc_->serveur.repondre("POST", QStringLiteral("/api/sauvegardes/lancement"),
                                Reponse::erreur(409, QStringLiteral("Une sauvegarde tourne déjà.")));
        ouvrirSession(true);
        auto *ecran = new EcranSauvegardes(*banc_->conteneur, false);
        banc_->colonne()->addWidget(ecran);
        montrer();
        QPushButton *bouton = nullptr;
        QTRY_VERIFY((bouton = ecran->findChild<QPushButton *>(QStringLiteral("sauvegarder-maintenant"))));
        // The busy flag is set before this call returns. The event loop does not run between here
        // and the next checks, so the answer cannot arrive in the middle of them.
        ecran->demanderSauvegardeImmediate();
        QVERIFY(ecran->etat().occupe);
        // Buttons are looked up again by name for each check, so nothing depends on the view
        // keeping the same widgets from one state to the next.
        QVERIFY(!ecran->findChild<QPushButton *>(QStringLiteral("sauvegarder-maintenant"))->isEnabled());
        // Being busy blocks restore tests as well, not only a second backup.
        QVERIFY(!ecran->findChild<QPushButton *>(QStringLiteral("essai-ABC"))->isEnabled());
        QTRY_VERIFY(!ecran->etat().occupe);
        QCOMPARE(ecran->etat().erreur, std::optional<QString>(QStringLiteral("Une sauvegarde tourne déjà.")));
        QVERIFY(ecran->findChild<EncadreAvis *>(QStringLiteral("sauvegardes-erreur")));
        // The destination is still drawn: a refused request does not clear the state read earlier.
        QVERIFY(ecran->findChild<QWidget *>(QStringLiteral("destination-local")));
        QVERIFY(ecran->findChild<QPushButton *>(QStringLiteral("sauvegarder-maintenant"))->isEnabled());
        // The error is shown inside the view only; the message bar of the window stays empty.
        QVERIFY(!BarreMessages::de(&banc_->fenetre)->messageVisible());
        // No follow-up starts after a refusal, since no backup was accepted.
        QVERIFY(!ecran->etat().minuterieSuivi);
    }

    // Une demande qui finit après que la vue a été quittée, ou dont la réponse s'est perdue :
    // l'état des sauvegardes est relu quand même ; la réponse perdue se dit comme telle.
    void demandeFinieAilleurs_data()
    {
        QTest::addColumn<bool>("quittee");
        QTest::addColumn<bool>("perdue");
        // The fourth combination, view kept and answer received, is the case already covered by
        // suivi().
        QTest::addRow("vue quittée") << true << false;
        QTest::addRow("réponse perdue") << false << true;
        QTest::addRow("réponse perdue, vue quittée") << true << true;
    }

    void demandeFinieAilleurs()
    {
        QFETCH(bool, quittee);
        QFETCH(bool, perdue);
        const QString cheminLancement = QStringLiteral("/api/sauvegardes/lancement");
        banc_->serveur.repondre("GET", cheminEtat, Reponse::json(etatSimple()));
        // Une connexion coupée, Qt renvoie la demande une fois : elle est coupée aussi.
        const Reponse reponse = perdue ? Reponse::coupure() : Reponse::json(etatSimple(true));
        // The first answer is held by the server until relacher(), which leaves time to delete the
        // view while the request is pending. The second one serves only if the request is sent
        // again.
        banc_->serveur.repondreSuite("POST", cheminLancement, {reponse.retenir(), reponse});
        ouvrirSession(true);
        // Le bandeau des sauvegardes lit le même état, écran quitté ou non.
        Abonnement lecteur(*banc_->conteneur);
        // The callback has nothing to do: the subscription itself matters, because it keeps a
        // reader on the state once the screen is gone.
        lecteur.surveiller(sauvegardesProvider, [](const EtatAsync<std::optional<EtatSauvegardes>> &) {});
        // QPointer turns null when the screen is deleted, so no dangling pointer is left after the
        // delete below.
        QPointer<EcranSauvegardes> ecran = new EcranSauvegardes(*banc_->conteneur, false);
        banc_->colonne()->addWidget(ecran);
        montrer();
        QPushButton *bouton = nullptr;
        QTRY_VERIFY((bouton = ecran->findChild<QPushButton *>(QStringLiteral("sauvegarder-maintenant"))) &&
                    bouton->isEnabled());
        QTRY_VERIFY(!banc_->conteneur->lire(sauvegardesProvider).enChargement());
        // With the initial read finished and counted as one, a second read can only come from the
        // end of the request.
        QCOMPARE(banc_->serveur.requetes("GET", cheminEtat).size(), 1);
        QTest::mouseClick(bouton, Qt::LeftButton);
        // The request has reached the server but has no answer yet, which is the moment at which
        // the view has to be left.
        QTRY_COMPARE(banc_->serveur.nombreRetenues(), 1);
        QVERIFY(!banc_->serveur.requetes("POST", cheminLancement).first().entete("Idempotency-Key").isEmpty());
        if (quittee)
            delete ecran.data();
        QCOMPARE(banc_->serveur.relacher(), 1);
        // This wait applies to all three rows: view gone or not, answer lost or not, the state is
        // read again.
        QTRY_COMPARE(banc_->serveur.requetes("GET", cheminEtat).size(), 2);
        // Une demande renvoyée garde sa clé : le serveur ne la compte qu'une fois.
        const QList<RequeteRecue> envois = banc_->serveur.requetes("POST", cheminLancement);
        for (const RequeteRecue &envoi : envois)
            QCOMPARE(envoi.entete("Idempotency-Key"), envois.first().entete("Idempotency-Key"));
        // The rest reads the screen, which no longer exists in these rows. Only the lost answer
        // with the view still open goes further.
        if (quittee)
            return;
        QTRY_VERIFY(!ecran->etat().occupe);
        // Une demande sans corps coupée se dit encore comme une connexion fermée, pas comme une
        // issue inconnue : seul compte ici qu'un échec est dit et l'état relu.
        QVERIFY(ecran->etat().erreur && !ecran->etat().erreur->isEmpty());
        // A lost answer must not be announced as an accepted request, nor start the follow-up.
        QVERIFY(!ecran->etat().information);
        QVERIFY(ecran->findChild<EncadreAvis *>(QStringLiteral("sauvegardes-erreur")));
        QVERIFY(!ecran->etat().minuterieSuivi);
    }

    // Seuls les six premiers passages, dans l'ordre du serveur.
    void sixPremiersPassages()
    {
        Json etat = etatSimple();
        QStringList messages;
        for (int i = 1; i <= 7; ++i) {
            // All seven runs have the same date and status, so only the order sent by the server
            // can decide which six are kept.
            etat["passages"].push_back({{"id", i},
                                        {"destination", "local"},
                                        {"statut", "ok"},
                                        {"debut", "2026-12-21T02:00:00Z"},
                                        {"message", QStringLiteral("passage %1").arg(i).toStdString()}});
            if (i <= 6)
                messages << QStringLiteral("passage %1").arg(i);
        }
        banc_->serveur.repondre("GET", cheminEtat, Reponse::json(etat));
        ouvrirSession(true);
        auto *ecran = new EcranSauvegardes(*banc_->conteneur, false);
        banc_->colonne()->addWidget(ecran);
        montrer();
        QTRY_VERIFY(ecran->findChild<LignePassageSauvegarde *>());
        QStringList montres;
        // The second line of each row is its message. value(1) gives an empty text if that line is
        // missing, so the comparison fails cleanly instead of stopping on an index out of range.
        for (LignePassageSauvegarde *ligne : ecran->findChildren<LignePassageSauvegarde *>())
            montres << ligne->texte()->texte().split(QLatin1Char('\n')).value(1);
        QCOMPARE(montres, messages);
    }

    // Les dates de chaque destination réglée sous le nom du dossier.
    void copiesDuDossier()
    {
        const Json donnees = donneesEssai();
        // The JSON is read directly, without a server, to feed the function with the sample
        // dossier and its destinations.
        const EtatSauvegardes etat = lireEtatSauvegardesJson(donnees);
        // The second destination of the sample is not set up, so it has no line at all.
        QCOMPARE(copiesDossier(etat.dossiers.first(), etat.destinations),
                 QStringList{QStringLiteral("Local : 21/12/2026 à 03:00")});
        // A changed copy: writing to deux detaches it, and etat keeps its own destinations.
        QList<DestinationSauvegarde> deux = etat.destinations;
        deux[1].reglee = true;
        // Once set up, the same destination appears with a dash, because the dossier has no copy
        // there.
        QCOMPARE(copiesDossier(etat.dossiers.first(), deux),
                 (QStringList{QStringLiteral("Local : 21/12/2026 à 03:00"), QStringLiteral("En ligne : —")}));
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
        // A named object, so that it lives until the end of the function, past both captures.
        const AffichageProvisoire affichage(1.0, sombre ? paletteSombre : paletteClaire);
        const QString suffixe = sombre ? QStringLiteral("sombre") : QStringLiteral("claire");
        // The sample is loaded with what a calm state would not show: an alert, a missing
        // password, a failed destination and a failed restore test with its author.
        Json etat = donneesEssai();
        etat["alerte"] = "La dernière sauvegarde locale date de plus de 2 jours.";
        etat["mot_de_passe"] = false;
        etat["destinations"][0]["derniere_erreur"] = "Disque plein";
        etat["destinations"][0]["dernier_echec"] = "2026-12-21T03:00:00Z";
        etat["passages"].push_back({{"id", 2},
                                    {"destination", "en_ligne"},
                                    {"type", "essai"},
                                    {"statut", "echec"},
                                    {"debut", "2026-12-20T03:00:00Z"},
                                    {"message", "Aucun compte de sauvegarde en ligne."},
                                    {"demande_par", "Awa Koné"}});
        banc_->serveur.repondre("GET", cheminEtat, Reponse::json(etat));
        ouvrirSession(true);
        auto *page = new QWidget;
        auto *disposition = new QVBoxLayout(page);
        disposition->setContentsMargins(0, 0, 0, 0);
        auto *bandeau = new BandeauSauvegardes(*banc_->conteneur, QMargins(24, 16, 24, 0));
        disposition->addWidget(bandeau);
        disposition->addStretch(1);
        banc_->colonne()->addWidget(page);
        montrer();
        QTRY_VERIFY(bandeau->isVisible());
        // Gives the event loop time to paint before the picture is taken.
        QTest::qWait(30);
        // The suffix keeps the light and dark rows from writing over each other's picture.
        enregistrerCapture(&banc_->fenetre, QStringLiteral("bandeau-sauvegardes-") + suffixe);
        QTest::mouseClick(bandeau->findChild<QPushButton *>(QStringLiteral("ouvrir-sauvegardes")), Qt::LeftButton);
        QWidget *dialogue = nullptr;
        QTRY_VERIFY((dialogue = HoteDialogues::dessus(&banc_->fenetre)));
        // An open dialog may still be loading. A run on display proves that the state has arrived,
        // so the picture is not taken of an empty screen.
        QTRY_VERIFY(dialogue->findChild<LignePassageSauvegarde *>());
        QTest::qWait(50);
        enregistrerCapture(&banc_->fenetre, QStringLiteral("dialogue-sauvegardes-") + suffixe);
        // The cast is unchecked: it relies on the top dialog being a DialogueSuperpose, which
        // gives access to annuler().
        static_cast<DialogueSuperpose *>(dialogue)->annuler();
        QTRY_COMPARE(HoteDialogues::nombreOuverts(&banc_->fenetre), 0);
    }

private:
    // Call it after preparing the server, as the tests here do, since reads may start once a
    // session exists. The profile goes through the real JSON reader and no dossier is opened.
    void ouvrirSession(bool administrateur)
    {
        banc_->ouvrirSessionSansDossier(lireProfilJson(profilJson(administrateur)), QStringLiteral("J1"));
    }

    // Call it once the widgets are in place. QVERIFY returns from this helper only: a failure is
    // recorded, but the calling test carries on.
    void montrer() { QVERIFY(banc_->montrerFenetre()); }

    // Owned by the fixture: created in init(), destroyed in cleanup(), and null outside a test
    // row.
    std::unique_ptr<BancEcran> banc_;
};

// Creates the QApplication that widgets need. The .moc file is included because the Q_OBJECT class
// lives in this .cpp.
QTEST_MAIN(TestSauvegardes)
#include "tst_sauvegardes.moc"
