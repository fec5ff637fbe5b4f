// Le dialogue du mot de passe et le bandeau du mot de passe provisoire, par le vrai conteneur
// et le vrai client HTTP contre le serveur factice.

#include "support/outils_api.h"

#include "api/session_providers.h"
#include "socle/taches.h"
#include "support/capture.h"
#include "support/horloge_manuelle.h"
#include "support/serveur_factice.h"
#include "support/services_factices.h"
#include "ui/barre_messages.h"
#include "ui/champ_controleur.h"
#include "ui/champ_elements.h"
#include "ui/champ_libelle.h"
#include "ui/champ_texte.h"
#include "ui/controleur_formulaire.h"
#include "ui/encadre_avis.h"
#include "ui/mot_de_passe.h"
#include "ui/mot_de_passe_dialogue.h"
#include "ui/palette.h"
#include "ui/theme.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

namespace {

using namespace std::chrono_literals;

const QString messageSucces = QStringLiteral(
    "Mot de passe changé. Vos autres ordinateurs ont été déconnectés ; vos appareils de terrain restent connectés.");

Json profilJson(qint64 id, bool provisoire)
{
    return Json{
        {"utilisateur",
         {{"id", id}, {"nom", "Awa Koné"}, {"email", "awa@exemple.ci"}, {"mot_de_passe_provisoire", provisoire}}},
        {"dossiers", Json::array()}};
}

struct Resultat {
    bool fini = false;
    bool change = false;
};

QCoro::Task<> ouvrirDans(QWidget *contexte, Conteneur *conteneur, Resultat *resultat)
{
    QCoro::Task<bool> ouverture = ouvrirDialogueMotDePasse(contexte, *conteneur);
    resultat->change = co_await std::move(ouverture);
    resultat->fini = true;
}

QString erreurSous(DialogueMotDePasse *dialogue, const QString &cle)
{
    TextePeint *texte = dialogue->champ(cle)->texteErreur();
    return texte->isVisibleTo(dialogue) ? texte->texte() : QString();
}

} // namespace

