// L'envoi de l'installation par l'assistant : la requête exacte, la session rendue et ce qui
// est retenu, le serveur déjà installé, les refus et où ils mènent, un seul envoi à la fois.

#include "tst_assistant_installation_banc.h"

#include "api/adresse.h"
#include "api/stockage_session.h"
#include "support/certificats.h"

#include <QApplication>

namespace {

// Success body used by requeteEtSession and echecDuCoffre. The token "jeton-neuf", the e-mail and
// dossier 12 come back in the session that requeteEtSession checks, so a change here has to be
// carried over there.
Json reponseInstallation()
{
    return Json{{"jeton", "jeton-neuf"},
                {"utilisateur", {{"id", 1}, {"nom", "Awa Koné"}, {"email", "awa.kone@exemple.ci"}}},
                {"dossiers", Json::array({Json{{"id", 12},
                                               {"code", "TDN"},
                                               {"nom", "Transports du Nord"},
                                               {"permissions", Json::array({"biens.voir"})},
                                               {"exemple", false}}})}};
}

// Serialized text rather than Json values goes to QCOMPARE, so a mismatch prints both bodies in
// full, and the order of the keys counts as far as Json keeps it.
QString texte(const Json &valeur)
{
    return QString::fromStdString(valeur.dump());
}

} // namespace

