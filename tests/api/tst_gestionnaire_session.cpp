// Le détenteur de la session : restauration, sondage, connexion, installation, changements
// de dossier et de profil, fermeture ; toujours écrit dans le coffre avant d'être publié.

#include "support/outils_api.h"

#include "api/adresse.h"
#include "api/session_providers.h"
#include "support/certificats.h"
#include "support/enregistrements_json.h"
#include "support/serveur_factice.h"
#include "support/services_factices.h"

#include <QTest>

#include <memory>

namespace {

using EtatSession = EtatAsync<std::optional<Session>>;

// The id drives the other fields: dossierJson(3) gives code "D3" and name "Dossier 3". The exemple
// flag matters when a connection chooses which dossier to open.
Json dossierJson(qint64 id, bool exemple = false)
{
    return Json{{"id", id},
                {"code", "D" + std::to_string(id)},
                {"nom", "Dossier " + std::to_string(id)},
                {"permissions", Json::array({"biens.voir"})},
                {"exemple", exemple}};
}

// Fixes the user so that tests vary only the dossiers. The leading :: is required: inside this
// namespace the plain name would find this function and hide the shared helper.
Json profilJson(Json dossiers)
{
    return ::profilJson({.id = 7, .nom = "Awa", .email = "awa@exemple.ci"}, std::move(dossiers));
}

} // namespace

// Lets dossierInitial carry an optional id, including "none", through a test data column.
Q_DECLARE_METATYPE(std::optional<qint64>)

class TestGestionnaireSession : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void sansSessionGardee();
    void refusParLeServeur_data();
    void refusParLeServeur();
    void serveurInjoignable();
    void dossierDisparuDuProfil();
    void echecDuCoffre();

    void connexion();
    void dossierInitial_data();
    void dossierInitial();
    void connexionSansEmpreinteRetireLAncienne();
    void connexionRefuseeNeChangeRien();

    void coffreAvantPublication();
    void choisirEtQuitterLeDossier();
    void rafraichirProfil();
    void fermerSansReseau();
    void installer();

    void sonderServeurAutoSigne();
    void sonderServeurCertificatChange();

private:
    QString adresse() const { return serveur_->adresse(); }
    void stockerSession(std::optional<qint64> dossier, Json dossiers, const QString &adresse);
    EtatSession attendreSession();
    // The reference belongs to conteneur_, so it must not be kept past cleanup.
    GestionnaireSession &gestionnaire() { return conteneur_->notificateur(sessionProvider); }
    // A missing key reads as an empty string here. Tests that must prove the session is gone
    // therefore look at contains instead.
    QString sessionStockee() const { return services_.stockage->valeurs.value(StockageSession::cleSession); }

    ServicesFactices services_;
    std::unique_ptr<ServeurFactice> serveur_;
    std::unique_ptr<Conteneur> conteneur_;
};

void TestGestionnaireSession::init()
{
    // Starts each test with a new vault, so no session, address or fingerprint survives from the
    // previous one. The container comes last because it is built from these services.
    services_ = ServicesFactices{};
    serveur_ = std::make_unique<ServeurFactice>();
    QVERIFY(serveur_->demarrer());
    conteneur_ = std::make_unique<Conteneur>(services_.surcharges());
}

void TestGestionnaireSession::cleanup()
{
    // The container goes first, while the server and the services it was built on still exist.
    conteneur_.reset();
    serveur_.reset();
}

// Call it before attendreSession, whose first reading starts the restoration. The dossier is not
// checked against the profile, which lets tests keep a dossier the profile does not list, such as
// 4 when only 3 is there.
void TestGestionnaireSession::stockerSession(std::optional<qint64> dossier, Json dossiers, const QString &adresse)
{
    const Session s{.adresse = adresse,
                    .jeton = QStringLiteral("jeton-garde"),
                    .profil = lireProfilJson(profilJson(std::move(dossiers))),
                    .dossier = dossier,
                    .empreinte = std::nullopt};
    // Inserted straight into the map rather than through a vault write, so that preparing a test
    // does not count as an operation of the code under test.
    services_.stockage->valeurs.insert(StockageSession::cleSession, QString::fromUtf8(encoderJson(versJson(s))));
}

