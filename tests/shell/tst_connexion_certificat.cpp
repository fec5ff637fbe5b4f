// L'écran de connexion devant un vrai serveur TLS au certificat auto-signé : confirmation au
// premier contact, épinglage, certificat changé, refus sans rien envoyer.

#include "tst_connexion_banc.h"

#include "support/certificats.h"
#include "support/outils_api.h"

#include <QScopeGuard>
#include <QSslConfiguration>
#include <QTest>

namespace {

// Drives the login screen against a local TLS server and checks three sides together: what the
// screen asks or shows, which login requests reached the server, and what the workstation stored
// for that address. A scenario starts the TLS server first, because the address it yields is both
// what gets typed and what the storage key is derived from. It may then preload storage, opens the
// screen, submits the form and answers the certificate dialog. Outcomes arrive asynchronously, so
// the tests wait for them with QTRY_ macros before counting requests.
struct BancTls : BancConnexion {
    using BancConnexion::BancConnexion;
    QString adresse;

    // Returns false when the server cannot start, and adresse then stays empty; callers check the
    // result before using the address or opening the screen.
    bool demarrerTls(const CertificatTest &certificat)
    {
        // Both routes get their replies before the server listens, so no client can reach it while
        // a route is still unanswered.
        serveur.repondre("POST", "/api/connexion", Reponse::json(profilEssai()));
        serveur.repondre("GET", "/api/installation", Reponse::json(Json{{"neuf", false}}));
        if (!serveur.demarrerTls(certificat.certificat, certificat.cle))
            return false;
        adresse = serveur.adresse();
        return true;
    }

    // Mode entreprise (ou hébergé), identifiants tapés ; puis « Se connecter ».
    void seConnecter(bool heberge = false)
    {
        // The mode button is clicked only if the screen is in the other mode, so the method works
        // whichever mode the screen opened in.
        if (etat().modeCloud != heberge)
            cliquer(heberge ? "connexion-mode-cloud" : "connexion-mode-serveur");
        // In hosted mode no address is typed: the screen uses the configured service, which the
        // bench redirects to this server when cloudJoignable is set.
        if (!heberge)
            etat().adresse->saisir(adresse);
        etat().email->saisir(QStringLiteral("awa@exemple.ci"));
        etat().motDePasse->saisir(QStringLiteral("secret"));
        // The click merely starts the attempt; the caller has to wait for a dialog, a session or a
        // notice.
        cliquer("se-connecter");
    }

    // Counts the login POST alone. Zero means the credentials never arrived in a login request,
    // not that no connection was tried.
    int connexionsRecues() const { return int(serveur.requetes("POST", "/api/connexion").size()); }
    // Reads storage directly. A missing key gives nullopt, which keeps "nothing pinned" distinct
    // from a stored value.
    std::optional<QString> epingle(const std::optional<QString> &autre = std::nullopt) const
    {
        const QString cle = cleEmpreinte(autre.value_or(adresse));
        return services.stockage->valeurs.contains(cle) ? std::optional(services.stockage->valeurs.value(cle))
                                                        : std::nullopt;
    }
};

// Expects the fingerprint the server presents now, not the one stored or accepted before: callers
// pass second_ where premier_ was the known one.
QString messageChange(const QString &empreinte)
{
    return QStringLiteral("Le serveur ne présente plus le certificat retenu par ce poste (empreinte ") +
           formaterEmpreinte(empreinte, 4) +
           QStringLiteral("). Rien n’a été envoyé. Si l’administrateur l’a remplacé, reconnectez-vous en comparant "
                          "la nouvelle empreinte ; sinon, prévenez-le.");
}

} // namespace

