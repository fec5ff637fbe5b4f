// L'écran des utilisateurs contre le serveur factice : puces et comptes, appareils des seules
// personnes du dossier (aucun avant leur liste), lignes des personnes, actions du menu,
// retrait confirmé ou non, déconnexion d'un appareil avec ou sans effacement, choix de la
// personne d'un enrôlement.

#include "admin/acces_providers.h"
#include "admin/choix_personne_enrolement.h"
#include "admin/dialogue_acces.h"
#include "admin/dialogue_deconnexion_appareil.h"
#include "admin/dialogue_mot_de_passe_provisoire.h"
#include "admin/ecran_utilisateurs.h"
#include "admin/utilisateurs_lignes.h"
#include "dossier_admin.h"
#include "socle/abonnement.h"
#include "support/affichage_provisoire.h"
#include "ui/bouton_icone.h"
#include "ui/bouton_teinte.h"
#include "ui/cadre_dialogue.h"
#include "ui/champ_choix.h"
#include "ui/champ_texte.h"
#include "ui/dialogue_confirmation.h"
#include "ui/liste_enregistrements.h"
#include "ui/texte_peint.h"
#include "ui/theme.h"
#include "ui/vue_lecture.h"
#include <QLineEdit>

#include <QCheckBox>
#include <QPointer>
#include <QSignalSpy>

namespace {

Json accesJson(qint64 id, qint64 utilisateur, const char *nom, const char *role, bool montants, Json perimetre)
{
    return Json{{"id", id},
                {"utilisateur", {{"id", utilisateur}, {"nom", nom}, {"email", std::string(nom) + "@exemple.ci"}}},
                {"role", role},
                {"voir_montants", montants},
                {"perimetre", perimetre}};
}

// Access ids (1 to 3) and user ids (7 to 9) differ on purpose for the tests: Koffi Yao is access 2
// but user 8. His scope names place 99, which ouvrir() does not serve, and Zoé Bamba's is an empty
// list.
Json accesEssai()
{
    return Json{{"data",
                 {accesJson(1, 7, "Awa Koné", "administrateur", true, nullptr),
                  accesJson(2, 8, "Koffi Yao", "agent", false, Json::array({1, 99})),
                  accesJson(3, 9, "Zoé Bamba", "comptable", true, Json::array())}}};
}

// By default a device is active and signed; the callers state only what departs from that.
Json appareilJson(qint64 id, qint64 utilisateur, const char *nom, const char *etat = "actif", bool signe = true)
{
    return Json{{"id", id},         {"nom", nom},   {"plateforme", "android"}, {"user_id", utilisateur},
                {"agent", "Koffi"}, {"etat", etat}, {"signe", signe},          {"enrole_le", "2026-11-02"}};
}

// Koffi has two devices, one of them waiting to be erased, and Zoé has one unsigned device. Device
// 14 belongs to user 50, who has no access here, so the screen must show three devices out of
// four.
Json appareilsEssai()
{
    return Json{
        {"data",
         {appareilJson(11, 8, "Terminal Zebra 1"), appareilJson(12, 8, "Téléphone de Koffi", "effacer"),
          appareilJson(13, 9, "PDA ancien", "actif", false), appareilJson(14, 50, "Appareil d’un autre dossier")}}};
}

// Le centre de l'action peinte dans la ligne de cet enregistrement.
QPoint pointAction(ListeEnregistrements *liste, qint64 id)
{
    // The action is painted by the delegate and is no widget, so there is nothing for findChild to
    // find. Its place is asked of the delegate, using the content area of the cell as currently
    // laid out.
    const QModelIndex index = liste->modele()->indexDe(id);
    const QRect cellule = liste->tableau()->visualRect(index);
    const QList<ActionLigne> actions = liste->delegue()->actionsCellule(DelegueListeBase::zoneContenu(cellule), index);
    // A null point means that the cell offers no action at all.
    return actions.isEmpty() ? QPoint() : actions.first().zone.center();
}

} // namespace

