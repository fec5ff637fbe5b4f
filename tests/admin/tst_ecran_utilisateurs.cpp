// L'écran des utilisateurs contre le serveur factice : puces et comptes, appareils des seules
// personnes du dossier (aucun avant leur liste), lignes des personnes, actions du menu,
// retrait confirmé ou non, déconnexion d'un appareil avec ou sans effacement, choix de la
// personne d'un enrôlement.

#include "admin/acces_providers.h"
#include "admin/choix_personne_enrolement.h"
#include "admin/dialogue_deconnexion_appareil.h"
#include "admin/ecran_utilisateurs.h"
#include "admin/utilisateurs_lignes.h"
#include "dossier_admin.h"
#include "ui/bouton_icone.h"
#include "ui/bouton_teinte.h"
#include "ui/cadre_dialogue.h"
#include "ui/dialogue_confirmation.h"
#include "ui/texte_peint.h"

#include <QCheckBox>

namespace {

Json accesJson(qint64 id, qint64 utilisateur, const char *nom, const char *role, bool montants, Json perimetre)
{
    return Json{{"id", id},
                {"utilisateur", {{"id", utilisateur}, {"nom", nom}, {"email", std::string(nom) + "@exemple.ci"}}},
                {"role", role},
                {"voir_montants", montants},
                {"perimetre", perimetre}};
}

Json accesEssai()
{
    return Json{{"data",
                 {accesJson(1, 7, "Awa Koné", "administrateur", true, nullptr),
                  accesJson(2, 8, "Koffi Yao", "agent", false, Json::array({1, 99})),
                  accesJson(3, 9, "Zoé Bamba", "comptable", true, Json::array())}}};
}

Json appareilJson(qint64 id, qint64 utilisateur, const char *nom, const char *etat = "actif", bool signe = true)
{
    return Json{{"id", id},         {"nom", nom},   {"plateforme", "android"}, {"user_id", utilisateur},
                {"agent", "Koffi"}, {"etat", etat}, {"signe", signe},          {"enrole_le", "2026-11-02"}};
}

Json appareilsEssai()
{
    return Json{
        {"data",
         {appareilJson(11, 8, "Terminal Zebra 1"), appareilJson(12, 8, "Téléphone de Koffi", "effacer"),
          appareilJson(13, 9, "PDA ancien", "actif", false), appareilJson(14, 50, "Appareil d’un autre dossier")}}};
}

QString texte(QWidget *vue, const char *nom)
{
    auto *t = vue->findChild<TextePeint *>(QString::fromLatin1(nom));
    return t ? t->texte() : QStringLiteral("<absent>");
}

template <class T> QList<T *> lignes(QWidget *ecran)
{
    return ecran->findChildren<T *>();
}

} // namespace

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

private:
    EcranUtilisateurs *ouvrir(OptionsAdmin options = {}, Reponse acces = Reponse::json(accesEssai()),
                              Reponse appareils = Reponse::json(appareilsEssai()));
    LigneAcces *ligne(const QString &nom) const;

    std::unique_ptr<BancEcran> banc_;
    EcranUtilisateurs *ecran_ = nullptr;
};

EcranUtilisateurs *TestEcranUtilisateurs::ouvrir(OptionsAdmin options, Reponse acces, Reponse appareils)
{
    banc_ = bancAdmin(options);
    if (!banc_->pret())
        return nullptr;
    banc_->serveur.repondre("GET", "/api/dossiers/3/acces", acces);
    banc_->serveur.repondre("GET", "/api/appareils", appareils);
    banc_->serveur.repondre("GET", "/api/dossiers/3/lieux",
                            Reponse::json(Json{{"data", {{{"id", 1}, {"libelle", "Siège"}, {"chemin", "1"}}}}}));
    ecran_ = banc_->montrer(new EcranUtilisateurs(*banc_->conteneur));
    return ecran_;
}

LigneAcces *TestEcranUtilisateurs::ligne(const QString &nom) const
{
    for (LigneAcces *l : lignes<LigneAcces>(ecran_))
        if (l->acces().utilisateurNom == nom)
            return l;
    return nullptr;
}