// Each test builds its own BancAssistant, prepares the server's answer, opens the wizard, fills
// the steps and presses the next button. The sending then runs in the event loop, so the tests
// wait with QTRY on one of two signals: banc.resultat filled, when the wizard is expected to end,
// or etat().occupe back to false, when it is expected to stay open.
class TestAssistantInstallationEnvoi : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the tests. The certificate is generated here and reused by the two tests
    // that start a TLS server, which also pin its fingerprint.
    void initTestCase()
    {
        chargerPolices();
        BancEcran::installerPalette(paletteClaire);
        certificat_ = genererCertificatAutoSigne();
        // A failure here makes Qt Test skip the test functions, and the message carries the
        // generator's own error text.
        QVERIFY2(certificat_.estValide(), qPrintable(certificat_.erreur));
    }

    // For the two choice fields, -1 leaves the field untouched and any other value is a zero-based
    // entry: 6 gives month 7, 1 gives "jours", while untouched fields give 1 and "mois". An empty
    // code also means untouched. A company name made of blanks must vanish from the body instead
    // of being sent empty.
    void requeteEtSession_data()
    {
        QTest::addColumn<bool>("empreinteDonnee");
        QTest::addColumn<QString>("raisonSociale");
        QTest::addColumn<int>("entreeMois");
        QTest::addColumn<int>("entreeProrata");
        QTest::addColumn<QString>("codeDossier");
        QTest::addColumn<QString>("dossierAttendu");
        QTest::addRow("empreinte confirmée, sans raison sociale, choix par défaut")
            << true << QStringLiteral("   ") << -1 << -1 << QString()
            << QStringLiteral(
                   R"({"nom":"Transports du Nord","code":"TDN","mois_ouverture_exercice":1,"prorata":"mois"})");
        QTest::addRow("empreinte déjà retenue, raison sociale, juillet au jour près, code en minuscules")
            << false << QStringLiteral("  Transports du Nord SARL ") << 6 << 1 << QStringLiteral(" tdn2 ")
            << QStringLiteral(R"({"nom":"Transports du Nord","code":"TDN2","raison_sociale":"Transports du Nord SARL",)"
                              R"("mois_ouverture_exercice":7,"prorata":"jours"})");
    }

    // Une seule requête, ses clés dans l'ordre, au serveur épinglé ; la session rendue sans
    // être publiée, l'empreinte épinglée, l'adresse et l'e-mail retenus.
    void requeteEtSession()
    {
        QFETCH(bool, empreinteDonnee);
        QFETCH(QString, raisonSociale);
        QFETCH(int, entreeMois);
        QFETCH(int, entreeProrata);
        QFETCH(QString, codeDossier);
        QFETCH(QString, dossierAttendu);
        BancAssistant banc;
        ServeurFactice tls;
        QVERIFY(tls.demarrerTls(certificat_.certificat, certificat_.cle));
        tls.repondre("POST", "/api/installation", Reponse::json(reponseInstallation()));
        const QString fp = certificat_.empreinte();
        // In the row without a fingerprint argument, the pin is placed in storage before the
        // wizard opens, under the key built from the address without its final slash. The wizard
        // is given the address with the slash and still has to find it.
        if (!empreinteDonnee)
            banc.services.stockage->valeurs.insert(cleEmpreinte(tls.adresse()), fp);
        // The extra slash separates two forms of the address checked at the end: the session must
        // carry tls.adresse(), while the remembered address must stay exactly as typed.
        const QString tapee = tls.adresse() + QStringLiteral("/");

        // The explicit optional gives both branches of the conditional a common type; a plain
        // QString and nullopt have none.
        AssistantInstallation *page = banc.ouvrir(tapee, empreinteDonnee ? std::optional<QString>(fp) : std::nullopt);
        QVERIFY(page);
        // Outer blanks must be dropped but the case kept: the request is expected to hold
        // "k7qp-2m9d-x4ta", still in lower case.
        banc.taper("premier-demarrage-code", QStringLiteral(" k7qp-2m9d-x4ta "));
        banc.continuer();
        banc.taper("premier-demarrage-nom", QStringLiteral("  Awa Koné "));
        banc.taper("premier-demarrage-email", QStringLiteral(" Awa.Kone@Exemple.CI "));
        // The password is the exception to trimming: its leading and trailing spaces are part of
        // it and must reach the server unchanged.
        banc.taper("premier-demarrage-mot-de-passe", QStringLiteral(" Baobab 2024 "));
        banc.taper("premier-demarrage-confirmation", QStringLiteral(" Baobab 2024 "));
        banc.continuer();
        banc.taper("premier-demarrage-dossier-nom", QStringLiteral("Transports du Nord"));
        // The test is needed because taper with an empty text presses Backspace on the selection,
        // which would clear the field. Left alone, the field must yield "TDN" for "Transports du
        // Nord".
        if (!codeDossier.isEmpty())
            banc.taper("premier-demarrage-dossier-code", codeDossier);
        banc.taper("premier-demarrage-raison-sociale", raisonSociale);
        if (entreeMois >= 0)
            banc.page()
                ->findChild<ChampChoixBase *>(QStringLiteral("premier-demarrage-mois"))
                ->choisirEntree(entreeMois);
        if (entreeProrata >= 0)
            banc.page()
                ->findChild<ChampChoixBase *>(QStringLiteral("premier-demarrage-prorata"))
                ->choisirEntree(entreeProrata);
        banc.services.stockage->journal.clear();
        banc.continuer();

        // The result is written by suivreAssistant once the wizard's coroutine returns. The limit
        // is raised from the default five seconds to ten for this exchange over TLS.
        QTRY_VERIFY_WITH_TIMEOUT(banc.resultat->has_value(), 10000);
        // The count covers whatever the server received, so it also rules out a probe before the
        // POST or a profile request after it.
        QCOMPARE(tls.nombreRequetes(), 1);
        const RequeteRecue requete = tls.derniere();
        QCOMPARE(requete.methode, QByteArray("POST"));
        QCOMPARE(requete.chemin, QStringLiteral("/api/installation"));
        // No token exists before the installation, so the request must go out without one.
        QVERIFY(!requete.aEntete("Authorization"));
        QVERIFY(requete.json);
        // The keys are inserted in the order the body is expected to have, with the dossier last,
        // because the comparison is made on the serialized text.
        Json attendu = Json::object();
        attendu["code"] = "k7qp-2m9d-x4ta";
        attendu["nom"] = "Awa Koné";
        attendu["email"] = "awa.kone@exemple.ci";
        attendu["mot_de_passe"] = " Baobab 2024 ";
        attendu["appareil"] = "Tavelin bureau · PC Windows POSTE-ESSAI";
        attendu["dossier"] = analyserJson(dossierAttendu.toUtf8());
        QCOMPARE(texte(*requete.json), texte(attendu));
        QVERIFY((*requete.json)["dossier"]["mois_ouverture_exercice"].is_number_integer());

        // The first star goes through the shared pointer, the second through the optional, which
        // leaves the variant: a Session on success, a QString when the wizard ends on a message.
        QVERIFY(std::holds_alternative<Session>(**banc.resultat));
        const Session &session = std::get<Session>(**banc.resultat);
        QCOMPARE(session.adresse, tls.adresse());
        QCOMPARE(session.jeton, QStringLiteral("jeton-neuf"));
        QCOMPARE(session.dossier, std::optional<qint64>(12));
        QCOMPARE(session.empreinte, std::optional<QString>(fp));
        QCOMPARE(session.profil->utilisateur.email, QStringLiteral("awa.kone@exemple.ci"));
        // The result may be there before the dialog has gone, hence a second wait. It asks
        // banc.page() afresh because the local page pointer may no longer be valid once the dialog
        // is closed.
        QTRY_VERIFY(!banc.page());

        const auto &coffre = banc.services.stockage->valeurs;
        QCOMPARE(coffre.value(cleEmpreinte(tls.adresse())), fp);
        QCOMPARE(coffre.value(StockageSession::cleAdresse), tapee);
        QCOMPARE(coffre.value(StockageSession::cleEmail), QStringLiteral("awa.kone@exemple.ci"));
        // Ni gardée ni publiée : c'est l'écran de connexion qui l'ouvre.
        QVERIFY(!coffre.contains(StockageSession::cleSession));
        QVERIFY(!banc.conteneur->notificateur(sessionProvider).sessionCourante());
    }

    // Le serveur a déjà ses comptes : l'assistant se ferme sur son message, rien n'est retenu.
    void dejaInstalle()
    {
        BancAssistant banc;
        QVERIFY(banc.pret());
        const QString message = QStringLiteral("Ce serveur est déjà installé : connectez-vous avec votre compte.");
        banc.serveur.repondre("POST", "/api/installation", Reponse::erreur(409, message));
        QVERIFY(banc.ouvrir(banc.serveur.adresse()));
        banc.allerA(2);
        banc.remplirDossier();
        // Clearing the journal after the steps are filled limits the last check to what happens
        // from the send onwards.
        banc.services.stockage->journal.clear();
        banc.continuer();

        QTRY_VERIFY(banc.resultat->has_value());
        // The 409 ends the wizard with the server's message as its result, in the QString
        // alternative, where the other refusals leave the result empty.
        QVERIFY(std::holds_alternative<QString>(**banc.resultat));
        QCOMPARE(std::get<QString>(**banc.resultat), message);
        QTRY_VERIFY(!banc.page());
        QVERIFY(banc.services.stockage->journal.filter(QStringLiteral("ecrire")).isEmpty());
    }

    // Steps count from 0 (code), through 1 (account), to 2 (dossier), and each row is sent from
    // step 2. An empty champ means that no field error is checked; an empty avis means that the
    // notice must be hidden.
    void refus_data()
    {
        QTest::addColumn<int>("statut");
        QTest::addColumn<QString>("corps");
        QTest::addColumn<int>("etape");
        QTest::addColumn<QString>("champ");
        QTest::addColumn<QString>("sousLeChamp");
        QTest::addColumn<QString>("avis");
        QTest::addRow("422, e-mail déjà pris : retour au compte")
            << 422
            << QStringLiteral(
                   R"({"message":"Les données sont invalides.","errors":{"email":["Cette adresse sert déjà."]}})")
            << 1 << QStringLiteral("premier-demarrage-email") << QStringLiteral("Cette adresse sert déjà.")
            << QString();
        // dossier.code belongs to step 2 and code to step 0. The lower step wins even though the
        // dossier's error comes first in the body.
        QTest::addRow("422, code et dossier : la première étape concernée")
            << 422
            << QStringLiteral(R"({"message":"Les données sont invalides.","errors":{"dossier.code":["Code pris."],)"
                              R"("code":["Code d’installation périmé."]}})")
            << 0 << QStringLiteral("premier-demarrage-code") << QStringLiteral("Code d’installation périmé.")
            << QString();
        QTest::addRow("422 sans erreur de champ : reste sur le dossier")
            << 422 << QStringLiteral(R"({"message":"Le pack comptable est introuvable."})") << 2 << QString()
            << QString() << QStringLiteral("Le pack comptable est introuvable.");
        // A key outside the dossier leads back to step 1 even without a field to show it. The
        // notice takes the general message, not the "Trop long." of the key.
        QTest::addRow("422 sous une clé qu’aucun champ ne montre : le message dans l’avis")
            << 422
            << QStringLiteral(
                   R"({"message":"Le libellé de l’appareil est trop long.","errors":{"appareil":["Trop long."]}})")
            << 1 << QString() << QString() << QStringLiteral("Le libellé de l’appareil est trop long.");
        QTest::addRow("422 sous une clé de dossier inconnue")
            << 422 << QStringLiteral(R"({"message":"Pays inconnu.","errors":{"dossier.pays":["Pays inconnu."]}})") << 2
            << QString() << QString() << QStringLiteral("Pays inconnu.");
        // The body's message is not shown for a 500: the notice gives a general text with the
        // status in it.
        QTest::addRow("500 : le message sur l’étape en cours")
            << 500 << QStringLiteral(R"({"message":"Le serveur n’a pas pu créer la base."})") << 2 << QString()
            << QString()
            << QStringLiteral("Le serveur a rencontré une erreur (500). Réessayez ; si cela continue, prévenez votre "
                              "administrateur.");
    }

    // Un refus autre que 409 laisse l'assistant ouvert, les boutons rendus, sur l'étape de la
    // première erreur ; le message va sous le champ, ou dans l'avis quand aucun champ ne le montre.
    void refus()
    {
        QFETCH(int, statut);
        QFETCH(QString, corps);
        QFETCH(int, etape);
        QFETCH(QString, champ);
        QFETCH(QString, sousLeChamp);
        QFETCH(QString, avis);
        BancAssistant banc;
        QVERIFY(banc.pret());
        banc.serveur.repondre("POST", "/api/installation", Reponse::json(analyserJson(corps.toUtf8()), statut));
        AssistantInstallation *page = banc.ouvrir(banc.serveur.adresse());
        QVERIFY(page);
        banc.allerA(2);
        banc.remplirDossier();
        banc.continuer();

        // unSeulEnvoi checks that occupe is already true right after the click, so this wait
        // cannot succeed before the request has started.
        QTRY_VERIFY(!page->etat().occupe);
        QCOMPARE(page->etat().etape, etape);
        // The state alone could change without the screen following, so the step's view is checked
        // too.
        QVERIFY(page->vueEtape(etape)->isVisibleTo(page));
        QVERIFY(!banc.resultat->has_value());
        QVERIFY(page->boutonSuivant()->isEnabled());
        QVERIFY(page->boutonRetour()->isEnabled());
        if (!champ.isEmpty())
            QCOMPARE(banc.erreurMontree(qPrintable(champ)), std::optional<QString>(sousLeChamp));
        // Compared in each row, so an error shown under its field must not be repeated in the
        // notice.
        QCOMPARE(banc.avisMontre(), avis.isEmpty() ? std::nullopt : std::optional<QString>(avis));
        QCOMPARE(banc.serveur.nombreRequetes(), 1);
    }

    // Le coffre du système qui échoue après la réponse ne fige pas la page : le message dans
    // l'avis, les boutons rendus.
    void echecDuCoffre()
    {
        BancAssistant banc;
        ServeurFactice tls;
        QVERIFY(tls.demarrerTls(certificat_.certificat, certificat_.cle));
        tls.repondre("POST", "/api/installation", Reponse::json(reponseInstallation()));
        AssistantInstallation *page = banc.ouvrir(tls.adresse(), certificat_.empreinte());
        QVERIFY(page);
        banc.allerA(2);
        banc.remplirDossier();
        // Storage starts failing only now, once the steps are filled, so that the failure falls on
        // the work done from the send onwards.
        banc.services.stockage->echouer = true;
        banc.continuer();

        QTRY_VERIFY_WITH_TIMEOUT(!page->etat().occupe, 10000);
        QCOMPARE(tls.nombreRequetes(), 1);
        // An empty result means that the coroutine awaited by suivreAssistant has not returned:
        // the wizard is still open.
        QVERIFY(!banc.resultat->has_value());
        QCOMPARE(banc.avisMontre(), std::optional<QString>(QStringLiteral("stockage indisponible")));
        QVERIFY(page->boutonSuivant()->isEnabled());
    }

    // Pendant l'envoi, les deux boutons sont éteints et ni clic, ni Entrée, ni Échap n'agit.
    void unSeulEnvoi()
    {
        BancAssistant banc;
        QVERIFY(banc.pret());
        // A 422 is chosen because it leaves the wizard open, so page can still be read after the
        // answer.
        banc.serveur.repondre("POST", "/api/installation",
                              Reponse::erreur(422, QStringLiteral("Le pack comptable est introuvable.")));
        AssistantInstallation *page = banc.ouvrir(banc.serveur.adresse());
        QVERIFY(page);
        banc.allerA(2);
        banc.remplirDossier();
        banc.continuer();

        // Tout de suite après le clic, avant la réponse.
        QVERIFY(page->etat().occupe);
        QVERIFY(!page->boutonSuivant()->isEnabled());
        QVERIFY(!page->boutonRetour()->isEnabled());
        QVERIFY(page->boutonSuivant()->enCours());
        // This click, Enter and Escape all fall during the first send. The step must stay at 2,
        // and the request count, read once the answer has been handled, must still be 1.
        banc.continuer();
        QTest::keyClick(banc.ligne("premier-demarrage-dossier-nom"), Qt::Key_Return);
        QTest::keyClick(banc.ligne("premier-demarrage-dossier-nom"), Qt::Key_Escape);
        QCOMPARE(page->etat().etape, 2);

        QTRY_VERIFY(!page->etat().occupe);
        QCOMPARE(banc.serveur.nombreRequetes(), 1);
        QVERIFY(!page->boutonSuivant()->enCours());
        QCOMPARE(banc.avisMontre(), std::optional<QString>(QStringLiteral("Le pack comptable est introuvable.")));
        QVERIFY(!banc.resultat->has_value());
    }

private:
    // Filled by initTestCase and only read by the tests.
    CertificatTest certificat_;
};

// Supplies main with a QApplication. The .moc include below is needed because the Q_OBJECT class
// is defined in a .cpp file.
QTEST_MAIN(TestAssistantInstallationEnvoi)
#include "tst_assistant_installation_envoi.moc"