class TestConnexionCertificat : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(chargerPolices());
        BancEcran::installerPalette(paletteClaire);
        // Two separate certificates are needed so that one can play the known one and the other
        // its replacement.
        premier_ = genererCertificatAutoSigne();
        second_ = genererCertificatAutoSigne();
        // A failure here stops the run, since Qt Test skips the test functions once initTestCase
        // has failed.
        QVERIFY2(premier_.estValide(), qPrintable(premier_.erreur));
        QVERIFY2(second_.estValide(), qPrintable(second_.erreur));
    }

    void premiereConnexionPuisEpinglage()
    {
        BancTls banc;
        QVERIFY(banc.demarrerTls(premier_));
        QVERIFY(banc.ouvrir());
        banc.seConnecter();
        QTRY_VERIFY(banc.dialogueCertificat());
        DialogueCertificat *dialogue = banc.dialogueCertificat();
        QCOMPARE(dialogue->titre()->texte(), QStringLiteral("Certificat propre à ce serveur"));
        QCOMPARE(dialogue->empreinte()->toPlainText(), formaterEmpreinte(premier_.empreinte()));
        // La connexion attend la réponse, l'écran n'est plus occupé ; rien n'est parti.
        QVERIFY(!banc.etat().occupe);
        QCOMPARE(banc.connexionsRecues(), 0);
        QVERIFY(!banc.epingle());

        QTest::mouseClick(dialogue->boutonIdentiques(), Qt::LeftButton);
        QTRY_VERIFY(banc.sessionOuverte());
        QCOMPARE(banc.connexionsRecues(), 1);
        QCOMPARE(banc.epingle(), std::optional<QString>(premier_.empreinte()));
        // The fingerprint must reach the open session as well as storage.
        QCOMPARE(banc.conteneur->lire(sessionProvider).valeur()->empreinte,
                 std::optional<QString>(premier_.empreinte()));
        QCOMPARE(HoteDialogues::nombreOuverts(&banc.fenetre), 0);

        // Déconnecté puis reconnecté : l'empreinte retenue suffit, aucune question.
        attendre(banc.conteneur->notificateur(sessionProvider).fermerSession());
        // Checked before reconnecting, otherwise the wait below could be satisfied by the old
        // session.
        QVERIFY(!banc.sessionOuverte());
        banc.cliquer("se-connecter");
        QTRY_VERIFY(banc.sessionOuverte());
        QCOMPARE(banc.connexionsRecues(), 2);
        QCOMPARE(HoteDialogues::nombreOuverts(&banc.fenetre), 0);
        QVERIFY(!banc.visible("connexion-erreur"));
    }

    void refusDuCertificat_data()
    {
        QTest::addColumn<bool>("change");
        QTest::addColumn<QString>("titre");
        QTest::addRow("premier contact") << false << QStringLiteral("Certificat propre à ce serveur");
        QTest::addRow("certificat changé") << true << QStringLiteral("Le certificat du serveur a changé");
    }

    void refusDuCertificat()
    {
        QFETCH(bool, change);
        QFETCH(QString, titre);
        BancTls banc;
        QVERIFY(banc.demarrerTls(second_));
        // Placed after demarrerTls(), which supplies the address for the key, and before the
        // screen opens. The server presents second_, so a stored premier_ is a mismatch.
        if (change)
            banc.services.stockage->valeurs.insert(cleEmpreinte(banc.adresse), premier_.empreinte());
        QVERIFY(banc.ouvrir());
        banc.seConnecter();
        QTRY_VERIFY(banc.dialogueCertificat());
        QCOMPARE(banc.dialogueCertificat()->titre()->texte(), titre);
        QTest::mouseClick(banc.dialogueCertificat()->boutonAnnuler(), Qt::LeftButton);
        // Waits for the dialog to close, then for the screen to be idle, so the zero count below
        // is taken once the refusal has run its course.
        QTRY_COMPARE(HoteDialogues::nombreOuverts(&banc.fenetre), 0);
        QTRY_VERIFY(!banc.etat().occupe);

        // Refusé : rien n'a atteint le serveur, l'épingle reste celle d'avant.
        QCOMPARE(banc.connexionsRecues(), 0);
        QCOMPARE(banc.epingle(), change ? std::optional<QString>(premier_.empreinte()) : std::nullopt);
        QVERIFY(!banc.sessionOuverte());
        // Refusing a changed certificate leaves a notice with the new fingerprint; refusing a
        // first contact leaves none.
        if (change)
            QTRY_COMPARE(banc.textesAvis("connexion-erreur"), QStringList{messageChange(second_.empreinte())});
        else
            QVERIFY(!banc.visible("connexion-erreur"));
        QCOMPARE(banc.connexionsRecues(), 0);
    }

    void encoreUnAutreCertificatAuNouvelEssai()
    {
        BancTls banc;
        QVERIFY(banc.demarrerTls(premier_));
        QVERIFY(banc.ouvrir());
        banc.seConnecter();
        QTRY_VERIFY(banc.dialogueCertificat());
        // Pendant que l'utilisateur compare, le serveur change encore de certificat.
        banc.serveur.changerCertificat(second_.certificat, second_.cle);
        // The user approves premier_, but the retry meets second_. Approval covers just the
        // fingerprint that was displayed, so the attempt ends with a notice and not even premier_
        // is pinned.
        QTest::mouseClick(banc.dialogueCertificat()->boutonIdentiques(), Qt::LeftButton);
        QTRY_COMPARE(banc.textesAvis("connexion-erreur"), QStringList{messageChange(second_.empreinte())});
        QVERIFY(!banc.etat().occupe);
        // Aucune seconde question, rien d'envoyé, rien d'épinglé.
        QCOMPARE(HoteDialogues::nombreOuverts(&banc.fenetre), 0);
        QCOMPARE(banc.connexionsRecues(), 0);
        QVERIFY(!banc.epingle());
        QVERIFY(!banc.sessionOuverte());
    }

    // Le service hébergé ne présente que des certificats d'autorité : un certificat propre est
    // refusé sans jamais proposer son empreinte.
    void serviceHebergeJamaisEpingle()
    {
        BancTls banc({.cloudJoignable = true});
        QVERIFY(banc.demarrerTls(premier_));
        const QString service = normaliserAdresse(QString::fromUtf8(config::adresseServiceHeberge));
        // The stored fingerprint is exactly the one the server will present. If pins counted for
        // the hosted service the login would succeed, so the refusal proves they are ignored
        // there.
        banc.services.stockage->valeurs.insert(cleEmpreinte(service), premier_.empreinte());
        QVERIFY(banc.ouvrir());
        banc.seConnecter(true);
        QTRY_COMPARE(
            banc.textesAvis("connexion-erreur"),
            QStringList{QStringLiteral("Le certificat du serveur n’est pas valable : la connexion a été refusée.")});
        QVERIFY(!banc.etat().occupe);
        QCOMPARE(HoteDialogues::nombreOuverts(&banc.fenetre), 0);
        QCOMPARE(banc.connexionsRecues(), 0);
        QVERIFY(!banc.sessionOuverte());
    }

    // Joint d'abord avec un certificat d'autorité, le serveur est retenu comme tel : un certificat
    // propre présenté ensuite est un certificat changé, pas un premier contact.
    void autoriteRetenuePuisCertificatPropre()
    {
        const ChaineTest chaine = genererAutoriteEtFeuille();
        QVERIFY2(chaine.estValide(), qPrintable(chaine.autorite.erreur + chaine.feuille.erreur));
        const QSslConfiguration systeme = QSslConfiguration::defaultConfiguration();
        QSslConfiguration confiance = systeme;
        confiance.addCaCertificate(chaine.autorite.certificat);
        QSslConfiguration::setDefaultConfiguration(confiance);
        // The default TLS configuration is shared by the whole process. The guard restores it even
        // when a QVERIFY returns early, and being declared before the bench, it runs after the
        // bench is destroyed.
        const auto retablir = qScopeGuard([systeme] { QSslConfiguration::setDefaultConfiguration(systeme); });

        BancTls banc;
        QVERIFY(banc.demarrerTls(chaine.feuille));
        QVERIFY(banc.ouvrir());
        banc.seConnecter();
        QTRY_VERIFY(banc.sessionOuverte());
        QCOMPARE(HoteDialogues::nombreOuverts(&banc.fenetre), 0);
        // For a certificate backed by an authority, storage keeps a marker instead of a
        // fingerprint, and the session carries none.
        QCOMPARE(banc.epingle(), std::optional<QString>(StockageSession::valeurAutorite));
        QVERIFY(!banc.conteneur->lire(sessionProvider).valeur()->empreinte);

        attendre(banc.conteneur->notificateur(sessionProvider).fermerSession());
        banc.serveur.changerCertificat(premier_.certificat, premier_.cle);
        banc.cliquer("se-connecter");
        QTRY_VERIFY(banc.dialogueCertificat());
        QCOMPARE(banc.dialogueCertificat()->titre()->texte(), QStringLiteral("Le certificat du serveur a changé"));
        // The one request is the earlier login; the second attempt has sent nothing while the
        // question is open.
        QCOMPARE(banc.connexionsRecues(), 1);

        // Accepté : l'empreinte remplace la mention de l'autorité.
        QTest::mouseClick(banc.dialogueCertificat()->boutonIdentiques(), Qt::LeftButton);
        QTRY_VERIFY(banc.sessionOuverte());
        QCOMPARE(banc.epingle(), std::optional<QString>(premier_.empreinte()));
    }

private:
    CertificatTest premier_;
    CertificatTest second_;
};

QTEST_MAIN(TestConnexionCertificat)
#include "tst_connexion_certificat.moc"