void TestEcranUtilisateurs::pucesEtAttente()
{
    QVERIFY(ouvrir({}, Reponse::json(accesEssai()).retenir()));
    QTRY_COMPARE(banc_->serveur.nombreRetenues(), 1);
    QCOMPARE(ecran_->pucePersonnes()->text(), QStringLiteral("Personnes"));
    QVERIFY(!ecran_->boutonEnroler()->isEnabled());
    QVERIFY(ecran_->pucePersonnes()->choisie());
    banc_->serveur.relacher();
    QTRY_COMPARE(ecran_->pucePersonnes()->text(), QStringLiteral("Personnes · 3"));
    QVERIFY(ecran_->boutonEnroler()->isEnabled());
    // Trois appareils du dossier ; celui d'une personne sans accès ne compte pas.
    QTRY_COMPARE(ecran_->puceAppareils()->text(), QStringLiteral("Appareils de terrain · 3"));
    QTRY_COMPARE(lignes<LigneAcces>(ecran_).size(), 3);
    banc_->capturerDeuxPalettes(QStringLiteral("utilisateurs-personnes"));
}

void TestEcranUtilisateurs::appareilsAvantLaListeDesAcces()
{
    QVERIFY(ouvrir({}, Reponse::json(accesEssai()).retenir()));
    QTest::mouseClick(ecran_->puceAppareils(), Qt::LeftButton);
    QTRY_COMPARE(banc_->lectures(QStringLiteral("/api/appareils")).size(), 1);
    QTRY_VERIFY(banc_->conteneur->lire(appareilsProvider).aValeur());
    // Les appareils du serveur sont là, les personnes pas encore : rien n'est montré.
    QCOMPARE(banc_->serveur.nombreRetenues(), 1);
    QVERIFY(lignes<LigneAppareil>(ecran_).isEmpty());
    QCOMPARE(ecran_->puceAppareils()->text(), QStringLiteral("Appareils de terrain"));
    banc_->serveur.relacher();
    QTRY_COMPARE(lignes<LigneAppareil>(ecran_).size(), 3);
    QStringList noms;
    for (LigneAppareil *l : lignes<LigneAppareil>(ecran_))
        noms << l->appareil().nom;
    QVERIFY(!noms.contains(QStringLiteral("Appareil d’un autre dossier")));
    banc_->capturerDeuxPalettes(QStringLiteral("utilisateurs-appareils"));
}

void TestEcranUtilisateurs::lignesDesPersonnes()
{
    QVERIFY(ouvrir());
    QTRY_COMPARE(lignes<LigneAcces>(ecran_).size(), 3);
    QTRY_COMPARE(ligne(QStringLiteral("Koffi Yao"))->texteAppareils(), QStringLiteral("2 appareils"));
    QCOMPARE(ligne(QStringLiteral("Zoé Bamba"))->texteAppareils(), QStringLiteral("1 appareil"));
    QCOMPARE(ligne(QStringLiteral("Awa Koné"))->texteAppareils(), QStringLiteral("—"));
    QTRY_COMPARE(ligne(QStringLiteral("Koffi Yao"))->textePerimetre(), QStringLiteral("Siège, Lieu n° 99"));
    QCOMPARE(ligne(QStringLiteral("Zoé Bamba"))->textePerimetre(), QStringLiteral("Tout le dossier"));
    QCOMPARE(ligne(QStringLiteral("Koffi Yao"))->texteMontants(), QStringLiteral("Masqués"));
    QCOMPARE(texte(ligne(QStringLiteral("Awa Koné")), "acces-vous"), QStringLiteral(" (vous)"));
    QCOMPARE(texte(ligne(QStringLiteral("Koffi Yao")), "acces-vous"), QStringLiteral("<absent>"));
    QCOMPARE(ligne(QStringLiteral("Koffi Yao"))->acces().roleLibelle, QStringLiteral("Agent de terrain"));
}

void TestEcranUtilisateurs::appareilsEnEchec()
{
    QVERIFY(ouvrir({}, Reponse::json(accesEssai()), Reponse::erreur(500, QStringLiteral("Liste indisponible."))));
    QTRY_COMPARE(lignes<LigneAcces>(ecran_).size(), 3);
    for (LigneAcces *l : lignes<LigneAcces>(ecran_))
        QCOMPARE(l->texteAppareils(), QStringLiteral("—"));
    QTest::mouseClick(ecran_->puceAppareils(), Qt::LeftButton);
    QTRY_VERIFY(ecran_->findChild<QWidget *>(QStringLiteral("appareils-erreur")));
}

void TestEcranUtilisateurs::menuSelonLesDroits_data()
{
    QTest::addColumn<bool>("administrateur");
    QTest::addColumn<QString>("personne");
    QTest::addColumn<QStringList>("valeurs");
    const QStringList sansMotDePasse{"modifier", "enroler", "", "retirer"};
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
    for (const auto &[valeur, libelle] : ligne(personne)->entreesMenu())
        recues << valeur;
    QCOMPARE(recues, valeurs);
}