// Reads the provider once to set the restoration going, then runs the event loop until the state
// stops loading, for ten seconds at most. On a timeout it only warns and returns the state as it
// is, leaving the caller's checks to fail. Tests also call it before acting, so that a late
// restoration cannot overwrite what they do.
EtatSession TestGestionnaireSession::attendreSession()
{
    conteneur_->lire(sessionProvider);
    const bool fini = QTest::qWaitFor([&] { return !conteneur_->lire(sessionProvider).enChargement(); }, 10000);
    if (!fini)
        qWarning("la restauration ne s'est pas terminée");
    return conteneur_->lire(sessionProvider);
}

void TestGestionnaireSession::sansSessionGardee()
{
    const EtatSession etat = attendreSession();
    // Two levels to tell apart: aValeur() says the restoration succeeded, while valeur() is empty
    // when no session is open.
    QVERIFY(etat.aValeur());
    QVERIFY(!etat.valeur());
    QVERIFY(!gestionnaire().message());
    // With no token kept there is nothing to verify, so the server must not be contacted.
    QCOMPARE(serveur_->nombreRequetes(), 0);
}

// The server sends the same text in both rows. For 401 the client's own sentence replaces it; for
// 403 the server's text is shown as received.
void TestGestionnaireSession::refusParLeServeur_data()
{
    QTest::addColumn<int>("statut");
    QTest::addColumn<QString>("message");
    QTest::addRow("401") << 401 << QStringLiteral("Votre session a pris fin : reconnectez-vous.");
    QTest::addRow("403") << 403 << QStringLiteral("Votre compte est suspendu.");
}

void TestGestionnaireSession::refusParLeServeur()
{
    QFETCH(int, statut);
    QFETCH(QString, message);
    stockerSession(3, Json::array({dossierJson(3)}), adresse());
    serveur_->repondre("GET", "/api/moi", Reponse::erreur(statut, QStringLiteral("Votre compte est suspendu.")));

    const EtatSession etat = attendreSession();
    QVERIFY(etat.aValeur());
    QVERIFY(!etat.valeur());
    QCOMPARE(gestionnaire().message(), std::optional<QString>(message));
    // A refused session is also removed from the vault, otherwise the next start would try the
    // same token again.
    QVERIFY(!services_.stockage->valeurs.contains(StockageSession::cleSession));
    QCOMPARE(serveur_->derniere().entete("Authorization"), QByteArray("Bearer jeton-garde"));
    // L'écran de connexion prend le message une fois.
    QCOMPARE(gestionnaire().prendreMessage(), std::optional<QString>(message));
    QVERIFY(!gestionnaire().message());
}

void TestGestionnaireSession::serveurInjoignable()
{
    // Un port fermé de la boucle locale : connexion refusée.
    const QString ferme = QStringLiteral("http://127.0.0.1:1");
    // Dossier 4 is deliberately missing from the kept profile: any check or correction made while
    // offline would change it and show up below.
    stockerSession(4, Json::array({dossierJson(3)}), ferme);
    const QString avant = sessionStockee();

    const EtatSession etat = attendreSession();
    QVERIFY(etat.aValeur() && etat.valeur());
    // Publiée telle que gardée : profil et dossier non réécrits, même un dossier absent du profil.
    QCOMPARE(etat.valeur()->dossier, std::optional<qint64>(4));
    // Encoding the published session again must give the exact stored text, which covers every
    // encoded field at once.
    QCOMPARE(QString::fromUtf8(encoderJson(versJson(*etat.valeur()))), avant);
    QCOMPARE(sessionStockee(), avant);
    QVERIFY(!gestionnaire().message());
    // Equal content could also result from rewriting the same text; the journal shows that no
    // write took place.
    QVERIFY(!services_.stockage->journal.contains(QStringLiteral("ecrire tavelin.session")));
}

// The kept dossier 4 is no longer listed and two others remain, so no single candidate can replace
// it and the session opens without a dossier. With one left, as in rafraichirProfil, that one is
// taken.
void TestGestionnaireSession::dossierDisparuDuProfil()
{
    stockerSession(4, Json::array({dossierJson(3)}), adresse());
    serveur_->repondre("GET", "/api/moi", Reponse::json(profilJson(Json::array({dossierJson(5), dossierJson(6)}))));

    const EtatSession etat = attendreSession();
    QVERIFY(etat.aValeur() && etat.valeur());
    QVERIFY(!etat.valeur()->dossier);
    QCOMPARE(etat.valeur()->profil->dossiers.size(), 2);
    // The corrected session is saved as well as published, so the vault no longer names dossier 4.
    QCOMPARE(sessionStockee(), QString::fromUtf8(encoderJson(versJson(*etat.valeur()))));
}