class TestMotDePasse : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        chargerPolices();
        appliquerPalette(paletteClaire);
        installerTheme(construireTheme());
    }

    void init()
    {
        services_ = ServicesFactices{};
        horloge_ = std::make_shared<HorlogeManuelle>();
        serveur_ = std::make_unique<ServeurFactice>();
        QVERIFY(serveur_->demarrer());
        std::vector<Surcharge> surcharges = services_.surcharges();
        for (Surcharge &s : HorlogeManuelle::surcharges(horloge_))
            surcharges.push_back(std::move(s));
        conteneur_ = std::make_unique<Conteneur>(std::move(surcharges));
        fenetre_ = std::make_unique<QWidget>();
        fenetre_->resize(900, 700);
        colonne_ = new QVBoxLayout(fenetre_.get());
        colonne_->setContentsMargins(0, 0, 0, 0);
        new BarreMessages(*conteneur_, fenetre_.get());
    }

    void cleanup()
    {
        fenetre_.reset();
        conteneur_.reset();
        serveur_.reset();
    }

    // Rien n'est rogné ; l'écart de confirmation n'est dit qu'à partir de 10 caractères.
    void reglesLocales_data()
    {
        QTest::addColumn<QString>("actuel");
        QTest::addColumn<QString>("nouveau");
        QTest::addColumn<QString>("confirmation");
        QTest::addColumn<QString>("erreurActuel");
        QTest::addColumn<QString>("erreurNouveau");
        QTest::addColumn<QString>("erreurConfirmation");
        const QString indiquez = QStringLiteral("Indiquez votre mot de passe actuel.");
        const QString court = QStringLiteral("Au moins 10 caractères.");
        const QString differents = QStringLiteral("Les deux mots de passe ne sont pas identiques.");
        QTest::addRow("tout vide") << QString() << QString() << QString() << indiquez << court << QString();
        QTest::addRow("9 caractères, confirmation différente") << "provisoire"
                                                               << "123456789"
                                                               << "987654321" << QString() << court << QString();
        QTest::addRow("10 caractères, confirmation différente") << "provisoire"
                                                                << "0123456789"
                                                                << "012345678X" << QString() << QString() << differents;
        QTest::addRow("exactement 10, identiques") << "provisoire"
                                                   << "0123456789"
                                                   << "0123456789" << QString() << QString() << QString();
        // Des espaces comptent : rien n'est rogné.
        QTest::addRow("espaces") << " "
                                 << "          "
                                 << "          " << QString() << QString() << QString();
        QTest::addRow("confirmation avec espace final") << "provisoire"
                                                        << "une phrase courte"
                                                        << "une phrase courte " << QString() << QString() << differents;
    }

    void reglesLocales()
    {
        QFETCH(QString, actuel);
        QFETCH(QString, nouveau);
        QFETCH(QString, confirmation);
        QFETCH(QString, erreurActuel);
        QFETCH(QString, erreurNouveau);
        QFETCH(QString, erreurConfirmation);
        const bool envoye = erreurActuel.isEmpty() && erreurNouveau.isEmpty() && erreurConfirmation.isEmpty();
        serveur_->repondre("POST", QStringLiteral("/api/mot-de-passe"), Reponse::json(profilJson(7, false)));
        ouvrirSessionProvisoire(QStringLiteral("J1"));
        montrer();
        Resultat resultat;
        lancer(ouvrirDans(fenetre_.get(), conteneur_.get(), &resultat));
        DialogueMotDePasse *dialogue = nullptr;
        QTRY_VERIFY((dialogue = qobject_cast<DialogueMotDePasse *>(HoteDialogues::dessus(fenetre_.get()))));
        QTest::keyClicks(dialogue->champ(QStringLiteral("actuel"))->ligne(), actuel);
        QTest::keyClicks(dialogue->champ(QStringLiteral("nouveau"))->ligne(), nouveau);
        QTest::keyClicks(dialogue->champ(QStringLiteral("confirmation"))->ligne(), confirmation);
        QTest::mouseClick(dialogue->findChild<BoutonAction *>(QStringLiteral("enregistrer-mot-de-passe")),
                          Qt::LeftButton);
        if (!envoye) {
            QCOMPARE(erreurSous(dialogue, QStringLiteral("actuel")), erreurActuel);
            QCOMPARE(erreurSous(dialogue, QStringLiteral("nouveau")), erreurNouveau);
            QCOMPARE(erreurSous(dialogue, QStringLiteral("confirmation")), erreurConfirmation);
            QVERIFY(!dialogue->avisErreur());
            QVERIFY(!dialogue->formulaire().enCours());
            // Entrée dans la confirmation refait la même vérification, sans rien envoyer non plus.
            QTest::keyClick(dialogue->champ(QStringLiteral("confirmation"))->ligne(), Qt::Key_Return);
            QCOMPARE(erreurSous(dialogue, QStringLiteral("nouveau")), erreurNouveau);
            QVERIFY(!dialogue->formulaire().enCours());
            QVERIFY(serveur_->requetes().isEmpty());
            dialogue->annuler();
            QTRY_VERIFY(resultat.fini);
            QVERIFY(!resultat.change);
            return;
        }
        QTRY_VERIFY(resultat.fini);
        QVERIFY(resultat.change);
        const QList<RequeteRecue> envois = serveur_->requetes("POST", QStringLiteral("/api/mot-de-passe"));
        QCOMPARE(envois.size(), 1);
        QVERIFY(envois.first().json.has_value());
        COMPARER_JSON(*envois.first().json,
                      (Json{{"actuel", actuel.toStdString()}, {"nouveau", nouveau.toStdString()}}));
    }

    // Entrée dans la confirmation et Ctrl+Entrée envoient comme le bouton.
    void toucheEntree_data()
    {
        QTest::addColumn<int>("modificateur");
        QTest::addRow("Entrée") << int(Qt::NoModifier);
        QTest::addRow("Ctrl+Entrée") << int(Qt::ControlModifier);
    }

    void toucheEntree()
    {
        QFETCH(int, modificateur);
        serveur_->repondre("POST", QStringLiteral("/api/mot-de-passe"), Reponse::json(profilJson(7, false)));
        ouvrirSessionProvisoire(QStringLiteral("J1"));
        montrer();
        Resultat resultat;
        lancer(ouvrirDans(fenetre_.get(), conteneur_.get(), &resultat));
        DialogueMotDePasse *dialogue = nullptr;
        QTRY_VERIFY((dialogue = qobject_cast<DialogueMotDePasse *>(HoteDialogues::dessus(fenetre_.get()))));
        saisir(dialogue, QStringLiteral("provisoire"), QStringLiteral("une phrase courte"));
        QTest::keyClick(dialogue->champ(QStringLiteral("confirmation"))->ligne(), Qt::Key_Return,
                        Qt::KeyboardModifiers(modificateur));
        QTRY_VERIFY(resultat.fini);
        QVERIFY(resultat.change);
    }

    // Refus du serveur : l'erreur d'un champ va sous ce champ, sinon le message dans la ligne d'erreur.
    void refusDuServeur_data()
    {
        QTest::addColumn<int>("statut");
        QTest::addColumn<QByteArray>("corps");
        QTest::addColumn<QString>("sousActuel");
        QTest::addColumn<QString>("ligneErreur");
        QTest::addColumn<QString>("focus"); // le champ qui a le focus après le refus
        QTest::addRow("erreur du champ actuel")
            << 422
            << QByteArray(R"({"message":"Données refusées.","errors":{"actuel":["Ce n’est pas votre mot de passe."]}})")
            << QStringLiteral("Ce n’est pas votre mot de passe.") << QString() << QStringLiteral("actuel");
        QTest::addRow("message seul") << 429 << QByteArray(R"({"message":"Trop d’essais : patientez une minute."})")
                                      << QString() << QStringLiteral("Trop d’essais : patientez une minute.")
                                      << QStringLiteral("confirmation");
        // Une clé qu'aucun champ ne montre : le message ne doit pas se perdre.
        QTest::addRow("erreur d'un champ absent")
            << 422 << QByteArray(R"({"message":"Compte verrouillé.","errors":{"compte":["Compte verrouillé."]}})")
            << QString() << QStringLiteral("Compte verrouillé.") << QStringLiteral("confirmation");
    }

    void refusDuServeur()
    {
        QFETCH(int, statut);
        QFETCH(QByteArray, corps);
        QFETCH(QString, sousActuel);
        QFETCH(QString, ligneErreur);
        QFETCH(QString, focus);
        serveur_->repondre("POST", QStringLiteral("/api/mot-de-passe"),
                           Reponse::octets(corps, "application/json", statut));
        ouvrirSessionProvisoire(QStringLiteral("J1"));
        montrer();
        Resultat resultat;
        lancer(ouvrirDans(fenetre_.get(), conteneur_.get(), &resultat));
        DialogueMotDePasse *dialogue = nullptr;
        QTRY_VERIFY((dialogue = qobject_cast<DialogueMotDePasse *>(HoteDialogues::dessus(fenetre_.get()))));
        saisir(dialogue, QStringLiteral("mauvais"), QStringLiteral("une phrase courte"));
        QVERIFY(QTest::qWaitForWindowActive(fenetre_.get()));
        QLineEdit *confirmation = dialogue->champ(QStringLiteral("confirmation"))->ligne();
        confirmation->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), confirmation);
        dialogue->enregistrerMotDePasse();
        QVERIFY(dialogue->formulaire().enCours());
        QVERIFY(!dialogue->boutonAnnuler()->isEnabled());
        QVERIFY(!dialogue->boutonAction()->isEnabled());
        QVERIFY(dialogue->boutonAction()->enCours());
        QVERIFY(!dialogue->champ(QStringLiteral("actuel"))->ligne()->isEnabled());
        QTRY_VERIFY(!dialogue->formulaire().enCours());
        QCOMPARE(erreurSous(dialogue, QStringLiteral("actuel")), sousActuel);
        QCOMPARE(erreurSous(dialogue, QStringLiteral("nouveau")), QString());
        if (ligneErreur.isEmpty()) {
            QVERIFY(!dialogue->avisErreur());
        } else {
            QVERIFY(dialogue->avisErreur());
            QCOMPARE(dialogue->avisErreur()->ton(), Ton::err);
            QCOMPARE(dialogue->formulaire().erreurGenerale(), std::optional<QString>(ligneErreur));
        }
        // Le dialogue reste ouvert, les textes gardés, tout de nouveau utilisable.
        QVERIFY(!resultat.fini);
        QCOMPARE(dialogue->champ(QStringLiteral("actuel"))->ligne()->text(), QStringLiteral("mauvais"));
        QCOMPARE(dialogue->champ(QStringLiteral("confirmation"))->ligne()->text(), QStringLiteral("une phrase courte"));
        QVERIFY(dialogue->champ(QStringLiteral("actuel"))->ligne()->isEnabled());
        QVERIFY(dialogue->boutonAction()->isEnabled());
        QVERIFY(dialogue->boutonAnnuler()->isEnabled());
        // La frappe reprend dans le champ en erreur, sinon là où elle était.
        QCOMPARE(QApplication::focusWidget(), dialogue->champ(focus)->ligne());
        QTest::mouseClick(dialogue->boutonAnnuler(), Qt::LeftButton);
        QTRY_VERIFY(resultat.fini);
        QVERIFY(!resultat.change);
    }

    // Le changement réussi : même client, même jeton, profil remplacé et enregistré, dialogue
    // fermé, bandeau retiré, message de 4 s.
    void changementReussi()
    {
        serveur_->repondre("POST", QStringLiteral("/api/mot-de-passe"), Reponse::json(profilJson(7, false)));
        *conteneur_->lire(dialogueMotDePasseOuvertParBandeauProvider) = true;
        auto *bandeau = new BandeauMotDePasseProvisoire(*conteneur_, QMargins(16, 12, 16, 0));
        colonne_->addWidget(bandeau);
        colonne_->addStretch(1);
        ouvrirSessionProvisoire(QStringLiteral("J1"));
        montrer();
        QTRY_VERIFY(bandeau->isVisible());
        const std::shared_ptr<ClientApi> client = conteneur_->lire(clientApiProvider);

        QTest::mouseClick(bandeau->bouton(), Qt::LeftButton);
        DialogueMotDePasse *dialogue = nullptr;
        QTRY_VERIFY((dialogue = qobject_cast<DialogueMotDePasse *>(HoteDialogues::dessus(fenetre_.get()))));
        saisir(dialogue, QStringLiteral("provisoire"), QStringLiteral("une phrase courte"));
        services_.stockage->journal.clear();
        QTest::mouseClick(dialogue->boutonAction(), Qt::LeftButton);
        QTRY_COMPARE(HoteDialogues::nombreOuverts(fenetre_.get()), 0);

        QTRY_VERIFY(!bandeau->isVisible());
        BarreMessages *barre = BarreMessages::de(fenetre_.get());
        QCOMPARE(barre->texteCourant(), messageSucces);
        QVERIFY(!barre->erreurCourante());
        horloge_->avancer(3999ms);
        QVERIFY(barre->messageVisible());
        horloge_->avancer(1ms);
        QVERIFY(!barre->messageVisible());

        // Aucune nouvelle connexion : le même client porte le même jeton.
        conteneur_->traiterEnAttente();
        QCOMPARE(conteneur_->lire(clientApiProvider).get(), client.get());
        const Session *session = conteneur_->notificateur(sessionProvider).sessionCourante();
        QVERIFY(session);
        QCOMPARE(session->jeton, QStringLiteral("J1"));
        QVERIFY(!session->profil->utilisateur.motDePasseProvisoire);
        QVERIFY(serveur_->requetes("POST", QStringLiteral("/api/connexion")).isEmpty());
        QCOMPARE(serveur_->derniere().entete("Authorization"), QByteArray("Bearer J1"));
        // Le nouveau profil est écrit avant d'être publié.
        QVERIFY(services_.stockage->journal.contains(QStringLiteral("ecrire tavelin.session")));
        QVERIFY(services_.stockage->valeurs.value(QStringLiteral("tavelin.session"))
                    .contains(QStringLiteral("\"mot_de_passe_provisoire\":false")));
    }

    // Échap pendant l'envoi ferme le dialogue, mais le changement fait sur le serveur arrive
    // quand même dans la session : le bandeau du mot de passe provisoire disparaît.
    void fermeturePendantLEnvoi()
    {
        Reponse lente = Reponse::json(profilJson(7, false));
        lente.delaiMs = 300;
        serveur_->repondre("POST", QStringLiteral("/api/mot-de-passe"), lente);
        *conteneur_->lire(dialogueMotDePasseOuvertParBandeauProvider) = true;
        auto *bandeau = new BandeauMotDePasseProvisoire(*conteneur_, QMargins());
        colonne_->addWidget(bandeau);
        colonne_->addStretch(1);
        ouvrirSessionProvisoire(QStringLiteral("J1"));
        montrer();
        QTRY_VERIFY(bandeau->isVisible());
        Resultat resultat;
        lancer(ouvrirDans(fenetre_.get(), conteneur_.get(), &resultat));
        DialogueMotDePasse *dialogue = nullptr;
        QTRY_VERIFY((dialogue = qobject_cast<DialogueMotDePasse *>(HoteDialogues::dessus(fenetre_.get()))));
        saisir(dialogue, QStringLiteral("provisoire"), QStringLiteral("une phrase courte"));
        dialogue->enregistrerMotDePasse();
        QVERIFY(dialogue->formulaire().enCours());
        QTest::keyClick(dialogue->champ(QStringLiteral("actuel"))->ligne(), Qt::Key_Escape);
        QTRY_VERIFY(resultat.fini);
        QTRY_VERIFY(!bandeau->isVisible());
        const Session *session = conteneur_->notificateur(sessionProvider).sessionCourante();
        QVERIFY(session && !session->profil->utilisateur.motDePasseProvisoire);
        QCOMPARE(session->jeton, QStringLiteral("J1"));
    }

    // Le bandeau ouvre le dialogue de lui-même une fois par lancement, quel que soit l'écran.
    void ouvertureAutomatiqueUneFois()
    {
        ouvrirSessionProvisoire(QStringLiteral("J1"));
        auto *bandeau = new BandeauMotDePasseProvisoire(*conteneur_, QMargins());
        colonne_->addWidget(bandeau);
        colonne_->addStretch(1);
        montrer();
        DialogueMotDePasse *dialogue = nullptr;
        QTRY_VERIFY((dialogue = qobject_cast<DialogueMotDePasse *>(HoteDialogues::dessus(fenetre_.get()))));
        QVERIFY(bandeau->premiereImageVue());
        QCOMPARE(dialogue->champ(QStringLiteral("actuel"))->cadre()->etiquette()->texte(),
                 QStringLiteral("Mot de passe provisoire"));
        QTest::mouseClick(dialogue->boutonAnnuler(), Qt::LeftButton);
        QTRY_COMPARE(HoteDialogues::nombreOuverts(fenetre_.get()), 0);
        QVERIFY(!BarreMessages::de(fenetre_.get())->messageVisible());

        // Déconnexion puis connexion d'un autre compte provisoire, dans le même lancement.
        serveur_->repondre("POST", QStringLiteral("/api/deconnexion"), Reponse::json(Json::object()));
        attendre(conteneur_->notificateur(sessionProvider).fermerSession());
        QTRY_VERIFY(!bandeau->isVisible());
        delete bandeau;
        Session autre{.adresse = serveur_->adresse(),
                      .jeton = QStringLiteral("J2"),
                      .profil = lireProfilJson(profilJson(8, true)),
                      .dossier = std::nullopt,
                      .empreinte = std::nullopt};
        attendre(conteneur_->notificateur(sessionProvider).ouvrirSession(autre));
        auto *nouveau = new BandeauMotDePasseProvisoire(*conteneur_, QMargins());
        colonne_->insertWidget(0, nouveau);
        QTRY_VERIFY(nouveau->premiereImageVue());
        QVERIFY(nouveau->isVisible());
        QCOMPARE(HoteDialogues::nombreOuverts(fenetre_.get()), 0);
    }

    // Sans mot de passe provisoire : pas de bandeau, pas d'ouverture, « Mot de passe actuel ».
    void sansMotDePasseProvisoire()
    {
        Session session{.adresse = serveur_->adresse(),
                        .jeton = QStringLiteral("J1"),
                        .profil = lireProfilJson(profilJson(7, false)),
                        .dossier = std::nullopt,
                        .empreinte = std::nullopt};
        attendreSession();
        attendre(conteneur_->notificateur(sessionProvider).ouvrirSession(session));
        auto *bandeau = new BandeauMotDePasseProvisoire(*conteneur_, QMargins(16, 16, 16, 16));
        colonne_->addWidget(bandeau);
        colonne_->addStretch(1);
        montrer();
        QTRY_VERIFY(bandeau->premiereImageVue());
        QVERIFY(!bandeau->isVisible());
        QVERIFY(bandeau->isHidden());
        QCOMPARE(HoteDialogues::nombreOuverts(fenetre_.get()), 0);
        QVERIFY(!*conteneur_->lire(dialogueMotDePasseOuvertParBandeauProvider));

        Resultat resultat;
        lancer(ouvrirDans(fenetre_.get(), conteneur_.get(), &resultat));
        DialogueMotDePasse *dialogue = nullptr;
        QTRY_VERIFY((dialogue = qobject_cast<DialogueMotDePasse *>(HoteDialogues::dessus(fenetre_.get()))));
        QCOMPARE(dialogue->champ(QStringLiteral("actuel"))->cadre()->etiquette()->texte(),
                 QStringLiteral("Mot de passe actuel"));
        QTRY_COMPARE(QApplication::focusWidget(), dialogue->champ(QStringLiteral("actuel"))->ligne());
        // Masqués par « • », montrés ensemble par « Afficher ».
        saisir(dialogue, QStringLiteral("abc"), QStringLiteral("une phrase"));
        QLineEdit *actuel = dialogue->champ(QStringLiteral("actuel"))->ligne();
        QCOMPARE(actuel->displayText(), QStringLiteral("•••"));
        QCOMPARE(dialogue->boutonAfficher()->text(), QStringLiteral("Afficher"));
        QTest::mouseClick(dialogue->boutonAfficher(), Qt::LeftButton);
        QCOMPARE(dialogue->boutonAfficher()->text(), QStringLiteral("Masquer"));
        for (const char *cle : {"actuel", "nouveau", "confirmation"})
            QCOMPARE(dialogue->champ(QString::fromLatin1(cle))->ligne()->echoMode(), QLineEdit::Normal);
        QCOMPARE(actuel->displayText(), QStringLiteral("abc"));
        QTest::mouseClick(dialogue->boutonAfficher(), Qt::LeftButton);
        QCOMPARE(actuel->displayText(), QStringLiteral("•••"));
        QTest::keyClick(dialogue, Qt::Key_Escape);
        QTRY_VERIFY(resultat.fini);
        QVERIFY(!resultat.change);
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
        appliquerPalette(sombre ? paletteSombre : paletteClaire);
        installerTheme(construireTheme());
        const QString suffixe = sombre ? QStringLiteral("sombre") : QStringLiteral("claire");
        *conteneur_->lire(dialogueMotDePasseOuvertParBandeauProvider) = true;
        auto *page = new QWidget;
        page->setObjectName(QStringLiteral("page"));
        page->setAutoFillBackground(true);
        auto *disposition = new QVBoxLayout(page);
        disposition->setContentsMargins(0, 0, 0, 0);
        auto *bandeau = new BandeauMotDePasseProvisoire(*conteneur_, QMargins(24, 16, 24, 0));
        disposition->addWidget(bandeau);
        disposition->addStretch(1);
        colonne_->addWidget(page);
        ouvrirSessionProvisoire(QStringLiteral("J1"));
        montrer();
        QTRY_VERIFY(bandeau->isVisible());
        QTest::qWait(30);
        enregistrerCapture(fenetre_.get(), QStringLiteral("bandeau-mot-de-passe-") + suffixe);

        Resultat resultat;
        lancer(ouvrirDans(fenetre_.get(), conteneur_.get(), &resultat));
        DialogueMotDePasse *dialogue = nullptr;
        QTRY_VERIFY((dialogue = qobject_cast<DialogueMotDePasse *>(HoteDialogues::dessus(fenetre_.get()))));
        QTest::keyClicks(dialogue->champ(QStringLiteral("nouveau"))->ligne(), QStringLiteral("court"));
        dialogue->enregistrerMotDePasse();
        QTest::qWait(30);
        enregistrerCapture(fenetre_.get(), QStringLiteral("dialogue-mot-de-passe-") + suffixe);
        dialogue->annuler();
        QTRY_VERIFY(resultat.fini);
        appliquerPalette(paletteClaire);
        installerTheme(construireTheme());
    }