// The tests show a real EcranUtilisateurs on a bench with a fake server and follow two lists that
// feed each other: accesses, and devices filtered by the people who have access. ouvrir() sets the
// answers, then each test clicks or calls the menu entry and checks requests, dialogs, messages
// and rows. Answers marked with retenir() stay on the server until relacher(), which lets a test
// look at a waiting state or delete the screen in the middle of a call.
class TestEcranUtilisateurs : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { banc_.reset(); }

    void pucesEtAttente();
    void appareilsAvantLaListeDesAcces();
    void lignesDesPersonnes();
    void appareilsEnEchec();
    void menuSelonLesDroits_data();
    void menuSelonLesDroits();
    void retraitAnnuleOuConfirme();
    void deconnexion_data();
    void deconnexion();
    void choixDeLaPersonne();
    void nouveauMotDePasse_data();
    void nouveauMotDePasse();
    void ecranFermePendantLAppel_data();
    void ecranFermePendantLAppel();
    void relectureEnPlace();
    void accesDonneEcranFerme();
    void captures_data();
    void captures();

private:
    // Both list answers can be replaced, to hold one back or make it fail; the places are the same
    // for all tests.
    EcranUtilisateurs *ouvrir(OptionsAdmin options = {}, Reponse acces = Reponse::json(accesEssai()),
                              Reponse appareils = Reponse::json(appareilsEssai()));
    // The pointer refers to a row inside the model, so tests look the person up again for each
    // check rather than keep it across a reread.
    const LigneAcces *ligne(const QString &nom) const;
    int nombreAcces() const { return ecran_->modeleAcces()->rowCount(); }
    int nombreAppareils() const { return ecran_->modeleAppareils()->rowCount(); }

    std::unique_ptr<BancEcran> banc_;
    EcranUtilisateurs *ecran_ = nullptr;
};

EcranUtilisateurs *TestEcranUtilisateurs::ouvrir(OptionsAdmin options, Reponse acces, Reponse appareils)
{
    banc_ = bancAdmin(options);
    // Returning null lets the caller's QVERIFY(ouvrir()) stop the test itself.
    if (!banc_->pret())
        return nullptr;
    // The three answers are registered before the screen is created, because it reads them as it
    // opens.
    banc_->serveur.repondre("GET", "/api/dossiers/3/acces", acces);
    banc_->serveur.repondre("GET", "/api/appareils", appareils);
    // Only place 1 is known, so any other id in a scope has no label to show.
    banc_->serveur.repondre("GET", "/api/dossiers/3/lieux",
                            Reponse::json(Json{{"data", {{{"id", 1}, {"libelle", "Siège"}, {"chemin", "1"}}}}}));
    ecran_ = banc_->montrer(new EcranUtilisateurs(*banc_->conteneur));
    return ecran_;
}

const LigneAcces *TestEcranUtilisateurs::ligne(const QString &nom) const
{
    const auto *modele = ecran_->modeleAcces();
    for (int i = 0; i < modele->rowCount(); ++i)
        if (modele->enregistrement(i).acces.utilisateurNom == nom)
            return &modele->enregistrement(i);
    // Null while the person is not listed, which is why tests wait on ligne() or on the row count
    // before dereferencing it.
    return nullptr;
}

void TestEcranUtilisateurs::pucesEtAttente()
{
    // Holding back the accesses keeps the screen waiting: the chip has no count and enrolment is
    // disabled, since there is nobody to choose yet.
    QVERIFY(ouvrir({}, Reponse::json(accesEssai()).retenir()));
    QTRY_COMPARE(banc_->serveur.nombreRetenues(), 1);
    QCOMPARE(ecran_->pucePersonnes()->text(), QStringLiteral("Personnes"));
    QVERIFY(!ecran_->boutonEnroler()->isEnabled());
    QVERIFY(ecran_->pucePersonnes()->choisie());
    // From here the list arrives, the count appears on the chip and the enrol button becomes
    // available.
    banc_->serveur.relacher();
    QTRY_COMPARE(ecran_->pucePersonnes()->text(), QStringLiteral("Personnes · 3"));
    QVERIFY(ecran_->boutonEnroler()->isEnabled());
    // Trois appareils du dossier ; celui d'une personne sans accès ne compte pas.
    QTRY_COMPARE(ecran_->puceAppareils()->text(), QStringLiteral("Appareils de terrain · 3"));
    QTRY_COMPARE(nombreAcces(), 3);
    banc_->capturerDeuxPalettes(QStringLiteral("utilisateurs-personnes"));
}