void TestGestionnaireSession::echecDuCoffre()
{
    // Set before the first reading, so the restoration itself meets the failure. It must end as an
    // error and not pass for "no session kept".
    services_.stockage->echouer = true;
    const EtatSession etat = attendreSession();
    QVERIFY(etat.aErreur());
    QVERIFY(!etat.aValeur());
}

void TestGestionnaireSession::connexion()
{
    // The connection response is a profile with the token added at the same level, built in place
    // by a lambda called at once.
    serveur_->repondre("POST", "/api/connexion", Reponse::json([] {
                           Json corps = profilJson(Json::array({dossierJson(3)}));
                           corps["jeton"] = "jeton-neuf";
                           return corps;
                       }()));
    QVERIFY(!attendreSession().valeur());

    // Spaces and a final slash imitate careless typing. The checks below follow each form of it:
    // what is sent, what is remembered and what the session holds.
    const QString tapee = QStringLiteral("  ") + adresse() + QStringLiteral("/  ");
    attendre(gestionnaire().seConnecter(tapee, QStringLiteral("  Awa@Exemple.CI "), std::nullopt,
                                        QStringLiteral(" secret ")));

    const RequeteRecue requete = serveur_->derniere();
    QVERIFY(requete.json);
    QCOMPARE(QString::fromStdString((*requete.json)["email"].get<std::string>()), QStringLiteral("awa@exemple.ci"));
    // Unlike the email, which is trimmed and lowered, the password goes out untouched: its spaces
    // may be part of it.
    QCOMPARE(QString::fromStdString((*requete.json)["mot_de_passe"].get<std::string>()), QStringLiteral(" secret "));
    QCOMPARE(QString::fromStdString((*requete.json)["appareil"].get<std::string>()),
             QStringLiteral("Tavelin bureau · PC Windows POSTE-ESSAI"));
    QVERIFY(!requete.aEntete("Authorization"));

    // The remembered address loses its outer spaces but keeps the slash that was typed, whereas
    // the session holds the normalised form.
    QCOMPARE(services_.stockage->valeurs.value(StockageSession::cleAdresse), adresse() + QStringLiteral("/"));
    QCOMPARE(services_.stockage->valeurs.value(StockageSession::cleEmail), QStringLiteral("awa@exemple.ci"));

    const EtatSession etat = conteneur_->lire(sessionProvider);
    QVERIFY(etat.aValeur() && etat.valeur());
    QCOMPARE(etat.valeur()->adresse, normaliserAdresse(tapee));
    QCOMPARE(etat.valeur()->jeton, QStringLiteral("jeton-neuf"));
    // The profile lists a single dossier, so it is opened without asking.
    QCOMPARE(etat.valeur()->dossier, std::optional<qint64>(3));
    QVERIFY(!etat.valeur()->empreinte);
}

void TestGestionnaireSession::dossierInitial_data()
{
    QTest::addColumn<bool>("secondExemple");
    QTest::addColumn<std::optional<qint64>>("attendu");
    // Dossier 3 is real and 8 is an example, so 3 is the one real choice and opens. In the next
    // row both are real, the choice is ambiguous and no dossier is opened.
    QTest::addRow("un réel et un exemple") << true << std::optional<qint64>(3);
    QTest::addRow("deux réels") << false << std::optional<qint64>();
}

void TestGestionnaireSession::dossierInitial()
{
    QFETCH(bool, secondExemple);
    QFETCH(std::optional<qint64>, attendu);
    Json corps = profilJson(Json::array({dossierJson(3), dossierJson(8, secondExemple)}));
    corps["jeton"] = "j";
    serveur_->repondre("POST", "/api/connexion", Reponse::json(corps));
    attendreSession();
    attendre(gestionnaire().seConnecter(adresse(), QStringLiteral("a@b.ci"), std::nullopt, QStringLiteral("x")));
    // The session itself exists in both rows; only its dossier may be empty.
    QCOMPARE(gestionnaire().sessionCourante()->dossier, attendu);
}