private:
    void attendreSession()
    {
        conteneur_->lire(sessionProvider);
        QTRY_VERIFY(!conteneur_->lire(sessionProvider).enChargement());
    }

    void ouvrirSessionProvisoire(const QString &jeton)
    {
        attendreSession();
        Session session{.adresse = serveur_->adresse(),
                        .jeton = jeton,
                        .profil = lireProfilJson(profilJson(7, true)),
                        .dossier = std::nullopt,
                        .empreinte = std::nullopt};
        attendre(conteneur_->notificateur(sessionProvider).ouvrirSession(session));
        conteneur_->traiterEnAttente();
    }

    void montrer()
    {
        fenetre_->show();
        QVERIFY(QTest::qWaitForWindowExposed(fenetre_.get()));
    }

    static void saisir(DialogueMotDePasse *dialogue, const QString &actuel, const QString &nouveau)
    {
        QTest::keyClicks(dialogue->champ(QStringLiteral("actuel"))->ligne(), actuel);
        QTest::keyClicks(dialogue->champ(QStringLiteral("nouveau"))->ligne(), nouveau);
        QTest::keyClicks(dialogue->champ(QStringLiteral("confirmation"))->ligne(), nouveau);
    }

    ServicesFactices services_;
    std::shared_ptr<HorlogeManuelle> horloge_;
    std::unique_ptr<ServeurFactice> serveur_;
    std::unique_ptr<Conteneur> conteneur_;
    std::unique_ptr<QWidget> fenetre_;
    QVBoxLayout *colonne_ = nullptr;
};

QTEST_MAIN(TestMotDePasse)
#include "tst_mot_de_passe.moc"