void TestEcranUtilisateurs::appareilsAvantLaListeDesAcces()
{
    QVERIFY(ouvrir({}, Reponse::json(accesEssai()).retenir()));
    QTest::mouseClick(ecran_->puceAppareils(), Qt::LeftButton);
    QTRY_COMPARE(banc_->lectures(QStringLiteral("/api/appareils")).size(), 1);
    // Waits for the devices to be really in the container. Without this, zero rows could just mean
    // that they had not arrived, and the test would prove nothing.
    QTRY_VERIFY(banc_->conteneur->lire(appareilsProvider).aValeur());
    // Les appareils du serveur sont là, les personnes pas encore : rien n'est montré.
    QCOMPARE(banc_->serveur.nombreRetenues(), 1);
    QCOMPARE(nombreAppareils(), 0);
    QCOMPARE(ecran_->puceAppareils()->text(), QStringLiteral("Appareils de terrain"));
    banc_->serveur.relacher();
    // Releasing the accesses is enough to fill the device list: the four devices already received
    // are now filtered down to three.
    QTRY_COMPARE(nombreAppareils(), 3);
    QStringList noms;
    for (int i = 0; i < nombreAppareils(); ++i)
        noms << ecran_->modeleAppareils()->enregistrement(i).appareil.nom;
    QVERIFY(!noms.contains(QStringLiteral("Appareil d’un autre dossier")));
    banc_->capturerDeuxPalettes(QStringLiteral("utilisateurs-appareils"));
}

void TestEcranUtilisateurs::lignesDesPersonnes()
{
    QVERIFY(ouvrir());
    QTRY_COMPARE(nombreAcces(), 3);
    // The text is polled because devices come from a separate read and may arrive after the
    // people. The device waiting to be erased still counts, hence 2 for Koffi; Awa has none and
    // gets a dash.
    QTRY_COMPARE(ligne(QStringLiteral("Koffi Yao"))->appareils, QStringLiteral("2 appareils"));
    QCOMPARE(ligne(QStringLiteral("Zoé Bamba"))->appareils, QStringLiteral("1 appareil"));
    QCOMPARE(ligne(QStringLiteral("Awa Koné"))->appareils, QStringLiteral("—"));
    // Place 1 becomes "Siège" once the places are read, and the unknown 99 falls back to its
    // number. An empty scope means the whole dossier, not no place.
    QTRY_COMPARE(ligne(QStringLiteral("Koffi Yao"))->perimetre, QStringLiteral("Siège, Lieu n° 99"));
    QCOMPARE(ligne(QStringLiteral("Zoé Bamba"))->perimetre, QStringLiteral("Tout le dossier"));
    QCOMPARE(ligne(QStringLiteral("Koffi Yao"))->texteMontants(), QStringLiteral("Masqués"));
    QVERIFY(ligne(QStringLiteral("Awa Koné"))->estMoi);
    QVERIFY(!ligne(QStringLiteral("Koffi Yao"))->estMoi);
    QCOMPARE(ligne(QStringLiteral("Koffi Yao"))->acces.roleLibelle, QStringLiteral("Agent de terrain"));
}

void TestEcranUtilisateurs::appareilsEnEchec()
{
    // The failure of one list must not spoil the other: people are still displayed, with a dash
    // for their devices, and the error appears only in the device view.
    QVERIFY(ouvrir({}, Reponse::json(accesEssai()), Reponse::erreur(500, QStringLiteral("Liste indisponible."))));
    QTRY_COMPARE(nombreAcces(), 3);
    for (int i = 0; i < nombreAcces(); ++i)
        QCOMPARE(ecran_->modeleAcces()->enregistrement(i).appareils, QStringLiteral("—"));
    QTest::mouseClick(ecran_->puceAppareils(), Qt::LeftButton);
    QTRY_COMPARE(ecran_->lectureAppareils()->etat(), VueLecture::Etat::erreur);
    QTRY_VERIFY(ecran_->lectureAppareils()->isVisibleTo(ecran_));
    QVERIFY(!ecran_->lecturePersonnes()->isVisibleTo(ecran_));
}

void TestEcranUtilisateurs::menuSelonLesDroits_data()
{
    QTest::addColumn<bool>("administrateur");
    QTest::addColumn<QString>("personne");
    QTest::addColumn<QStringList>("valeurs");
    // The empty value is an entry like the others in this comparison, so its position just before
    // "retirer" is checked too.
    const QStringList sansMotDePasse{"modifier", "enroler", "", "retirer"};
    // A new password is offered only when both conditions hold: the user is an administrator and
    // the person is someone else. The two other rows break one condition each.
    QTest::addRow("administrateur, autre personne")
        << true << "Koffi Yao" << QStringList{"modifier", "enroler", "mot-de-passe", "", "retirer"};
    QTest::addRow("administrateur, soi-même") << true << "Awa Koné" << sansMotDePasse;
    QTest::addRow("pas administrateur") << false << "Koffi Yao" << sansMotDePasse;
}