void TestGestionnaireSession::connexionSansEmpreinteRetireLAncienne()
{
    // Une empreinte retenue pour une autre forme de l'adresse ne compte pas ; celle de cette
    // adresse est retirée quand la connexion se fait sans empreinte.
    Json corps = profilJson(Json::array({dossierJson(3)}));
    corps["jeton"] = "j";
    serveur_->repondre("POST", "/api/connexion", Reponse::json(corps));
    attendreSession();
    const QString base = normaliserAdresse(adresse());
    attendre(gestionnaire().seConnecter(adresse(), QStringLiteral("a@b.ci"), std::nullopt, QStringLiteral("x")));
    // The vault was empty, yet the deletion is still issued: connecting without a fingerprint does
    // not first check whether one was kept.
    QVERIFY(services_.stockage->journal.contains(QStringLiteral("supprimer ") + cleEmpreinte(base)));

    // Et directement : « aucune empreinte » efface celle qui était retenue.
    services_.stockage->valeurs.insert(cleEmpreinte(base), QStringLiteral("AB").repeated(32));
    attendre(conteneur_->lire(stockageSessionProvider)->enregistrerEmpreinte(base, std::nullopt));
    QVERIFY(!services_.stockage->valeurs.contains(cleEmpreinte(base)));
}

void TestGestionnaireSession::connexionRefuseeNeChangeRien()
{
    serveur_->repondre("POST", "/api/connexion", Reponse::erreur(401, QStringLiteral("Identifiants incorrects.")));
    attendreSession();
    // Drops what the restoration recorded, so the loop at the end judges the refused connection
    // alone.
    services_.stockage->journal.clear();
    const auto erreur =
        erreurApiDe(gestionnaire().seConnecter(adresse(), QStringLiteral("a@b.ci"), std::nullopt, QStringLiteral("x")));
    QVERIFY(erreur);
    // The server's status reaches the caller, so a refusal can be told from an unreachable server,
    // which has none.
    QCOMPARE(erreur->statut(), std::optional<int>(401));
    QVERIFY(!gestionnaire().sessionCourante());
    // Rien n'a été écrit : ni identifiants, ni empreinte, ni session.
    for (const QString &operation : services_.stockage->journal)
        QVERIFY2(operation.startsWith(QStringLiteral("lire ")), qPrintable(operation));
}

void TestGestionnaireSession::coffreAvantPublication()
{
    Json corps = profilJson(Json::array({dossierJson(3), dossierJson(4)}));
    corps["jeton"] = "j";
    serveur_->repondre("POST", "/api/connexion", Reponse::json(corps));
    serveur_->repondre("POST", "/api/deconnexion", Reponse::json(Json::object()));
    attendreSession();
    // Sends out what the restoration left pending before listening starts; otherwise an extra
    // notification could shift the expected list.
    conteneur_->traiterEnAttente();

    // À chaque publication, le coffre tient déjà exactement ce qui est publié.
    QStringList constats;
    // Each notification adds two entries: whether the vault matches the published session, then
    // the last vault operation. The second shows that the session is written after the address,
    // the email and the fingerprint.
    const int ecoute = conteneur_->ecouter(sessionProvider, [&](const EtatSession &etat) {
        // An absent key becomes nullopt instead of an empty string, so that "no session stored"
        // can equal "no session published" after closing.
        const std::optional<QString> stockee = services_.stockage->valeurs.contains(StockageSession::cleSession)
                                                   ? std::optional<QString>(sessionStockee())
                                                   : std::nullopt;
        const std::optional<QString> publiee =
            etat.aValeur() && etat.valeur()
                ? std::optional<QString>(QString::fromUtf8(encoderJson(versJson(*etat.valeur()))))
                : std::nullopt;
        constats << (stockee == publiee ? QStringLiteral("ok") : QStringLiteral("écart"));
        constats << services_.stockage->journal.last();
    });
    // Les notifications d'un même tour se regroupent : on les fait partir après chaque opération.
    attendre(gestionnaire().seConnecter(adresse(), QStringLiteral("a@b.ci"), std::nullopt, QStringLiteral("x")));
    conteneur_->traiterEnAttente();
    attendre(gestionnaire().choisirDossier(4));
    conteneur_->traiterEnAttente();
    attendre(gestionnaire().choisirDossier(std::nullopt));
    conteneur_->traiterEnAttente();
    attendre(gestionnaire().fermerSession());
    // Four operations at two entries each make 8. The last one is not flushed by hand, so this
    // waits on the event loop for it.
    QTRY_COMPARE(constats.size(), 8);
    // The listener refers to the local constats and has to be removed before that list goes away.
    conteneur_->retirerEcoute(sessionProvider, ecoute);
    QCOMPARE(constats, (QStringList{"ok", "ecrire tavelin.session", "ok", "ecrire tavelin.session", "ok",
                                    "ecrire tavelin.session", "ok", "supprimer tavelin.session"}));
}