void TestEcranUtilisateurs::retraitAnnuleOuConfirme()
{
    QVERIFY(ouvrir());
    banc_->serveur.repondre("DELETE", "/api/dossiers/3/acces/2", Reponse::json(Json::object()));
    QTRY_VERIFY(ligne(QStringLiteral("Koffi Yao")));
    ligne(QStringLiteral("Koffi Yao"))->choisirEntree(QStringLiteral("retirer"));
    QTRY_VERIFY(banc_->dialogue<DialogueConfirmation>());
    banc_->capturerDeuxPalettes(QStringLiteral("utilisateurs-retrait"));
    QTest::mouseClick(banc_->dialogue<DialogueConfirmation>()->boutonAnnuler(), Qt::LeftButton);
    QTRY_VERIFY(!banc_->dialogue<DialogueConfirmation>());
    QTest::qWait(30);
    QCOMPARE(banc_->serveur.requetes("DELETE", QStringLiteral("/api/dossiers/3/acces/2")).size(), 0);

    ligne(QStringLiteral("Koffi Yao"))->choisirEntree(QStringLiteral("retirer"));
    QTRY_VERIFY(banc_->dialogue<DialogueConfirmation>());
    QTest::mouseClick(banc_->dialogue<DialogueConfirmation>()->boutonConfirmer(), Qt::LeftButton);
    QTRY_COMPARE(banc_->serveur.requetes("DELETE", QStringLiteral("/api/dossiers/3/acces/2")).size(), 1);
    QTRY_COMPARE(banc_->barre()->texteCourant(), QStringLiteral("Accès de Koffi Yao retiré."));
    // La liste est relue.
    QTRY_COMPARE(banc_->lectures(QStringLiteral("/api/dossiers/3/acces")).size(), 2);
}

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
    QTRY_COMPARE(lignes<LigneAppareil>(ecran_).size(), 3);
    LigneAppareil *cible = nullptr;
    for (LigneAppareil *l : lignes<LigneAppareil>(ecran_)) {
        if (l->appareil().nom == appareil)
            cible = l;
        if (l->appareil().etat == u"effacer") {
            QCOMPARE(l->texteEtat(), QStringLiteral("Effacement demandé · attend sa reconnexion"));
            QCOMPARE(l->boutonDeconnecter()->text(), QStringLiteral("Déconnecté"));
            QVERIFY(!l->boutonDeconnecter()->isEnabled());
        }
    }
    QVERIFY(cible);
    QTest::mouseClick(cible->boutonDeconnecter(), Qt::LeftButton);
    QTRY_VERIFY(banc_->dialogue<DialogueDeconnexionAppareil>());
    auto *d = banc_->dialogue<DialogueDeconnexionAppareil>();
    QCOMPARE(d->caseEffacer()->isEnabled(), caseActive);
    QCOMPARE(d->caseEffacer()->isChecked(), cocheeAuDepart);
    if (cocher)
        d->caseEffacer()->click();
    QCOMPARE(d->boutonDeconnecter()->text(), bouton);
    banc_->capturerDeuxPalettes(QStringLiteral("appareil-deconnexion-") + QString::number(cocher) +
                                QString::number(caseActive));
    QTest::mouseClick(d->boutonDeconnecter(), Qt::LeftButton);
    const QString chemin = QStringLiteral("/api/appareils/%1").arg(cible->appareil().id);
    QTRY_COMPARE(banc_->serveur.requetes("DELETE", chemin).size(), 1);
    const RequeteRecue envoi = banc_->serveur.requetes("DELETE", chemin).first();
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
    QCOMPARE(noms, (QStringList{"Koffi Yao", "Awa Koné", "Zoé Bamba"}));
    banc_->capturerDeuxPalettes(QStringLiteral("enrolement-choix-personne"));
    // Échap ferme sans choix : aucun enrôlement demandé.
    QTest::keyClick(choix, Qt::Key_Escape);
    QTRY_VERIFY(!banc_->dialogue<DialogueChoixPersonne>());
    QTest::qWait(30);
    QCOMPARE(banc_->serveur.requetes("POST", QStringLiteral("/api/enrolements")).size(), 0);
}

QTEST_MAIN(TestEcranUtilisateurs)
#include "tst_ecran_utilisateurs.moc"