void TestEcranUtilisateurs::menuSelonLesDroits()
{
    QFETCH(bool, administrateur);
    QFETCH(QString, personne);
    QFETCH(QStringList, valeurs);
    QVERIFY(ouvrir({.administrateur = administrateur}));
    QTRY_VERIFY(ligne(personne));
    QStringList recues;
    // Values are gathered in menu order, so the comparison covers their order as well as their
    // presence.
    for (const auto &[valeur, libelle] : ecran_->entreesMenuAcces(ligne(personne)->acces.id))
        recues << valeur;
    QCOMPARE(recues, valeurs);
}

void TestEcranUtilisateurs::retraitAnnuleOuConfirme()
{
    QVERIFY(ouvrir());
    banc_->serveur.repondre("DELETE", "/api/dossiers/3/acces/2", Reponse::json(Json::object()));
    QTRY_VERIFY(ligne(QStringLiteral("Koffi Yao")));
    // The 2 is the access id, as in the path of the DELETE, and not Koffi's user id, which is 8.
    ecran_->choisirEntreeAcces(2, QStringLiteral("retirer"));
    QTRY_VERIFY(banc_->dialogue<DialogueConfirmation>());
    banc_->capturerDeuxPalettes(QStringLiteral("utilisateurs-retrait"));
    QTest::mouseClick(banc_->dialogue<DialogueConfirmation>()->boutonAnnuler(), Qt::LeftButton);
    QTRY_VERIFY(!banc_->dialogue<DialogueConfirmation>());
    // Leaves time for a wrongly sent request to arrive before checking that there is none.
    QTest::qWait(30);
    QCOMPARE(banc_->serveur.requetes("DELETE", QStringLiteral("/api/dossiers/3/acces/2")).size(), 0);

    ecran_->choisirEntreeAcces(2, QStringLiteral("retirer"));
    QTRY_VERIFY(banc_->dialogue<DialogueConfirmation>());
    QTest::mouseClick(banc_->dialogue<DialogueConfirmation>()->boutonConfirmer(), Qt::LeftButton);
    // Exactly one deletion, although the dialog was opened twice: the cancelled attempt left
    // nothing behind.
    QTRY_COMPARE(banc_->serveur.requetes("DELETE", QStringLiteral("/api/dossiers/3/acces/2")).size(), 1);
    QTRY_COMPARE(banc_->barre()->texteCourant(), QStringLiteral("Accès de Koffi Yao retiré."));
    // La liste est relue.
    QTRY_COMPARE(banc_->lectures(QStringLiteral("/api/dossiers/3/acces")).size(), 2);
}

// "PDA ancien" is the device with "signe" false, so the erase box is disabled for it and only a
// plain disconnection remains. The box starts unticked in every row, so erasing takes a deliberate
// click.
void TestEcranUtilisateurs::deconnexion_data()
{
    QTest::addColumn<QString>("appareil");
    QTest::addColumn<bool>("caseActive");
    QTest::addColumn<bool>("cocheeAuDepart");
    QTest::addColumn<bool>("cocher");
    QTest::addColumn<QString>("bouton");
    QTest::addColumn<QString>("corps");
    QTest::addColumn<QString>("message");
    QTest::addRow("simple") << "Terminal Zebra 1" << true << false << false << "Déconnecter"
                            << "{}"
                            << "« Terminal Zebra 1 » est déconnecté.";
    QTest::addRow("avec effacement") << "Terminal Zebra 1" << true << false << true << "Déconnecter et effacer"
                                     << R"({"effacer":true})"
                                     << "« Terminal Zebra 1 » est déconnecté ; il s’effacera à sa prochaine connexion.";
    QTest::addRow("ancienne appli") << "PDA ancien" << false << false << false << "Déconnecter"
                                    << "{}"
                                    << "« PDA ancien » est déconnecté.";
}