void TestGestionnaireSession::choisirEtQuitterLeDossier()
{
    stockerSession(3, Json::array({dossierJson(3), dossierJson(4)}), adresse());
    serveur_->repondre("GET", "/api/moi", Reponse::json(profilJson(Json::array({dossierJson(3), dossierJson(4)}))));
    attendreSession();
    // Kept for comparison: changing the dossier must carry over the profile already held and not
    // load another.
    const ProfilPtr profil = gestionnaire().sessionCourante()->profil;

    attendre(gestionnaire().choisirDossier(4));
    QCOMPARE(gestionnaire().sessionCourante()->dossier, std::optional<qint64>(4));
    QCOMPARE(gestionnaire().sessionCourante()->profil, profil);

    attendre(gestionnaire().choisirDossier(std::nullopt));
    // Leaving a dossier is not signing out: the session and its token stay, and only the dossier
    // is emptied.
    QVERIFY(gestionnaire().sessionCourante());
    QVERIFY(!gestionnaire().sessionCourante()->dossier);
    QCOMPARE(gestionnaire().sessionCourante()->jeton, QStringLiteral("jeton-garde"));
}

void TestGestionnaireSession::rafraichirProfil()
{
    stockerSession(4, Json::array({dossierJson(3), dossierJson(4)}), adresse());
    // The answers are served in order: the first goes to the restoration, the second to the
    // successful refresh, the third to the one that fails. An extra call to this route would shift
    // them.
    serveur_->repondreSuite("GET", "/api/moi",
                            {Reponse::json(profilJson(Json::array({dossierJson(3), dossierJson(4)}))),
                             Reponse::json(profilJson(Json::array({dossierJson(9)}))),
                             Reponse::erreur(500, QStringLiteral("Panne."))});
    attendreSession();
    QCOMPARE(gestionnaire().sessionCourante()->dossier, std::optional<qint64>(4));

    // Le dossier 4 a disparu et le profil n'en liste plus qu'un : celui-là.
    attendre(gestionnaire().rafraichirProfil());
    QCOMPARE(gestionnaire().sessionCourante()->dossier, std::optional<qint64>(9));

    const QString avant = sessionStockee();
    // A failed refresh is reported to its caller but changes neither the published session nor the
    // vault, so the user keeps working with the last known profile.
    const auto erreur = erreurApiDe(gestionnaire().rafraichirProfil());
    QVERIFY(erreur);
    QCOMPARE(gestionnaire().sessionCourante()->dossier, std::optional<qint64>(9));
    QCOMPARE(sessionStockee(), avant);

    // Le profil remplacé garde le dossier sans le vérifier.
    attendre(gestionnaire().remplacerProfil(lireProfilJson(profilJson(Json::array({dossierJson(1)})))));
    QCOMPARE(gestionnaire().sessionCourante()->dossier, std::optional<qint64>(9));
    // The new profile lists only dossier 1 while 9 stays open, so the two may disagree after this
    // call, unlike after a refresh.
    QCOMPARE(gestionnaire().sessionCourante()->profil->dossiers.first()->id, 1);
}

void TestGestionnaireSession::fermerSansReseau()
{
    // The connection is refused at this address. The restoration therefore keeps the session, and
    // closing it must succeed without the server hearing of it.
    stockerSession(3, Json::array({dossierJson(3)}), QStringLiteral("http://127.0.0.1:1"));
    QVERIFY(attendreSession().valeur());
    attendre(gestionnaire().fermerSession());
    QVERIFY(!gestionnaire().sessionCourante());
    // The closed state is a plain value without a session, not an error caused by the failed call.
    QVERIFY(conteneur_->lire(sessionProvider).aValeur());
    QVERIFY(!services_.stockage->valeurs.contains(StockageSession::cleSession));
    // A message explains a session ended by the server; closing it oneself leaves none.
    QVERIFY(!gestionnaire().message());
}

