// Le banc des écrans : droits du dossier ouvert, barre de messages, recherche par clé, captures.
#include "api/client_api.h"
#include "api/session_providers.h"
#include "api/stockage_session.h"
#include "socle/ui/navigation.h"
#include "socle/ui/routeur.h"
#include "support/banc_ecran.h"
#include "support/enregistrements_json.h"
#include "support/outils_api.h"
#include "ui/barre_messages.h"

#include <QFileInfo>
#include <QLabel>
#include <QTest>

// Each case builds its own BancEcran, so no server, container or session passes from one to the
// next. The cases check pret() before they use the container, because a failed QVERIFY returns at
// once and spares the rest from running on a bench that did not start.
class TestBancEcran : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void droitsDuDossier_data()
    {
        QTest::addColumn<QStringList>("permissions");
        QTest::addColumn<bool>("voirMontants");
        // The two rows differ in voirMontants as well as in permissions, so the change made at the
        // end of the case is tried in both directions.
        QTest::addRow("comptage seul, montants masqués") << QStringList{"inventaires.compter"} << false;
        QTest::addRow("registre complet") << QStringList{"biens.voir", "biens.proposer", "biens.qualifier"} << true;
    }

    void droitsDuDossier()
    {
        QFETCH(QStringList, permissions);
        QFETCH(bool, voirMontants);
        BancEcran banc({.permissions = permissions, .voirMontants = voirMontants});
        QVERIFY(banc.pret());
        const DossierAutorisePtr acces = banc.acces();
        QCOMPARE(acces->id, 3);
        QCOMPARE(acces->voirMontants, voirMontants);
        for (const QString &p : permissions)
            QVERIFY(possedeDroit(*acces, p));
        // No row grants this permission, which makes it a valid refusal here and a visible gain
        // once changerDroits has run.
        QVERIFY(!possedeDroit(*acces, QStringLiteral("acces.gerer")));
        // Les lectures partent vers le serveur factice avec le jeton de la session.
        banc.serveur.repondre("GET", QStringLiteral("/api/dossiers/3/biens/statistiques"),
                              Reponse::json({{"biens", 4}}));
        // The 3 in the path and in the call is the id checked on acces above; a request for
        // another dossier would miss the scripted route and get the default 404.
        QCOMPARE(attendre(banc.conteneur->lire(clientApiProvider)->lireStatistiquesBiens(3)).biens, 4);
        // last() needs a non-empty list; the 4 just obtained from the server shows that a request
        // reached this path.
        QCOMPARE(banc.lectures(QStringLiteral("/api/dossiers/3/biens/statistiques")).last().entete("Authorization"),
                 QByteArray("Bearer jeton-essai"));

        // Inverting the row's value proves that the flag really changes: false becomes true for
        // the counting row, true becomes false for the full one.
        banc.changerDroits({QStringLiteral("acces.gerer")}, !voirMontants);
        // The rights are read again through banc.acces(), since the local acces was taken before
        // the change.
        QVERIFY(possedeDroit(*banc.acces(), QStringLiteral("acces.gerer")));
        QCOMPARE(banc.acces()->voirMontants, !voirMontants);
    }

    void ecranMessagesEtCaptures()
    {
        BancEcran banc;
        QVERIFY(banc.pret());
        auto *ecran = new QLabel(QStringLiteral("Écran d’essai"));
        ecran->setObjectName(QStringLiteral("ecran-essai"));
        QCOMPARE(banc.montrer(ecran), ecran);
        QVERIFY(banc.visible(QStringLiteral("ecran-essai")));
        QCOMPARE(banc.trouver<QLabel>(QStringLiteral("ecran-essai")), ecran);
        afficherMessage(ecran, QStringLiteral("Bien enregistré."));
        QVERIFY(banc.barre()->messageVisible());
        QCOMPARE(banc.barre()->texteCourant(), QStringLiteral("Bien enregistré."));
        // Le message s'en va à l'horloge manuelle, sans attendre.
        banc.horloge->avancer(std::chrono::milliseconds(4100));
        // The 4100 ms pass on the manual clock only; QTRY_VERIFY then turns the event loop so that
        // work queued by that advance can finish.
        QTRY_VERIFY(!banc.barre()->messageVisible());
        banc.capturerDeuxPalettes(QStringLiteral("banc-ecran"));
        QVERIFY(QFileInfo::exists(banc.capturer(QStringLiteral("banc-ecran"))));
        // Compares addresses, not colours: the palette is state shared by the whole process, so a
        // capture that left the dark one in place would affect later cases.
        QCOMPARE(&paletteCourante(), &paletteClaire);
    }

    // Sans dossier : le profil des options ou celui donné, ouvert par le vrai détenteur, aucun
    // dossier courant ; sans session, rien d'ouvert.
    void sessions()
    {
        BancEcran sansDossier({.session = SessionBanc::sansDossier, .jeton = QStringLiteral("J7")});
        QVERIFY(sansDossier.pret());
        const auto etat = sansDossier.conteneur->lire(sessionProvider);
        // Two separate conditions: aValeur() says the provider has settled on a value, and
        // valeur() says that this value holds a session.
        QVERIFY(etat.aValeur() && etat.valeur());
        QCOMPARE(etat.valeur()->jeton, QStringLiteral("J7"));
        QVERIFY(!etat.valeur()->dossier);
        QCOMPARE(etat.valeur()->profil->utilisateur.nom, QStringLiteral("Awa Koné"));
        // Without a dossier, acces() still returns an object that can be read, with id 0 instead
        // of the 3 seen in droitsDuDossier.
        QCOMPARE(sansDossier.acces()->id, 0);

        BancEcran aucune({.session = SessionBanc::aucune});
        QVERIFY(aucune.pret());
        const auto vide = aucune.conteneur->lire(sessionProvider);
        // Having no session is a settled value that is empty, unlike a provider that has no value
        // yet; testing only the second half would not tell them apart.
        QVERIFY(vide.aValeur() && !vide.valeur());
        auto profil = std::make_shared<Profil>();
        profil->utilisateur = {.id = 9, .nom = QStringLiteral("Kouassi Yao")};
        // Id 9 and token J9 differ from what the first bench uses, so the checks below can pass
        // only with the profile and token given here.
        aucune.ouvrirSessionSansDossier(profil, QStringLiteral("J9"));
        const auto ouverte = aucune.conteneur->lire(sessionProvider);
        QVERIFY(ouverte.aValeur() && ouverte.valeur());
        QCOMPARE(ouverte.valeur()->jeton, QStringLiteral("J9"));
        QCOMPARE(ouverte.valeur()->profil->utilisateur.id, 9);
        QVERIFY(!ouverte.valeur()->dossier);
    }

    // Départ différé : l'essai prépare le serveur et la session gardée au poste ; le banc garde ce
    // serveur et restaure cette session par le vrai détenteur, qui relit le profil au serveur.
    void departDiffere()
    {
        BancEcran banc({.session = SessionBanc::aucune, .horlogeManuelle = false, .departDiffere = true});
        // With departDiffere the constructor stops short of starting, so the container and the
        // clock are still null and must not be dereferenced before demarrer().
        QVERIFY(!banc.pret());
        QVERIFY(!banc.conteneur);
        QVERIFY(!banc.horloge);
        banc.serveur.repondre("GET", QStringLiteral("/api/moi"),
                              Reponse::json(profilJson({.id = 4, .nom = "Kouassi Yao"})));
        // The server has to listen before the session is built, because adresse() is empty until
        // then and the port is chosen by the system.
        QVERIFY(banc.serveur.demarrer());
        const quint16 port = banc.serveur.port();
        // The stored name is deliberately stale: finding "Kouassi Yao" in the session later shows
        // that the profile came from the server and not from storage.
        const Session gardee{.adresse = banc.serveur.adresse(),
                             .jeton = QStringLiteral("J5"),
                             .profil = lireProfilJson(profilJson({.id = 4, .nom = "Ancien nom"}))};
        // Inserted straight into valeurs, so the storage journal shows no write. It must be there
        // before demarrer(), which restores the session from it.
        banc.services.stockage->valeurs.insert(StockageSession::cleSession,
                                               QString::fromUtf8(encoderJson(versJson(gardee))));

        QVERIFY(banc.demarrer());
        QVERIFY(banc.pret());
        // An unchanged port shows that demarrer() kept the server already listening; a move to
        // another port would leave the stored address pointing nowhere.
        QCOMPARE(banc.serveur.port(), port);
        const auto etat = banc.conteneur->lire(sessionProvider);
        QVERIFY(etat.aValeur() && etat.valeur());
        QCOMPARE(etat.valeur()->jeton, QStringLiteral("J5"));
        QCOMPARE(etat.valeur()->profil->utilisateur.nom, QStringLiteral("Kouassi Yao"));
        // Exactly one read is expected: zero would mean the stored profile was taken as it is, two
        // that the restoration ran twice.
        QCOMPARE(banc.lectures(QStringLiteral("/api/moi")).size(), 1);
        QCOMPARE(banc.lectures(QStringLiteral("/api/moi")).first().entete("Authorization"), QByteArray("Bearer J5"));
    }

    // Avec la vraie vue racine, le routeur mène sans session à la connexion ; la barre de
    // messages reste celle du banc, au-dessus.
    void vraiRouteur()
    {
        BancEcran banc({.session = SessionBanc::aucune, .vraiRouteur = true});
        QVERIFY(banc.pret());
        QVERIFY(banc.racine());
        QCOMPARE(banc.ecran(), banc.racine());
        // The redirection may need some turns of the event loop, hence the repeated comparison
        // instead of an immediate one.
        QTRY_COMPARE(banc.conteneur->lire(routeurProvider)->location(), QStringLiteral("/connexion"));
        // findChildren searches the whole widget tree, so equality with a one-item list proves
        // both that no second bar exists and that the one found belongs to the bench.
        QCOMPARE(banc.fenetre.findChildren<BarreMessages *>(), QList<BarreMessages *>{banc.barre()});
        afficherMessage(banc.racine(), QStringLiteral("Bien enregistré."));
        QVERIFY(banc.barre()->messageVisible());
    }
};

// The moc file is included below because the Q_OBJECT class is defined in this source and not in a
// header; without it the meta-object code would be missing at link time.
QTEST_MAIN(TestBancEcran)
#include "tst_banc_ecran.moc"