void TestEcranUtilisateurs::deconnexion()
{
    QFETCH(QString, appareil);
    QFETCH(bool, caseActive);
    QFETCH(bool, cocheeAuDepart);
    QFETCH(bool, cocher);
    QFETCH(QString, bouton);
    QFETCH(QString, corps);
    QFETCH(QString, message);
    QVERIFY(ouvrir());
    banc_->serveur.repondre("DELETE", "/api/appareils/{id}", Reponse::json(Json::object()));
    QTest::mouseClick(ecran_->puceAppareils(), Qt::LeftButton);
    QTRY_COMPARE(nombreAppareils(), 3);
    // The list has just been made visible by the chip; a click is computed from cell positions,
    // which must exist first.
    QTRY_VERIFY(ecran_->listeAppareils()->isVisible() && ecran_->listeAppareils()->zoneLigne(11).isValid());
    std::optional<AppareilTerrain> cible;
    // One pass does two jobs: it finds the device named by the data row, and it tries the one
    // already waiting to be erased.
    for (int i = 0; i < nombreAppareils(); ++i) {
        const LigneAppareil &l = ecran_->modeleAppareils()->enregistrement(i);
        if (l.appareil.nom == appareil)
            cible = l.appareil;
        // Runs for device 12 whatever the data row. Its button reads "Déconnecté" and clicking it
        // must open no dialog, otherwise the dialog found further down could be the wrong one.
        if (l.appareil.etat == u"effacer") {
            QCOMPARE(l.texteEtat(), QStringLiteral("Effacement demandé · attend sa reconnexion"));
            QCOMPARE(l.texteBouton(), QStringLiteral("Déconnecté"));
            // Éteint : le clic ne fait rien.
            QTest::mouseClick(ecran_->listeAppareils()->tableau()->viewport(), Qt::LeftButton, {},
                              pointAction(ecran_->listeAppareils(), l.appareil.id));
            QTest::qWait(30);
            QVERIFY(!banc_->dialogue<DialogueDeconnexionAppareil>());
        }
    }
    // Empty if no device bears the expected name, in which case the rest cannot be run.
    QVERIFY(cible);
    QTest::mouseClick(ecran_->listeAppareils()->tableau()->viewport(), Qt::LeftButton, {},
                      pointAction(ecran_->listeAppareils(), cible->id));
    QTRY_VERIFY(banc_->dialogue<DialogueDeconnexionAppareil>());
    auto *d = banc_->dialogue<DialogueDeconnexionAppareil>();
    QCOMPARE(d->caseEffacer()->isEnabled(), caseActive);
    QCOMPARE(d->caseEffacer()->isChecked(), cocheeAuDepart);
    // Ticking the box also changes the label of the button, which is compared just after.
    if (cocher)
        d->caseEffacer()->click();
    QCOMPARE(d->boutonDeconnecter()->text(), bouton);
    // The two flags keep the image names distinct: "01" for a plain disconnection, "11" with
    // erasure, "00" for the old application.
    banc_->capturerDeuxPalettes(QStringLiteral("appareil-deconnexion-") + QString::number(cocher) +
                                QString::number(caseActive));
    QTest::mouseClick(d->boutonDeconnecter(), Qt::LeftButton);
    const QString chemin = QStringLiteral("/api/appareils/%1").arg(cible->id);
    QTRY_COMPARE(banc_->serveur.requetes("DELETE", chemin).size(), 1);
    const RequeteRecue envoi = banc_->serveur.requetes("DELETE", chemin).first();
    // A missing body and an empty object both read as "{}", so the test accepts either when no
    // erasure is requested. dump() without arguments writes compact JSON, hence no spaces in the
    // expected text.
    QCOMPARE(QString::fromStdString(envoi.json.value_or(Json::object()).dump()), corps);
    QTRY_COMPARE(banc_->barre()->texteCourant(), message);
}

void TestEcranUtilisateurs::choixDeLaPersonne()
{
    QVERIFY(ouvrir());
    QTRY_VERIFY(ecran_->boutonEnroler()->isEnabled());
    QTest::mouseClick(ecran_->boutonEnroler(), Qt::LeftButton);
    QTRY_VERIFY(banc_->dialogue<DialogueChoixPersonne>());
    auto *choix = banc_->dialogue<DialogueChoixPersonne>();
    QStringList noms;
    for (const AccesDossier &a : choix->personnes())
        noms << a.utilisateurNom;
    // The agent comes first although the server sends Awa Koné before him, so the dialog orders
    // the people itself.
    QCOMPARE(noms, (QStringList{"Koffi Yao", "Awa Koné", "Zoé Bamba"}));
    banc_->capturerDeuxPalettes(QStringLiteral("enrolement-choix-personne"));
    // Échap ferme sans choix : aucun enrôlement demandé.
    QTest::keyClick(choix, Qt::Key_Escape);
    QTRY_VERIFY(!banc_->dialogue<DialogueChoixPersonne>());
    // Gives an unwanted enrolment request the time to show up before counting none.
    QTest::qWait(30);
    QCOMPARE(banc_->serveur.requetes("POST", QStringLiteral("/api/enrolements")).size(), 0);
}