void TestGestionnaireSession::installer()
{
    // The single dossier is an example on purpose. The preference for real dossiers seen in
    // dossierInitial must not leave this profile without one.
    Json corps = profilJson(Json::array({dossierJson(5, true)}));
    corps["jeton"] = "jeton-installation";
    serveur_->repondre("POST", "/api/installation", Reponse::json(corps));
    attendreSession();

    const DonneesInstallation donnees{.code = QStringLiteral("123456"),
                                      .nom = QStringLiteral("Awa"),
                                      .email = QStringLiteral(" AWA@exemple.ci"),
                                      .motDePasse = QStringLiteral("mot de passe"),
                                      .dossier = Json{{"nom", "Pharmacie"}}};
    // installer() hands the session back to its caller, and nothing changes on screen until
    // ouvrirSession is called with it.
    const Session session = attendre(gestionnaire().installer(adresse(), donnees, std::nullopt));
    // Le seul dossier du profil est ouvert, même d'exemple ; rien n'est publié ni gardé.
    QCOMPARE(session.dossier, std::optional<qint64>(5));
    QCOMPARE(session.jeton, QStringLiteral("jeton-installation"));
    QVERIFY(!gestionnaire().sessionCourante());
    QVERIFY(!services_.stockage->valeurs.contains(StockageSession::cleSession));
    // The email is already remembered at this stage, in the cleaned form that is also sent to the
    // server.
    QCOMPARE(services_.stockage->valeurs.value(StockageSession::cleEmail), QStringLiteral("awa@exemple.ci"));
    const Json envoye = *serveur_->derniere().json;
    QCOMPARE(QString::fromStdString(envoye["email"].get<std::string>()), QStringLiteral("awa@exemple.ci"));
    QCOMPARE(QString::fromStdString(envoye["code"].get<std::string>()), QStringLiteral("123456"));

    attendre(gestionnaire().ouvrirSession(session));
    QCOMPARE(gestionnaire().sessionCourante()->jeton, QStringLiteral("jeton-installation"));
    // The vault must hold exactly the session that installer() returned, with no field changed on
    // the way.
    QCOMPARE(sessionStockee(), QString::fromUtf8(encoderJson(versJson(session))));
}

void TestGestionnaireSession::sonderServeurAutoSigne()
{
    const CertificatTest certificat = genererCertificatAutoSigne();
    QVERIFY2(certificat.estValide(), qPrintable(certificat.erreur));
    // A separate TLS server: the one started in init has no certificate and takes no part in this
    // test.
    ServeurFactice tls;
    QVERIFY(tls.demarrerTls(certificat.certificat, certificat.cle));
    tls.repondre("GET", "/api/installation", Reponse::json({{"neuf", true}}));
    attendreSession();
    services_.stockage->journal.clear();

    const ResultatSondage resultat = attendre(gestionnaire().sonderServeur(tls.adresse()));
    // The seen fingerprint is returned with the answer, so the caller has it at hand for the
    // connection that follows.
    QCOMPARE(resultat.empreinte, std::optional<QString>(certificat.empreinte()));
    QVERIFY(resultat.neuf);
    // La première tentative s'arrête à la poignée de main ; la seconde, épinglée, passe.
    QCOMPARE(tls.nombreRequetes(), 1);
    // A single reading, of the fingerprint kept for this address, and no writing: probing a server
    // does not make its certificate a kept one.
    QCOMPARE(services_.stockage->journal,
             QStringList{QStringLiteral("lire ") + cleEmpreinte(normaliserAdresse(tls.adresse()))});
}

void TestGestionnaireSession::sonderServeurCertificatChange()
{
    const CertificatTest ancien = genererCertificatAutoSigne();
    const CertificatTest nouveau = genererCertificatAutoSigne();
    QVERIFY(ancien.estValide() && nouveau.estValide());
    ServeurFactice tls;
    QVERIFY(tls.demarrerTls(nouveau.certificat, nouveau.cle));
    tls.repondre("GET", "/api/installation", Reponse::json({{"neuf", false}}));
    // Stored under the normalised address, since that is the key the probe looks up. Any other
    // form would go unnoticed and the case would become a first contact.
    services_.stockage->valeurs.insert(cleEmpreinte(normaliserAdresse(tls.adresse())), ancien.empreinte());
    attendreSession();

    const auto erreur = erreurApiDe(gestionnaire().sonderServeur(tls.adresse()));
    QVERIFY(erreur);
    QVERIFY(erreur->certificatChange());
    // The second attempt made for an unknown certificate must not happen here: accepting the new
    // fingerprint by itself would empty the pin of meaning.
    QCOMPARE(tls.nombreRequetes(), 0);
}

// No window is needed; a QCoreApplication is enough for the timers, the network and the
// container's notifications.
QTEST_GUILESS_MAIN(TestGestionnaireSession)
#include "tst_gestionnaire_session.moc"