// Leaving the screen is tried only with an accepted request, since that is the case where a
// password would be lost.
void TestEcranUtilisateurs::nouveauMotDePasse_data()
{
    QTest::addColumn<bool>("accepte");
    QTest::addColumn<bool>("ecranQuitte");
    QTest::addRow("accepté") << true << false;
    QTest::addRow("refusé") << false << false;
    // Le mot de passe ne se montre qu'une fois : la fenêtre le montre, l'écran parti.
    QTest::addRow("accepté, écran quitté pendant l'appel") << true << true;
}

void TestEcranUtilisateurs::nouveauMotDePasse()
{
    QFETCH(bool, accepte);
    QFETCH(bool, ecranQuitte);
    QVERIFY(ouvrir());
    const QString chemin = QStringLiteral("/api/comptes/8/mot-de-passe");
    Reponse reponse =
        accepte ? Reponse::json(
                      Json{{"id", 8}, {"email", "koffi@exemple.ci"}, {"mot_de_passe_provisoire", "Vk7-Moka-2291"}})
                : Reponse::erreur(403, QStringLiteral("Réservé aux administrateurs du serveur."));
    // The answer is held back only when the screen has to disappear during the call; otherwise it
    // comes at once.
    banc_->serveur.repondre("POST", chemin, ecranQuitte ? reponse.retenir() : reponse);
    QTRY_VERIFY(ligne(QStringLiteral("Koffi Yao")));
    ecran_->choisirEntreeAcces(2, QStringLiteral("mot-de-passe"));
    DialogueConfirmation *confirmation = nullptr;
    // The assignment is repeated on every try, so the pointer is filled as soon as the dialog
    // exists.
    QTRY_VERIFY((confirmation = banc_->dialogue<DialogueConfirmation>()));
    // Giving a new password is not presented as a dangerous action, and the button says what it
    // does.
    QVERIFY(!confirmation->boutonConfirmer()->danger());
    QCOMPARE(confirmation->boutonConfirmer()->text(), QStringLiteral("Donner un nouveau mot de passe"));
    QTest::mouseClick(confirmation->boutonConfirmer(), Qt::LeftButton);
    QTRY_COMPARE(banc_->envois(chemin).size(), 1);
    if (ecranQuitte) {
        // The order matters: the request must have reached the server, then the screen is deleted,
        // and only then is the answer released. Released earlier, it could be handled while the
        // screen was still there.
        QTRY_COMPARE(banc_->serveur.nombreRetenues(), 1);
        delete ecran_;
        ecran_ = nullptr;
        banc_->serveur.relacher();
    }
    if (!accepte) {
        // Le refus se dit dans la couleur ordinaire ; aucun mot de passe montré.
        QTRY_COMPARE(banc_->barre()->texteCourant(), QStringLiteral("Réservé aux administrateurs du serveur."));
        QVERIFY(!banc_->barre()->erreurCourante());
        QVERIFY(!banc_->dialogue<DialogueMotDePasseProvisoire>());
        // A refusal ends here, since the rest examines the window that shows the password.
        return;
    }
    DialogueMotDePasseProvisoire *montre = nullptr;
    QTRY_VERIFY((montre = banc_->dialogue<DialogueMotDePasseProvisoire>()));
    QCOMPARE(montre->findChild<TextePeint *>(QStringLiteral("mot-de-passe-titre"))->texte(),
             QStringLiteral("Nouveau mot de passe de Koffi Yao"));
    QCOMPARE(montre->findChild<TexteSelectionnable *>(QStringLiteral("mot-de-passe-provisoire"))->text(),
             QStringLiteral("Vk7-Moka-2291"));
    if (!ecranQuitte)
        banc_->capturerDeuxPalettes(QStringLiteral("utilisateurs-nouveau-mot-de-passe"));
    // The window is closed by its own button, even when the screen that asked for it no longer
    // exists.
    QTest::mouseClick(montre->boutonNote(), Qt::LeftButton);
    QTRY_VERIFY(!banc_->dialogue<DialogueMotDePasseProvisoire>());
    // Une seule demande, et rien de plus : la liste n'a pas à être relue.
    QCOMPARE(banc_->envois(chemin).size(), 1);
}

void TestEcranUtilisateurs::ecranFermePendantLAppel_data()
{
    QTest::addColumn<bool>("appareil");
    QTest::addRow("retrait d'un accès") << false;
    QTest::addRow("déconnexion d'un appareil") << true;
}

// Both removals follow the same path: send the DELETE, delete the screen while the answer is held,
// then release it. The list concerned must be reread once, without any message from the vanished
// screen.
void TestEcranUtilisateurs::ecranFermePendantLAppel()
{
    QFETCH(bool, appareil);
    QVERIFY(ouvrir());
    const QString envoi = appareil ? QStringLiteral("/api/appareils/11") : QStringLiteral("/api/dossiers/3/acces/2");
    const QString lecture = appareil ? QStringLiteral("/api/appareils") : QStringLiteral("/api/dossiers/3/acces");
    banc_->serveur.repondre("DELETE", envoi, Reponse::json(Json::object()).retenir());
    // Une autre vue regarde encore la liste : la relecture se voit à sa requête.
    Abonnement temoin(*banc_->conteneur);
    // The callbacks do nothing; being subscribed is what counts, as it keeps both lists watched
    // after the screen has gone.
    temoin.surveiller(accesDossierProvider, [](const auto &) {});
    temoin.surveiller(appareilsProvider, [](const auto &) {});
    // Both opening reads are over before anything is sent, so they cannot slip into the count
    // taken later.
    QTRY_COMPARE(nombreAcces(), 3);
    QTRY_VERIFY(banc_->conteneur->lire(appareilsProvider).aValeur());
    if (appareil) {
        QTest::mouseClick(ecran_->puceAppareils(), Qt::LeftButton);
        QTRY_COMPARE(nombreAppareils(), 3);
        QTRY_VERIFY(ecran_->listeAppareils()->isVisible() && ecran_->listeAppareils()->zoneLigne(11).isValid());
        QTest::mouseClick(ecran_->listeAppareils()->tableau()->viewport(), Qt::LeftButton, {},
                          pointAction(ecran_->listeAppareils(), 11));
        QTRY_VERIFY(banc_->dialogue<DialogueDeconnexionAppareil>());
        QTest::mouseClick(banc_->dialogue<DialogueDeconnexionAppareil>()->boutonDeconnecter(), Qt::LeftButton);
    } else {
        ecran_->choisirEntreeAcces(2, QStringLiteral("retirer"));
        QTRY_VERIFY(banc_->dialogue<DialogueConfirmation>());
        QTest::mouseClick(banc_->dialogue<DialogueConfirmation>()->boutonConfirmer(), Qt::LeftButton);
    }
    QTRY_COMPARE(banc_->serveur.nombreRetenues(), 1);
    // Taken while the deletion is still unanswered, so the one extra read expected below can only
    // follow from its answer.
    const qsizetype lectures = banc_->lectures(lecture).size();
    delete ecran_;
    ecran_ = nullptr;
    banc_->serveur.relacher();
    // L'écran parti, la liste est relue quand même ; aucun message.
    QTRY_COMPARE(banc_->lectures(lecture).size(), lectures + 1);
    // An empty bar: the success message belongs to the screen and is not shown without it.
    QCOMPARE(banc_->barre()->texteCourant(), QString());
}

void TestEcranUtilisateurs::relectureEnPlace()
{
    QVERIFY(ouvrir());
    QTRY_COMPARE(nombreAcces(), 3);
    QTRY_COMPARE(ligne(QStringLiteral("Koffi Yao"))->appareils, QStringLiteral("2 appareils"));
    ecran_->listeAcces()->definirCleCourante(2);
    // Installed after the first load; any later reset would lose the current row and the scroll
    // position, and would be counted here.
    QSignalSpy remises(ecran_->modeleAcces(), &QAbstractItemModel::modelReset);
    // Un appareil de moins pour Koffi : sa ligne change sur place, la ligne courante reste.
    banc_->serveur.repondre(
        "GET", "/api/appareils",
        Reponse::json(Json{{"data", {appareilJson(11, 8, "Terminal Zebra 1"), appareilJson(13, 9, "PDA ancien")}}}));
    // Only the devices are reread, yet it is the access row that must change: Koffi goes from 2
    // devices to 1 because device 12 is no longer in the answer.
    banc_->conteneur->invalider(appareilsProvider);
    QTRY_COMPARE(ligne(QStringLiteral("Koffi Yao"))->appareils, QStringLiteral("1 appareil"));
    QCOMPARE(remises.size(), 0);
    QCOMPARE(ecran_->listeAcces()->cleCourante(), std::optional<qint64>(2));
    // Une relecture des accès en échec : les lignes restent, surmontées de l'erreur.
    banc_->serveur.repondre("GET", "/api/dossiers/3/acces", Reponse::erreur(500, QStringLiteral("Indisponible.")));
    banc_->conteneur->invalider(accesDossierProvider);
    // With rows already on display, a failed reread leaves them in place; the full error view is
    // for a list that has nothing to show.
    QTRY_VERIFY(ecran_->lecturePersonnes()->relectureEchouee());
    QCOMPARE(nombreAcces(), 3);
    banc_->capturerDeuxPalettes(QStringLiteral("utilisateurs-relecture-en-echec"));
}

void TestEcranUtilisateurs::accesDonneEcranFerme()
{
    QVERIFY(ouvrir());
    // The creation is answered with 201, but held back so that the screen can be deleted before it
    // arrives.
    banc_->serveur.repondre("POST", "/api/dossiers/3/acces",
                            Reponse::json(accesJson(4, 12, "Mariam Touré", "agent", false, nullptr), 201).retenir());
    Abonnement temoin(*banc_->conteneur);
    // Keeps the access list watched once the screen is deleted, so that its reread produces a
    // request.
    temoin.surveiller(accesDossierProvider, [](const auto &) {});
    QTRY_COMPARE(nombreAcces(), 3);
    QTest::mouseClick(banc_->trouver<QAbstractButton>(QStringLiteral("utilisateurs-donner-acces")), Qt::LeftButton);
    DialogueAcces *d = nullptr;
    QTRY_VERIFY((d = banc_->dialogue<DialogueAcces>()));
    taper(d->champEmail()->ligne(), QStringLiteral("mariam@exemple.ci"));
    d->champRole()->choisirEntree(6); // « Agent de terrain »
    QTest::mouseClick(d->boutonAction(), Qt::LeftButton);
    QTRY_COMPARE(banc_->serveur.nombreRetenues(), 1);
    // Counted while the creation is pending, to compare with the reads made after its answer.
    const qsizetype lectures = banc_->lectures(QStringLiteral("/api/dossiers/3/acces")).size();
    delete ecran_;
    ecran_ = nullptr;
    banc_->serveur.relacher();
    // L'accès est donné : la liste est relue, même sans l'écran qui l'avait demandé.
    QTRY_VERIFY(banc_->lectures(QStringLiteral("/api/dossiers/3/acces")).size() > lectures);
    // The dialog outlives the screen during the call and must still close by itself once the
    // access has been given.
    QTRY_VERIFY(!banc_->dialogue<DialogueAcces>());
    QCOMPARE(banc_->barre()->texteCourant(), QString());
}

void TestEcranUtilisateurs::captures_data()
{
    QTest::addColumn<double>("facteur");
    QTest::addRow("texte normal") << 1.0;
    QTest::addRow("texte très grand") << 1.3;
}

void TestEcranUtilisateurs::captures()
{
    QFETCH(double, facteur);
    // Set up before ouvrir() so that the rows are measured with this text size, and kept for the
    // whole test.
    const AffichageProvisoire affichage(facteur);
    QVERIFY(ouvrir());
    banc_->fenetre.resize(1280, 800);
    QTRY_COMPARE(nombreAcces(), 3);
    // Waits for the row to be laid out at the new window size, so the image and the height check
    // see the final geometry.
    QTRY_VERIFY(ecran_->listeAcces()->zoneLigne(2).isValid());
    const QString suffixe = facteur > 1 ? QStringLiteral("-1280-tres-grand") : QStringLiteral("-1280");
    banc_->capturerDeuxPalettes(QStringLiteral("utilisateurs-personnes") + suffixe);
    // Une ligne garde toute sa hauteur : nom et adresse, périmètre sur deux lignes.
    QVERIFY(ecran_->listeAcces()->zoneLigne(2).height() >= DelegueAcces::hauteurLigne());
    // The device list is laid out only after its chip brings it forward, so it needs its own wait
    // before the capture.
    QTest::mouseClick(ecran_->puceAppareils(), Qt::LeftButton);
    QTRY_VERIFY(ecran_->listeAppareils()->isVisible() && ecran_->listeAppareils()->zoneLigne(11).isValid());
    banc_->capturerDeuxPalettes(QStringLiteral("utilisateurs-appareils") + suffixe);
}

QTEST_MAIN(TestEcranUtilisateurs)
#include "tst_ecran_utilisateurs.moc"
