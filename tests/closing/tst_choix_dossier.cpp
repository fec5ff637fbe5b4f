// L'écran du choix du dossier : ce qu'il montre selon le profil, la recherche, les tuiles, et
// ses actions sur la vraie session (choix, relecture du profil, déconnexion).

#include "support/affichage_provisoire.h"
#include "tst_choix_dossier_banc.h"

#include "ui/encadre_avis.h"
#include "ui/palette.h"
#include "ui/texte_peint.h"
#include "ui/theme.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>

namespace {

// A missing text gives an empty string, so a comparison with the expected words fails cleanly
// where a null pointer would crash the test.
QString texteDe(const BancChoix &banc, const QString &cle)
{
    auto *texte = banc.trouver<TextePeint>(cle);
    return texte ? texte->texte() : QString();
}

} // namespace

// Qt Test runs the private slots in order and feeds each one from the slot of the same name ending
// in _data, when there is one. Every test except chargementSansSession builds its own BancChoix
// from a profile and checks pret before touching a widget, so no session or window passes from one
// test to the next.
class TestChoixDossier : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this name once, before the other slots, so fonts, light palette and theme are
    // in place before the first window is built.
    void initTestCase()
    {
        chargerPolices();
        appliquerPalette(paletteClaire);
        installerTheme(construireTheme());
    }

    // The two sides of the threshold: the search field appears with the seventh dossier.
    void rechercheSelonNombre_data()
    {
        QTest::addColumn<int>("nombre");
        QTest::addColumn<bool>("recherche");
        QTest::addRow("6 dossiers : pas de recherche") << 6 << false;
        QTest::addRow("7 dossiers : la recherche") << 7 << true;
    }

    void rechercheSelonNombre()
    {
        QFETCH(int, nombre);
        QFETCH(bool, recherche);
        BancChoix banc(profilJson(dossiersJson(nombre), false));
        QVERIFY(banc.pret);
        QCOMPARE(banc.visible(QStringLiteral("choix-dossier-recherche")), recherche);
        // The list shows all the dossiers in both cases; the threshold changes the field, not the
        // tiles.
        QCOMPARE(banc.idsMontres().size(), nombre);
        QVERIFY(!banc.visible(QStringLiteral("choix-dossier-aucun")));
        QCOMPARE(banc.ecran()->champRecherche()->placeholderText(), QStringLiteral("Chercher un dossier"));
    }

    void rechercheQuiCacheTout()
    {
        // Seven is the smallest number that brings up the search field.
        BancChoix banc(profilJson(dossiersJson(7), false));
        QVERIFY(banc.pret);
        QLineEdit *champ = banc.ecran()->champRecherche();
        // Focus is given before typing, so the later hasFocus() proves that emptying the list did
        // not take it away.
        champ->setFocus();
        taper(champ, QStringLiteral("zzz"));
        QVERIFY(banc.idsMontres().isEmpty());
        // Le champ reste, avec le focus, pour corriger la requête.
        QVERIFY(champ->isVisibleTo(&banc.fenetre));
        QVERIFY(champ->hasFocus());
        QVERIFY(banc.visible(QStringLiteral("choix-dossier-aucun")));
        QCOMPARE(texteDe(banc, QStringLiteral("choix-dossier-aucun")), QStringLiteral("Aucun dossier ne correspond."));
        // One Backspace per typed letter; after the third the query is empty and the seven tiles
        // are back.
        QTest::keyClick(champ, Qt::Key_Backspace);
        QTest::keyClick(champ, Qt::Key_Backspace);
        QTest::keyClick(champ, Qt::Key_Backspace);
        QCOMPARE(banc.idsMontres().size(), 7);
        QVERIFY(!banc.visible(QStringLiteral("choix-dossier-aucun")));
    }

    // The expected ids are in display order. " ab " is trimmed and then finds 2 through its name,
    // Cabinet Koné, and 8 through its code, XAB. "lecture" finds nothing although dossier 1 has
    // the role "Lecture seule", and three blanks trim down to an empty query, which shows all
    // eight.
    void filtre_data()
    {
        QTest::addColumn<QString>("requete");
        QTest::addColumn<QList<qint64>>("montres");
        QTest::addRow("ab entouré de blancs : nom puis code") << QStringLiteral(" ab ") << QList<qint64>{2, 8};
        QTest::addRow("en capitales") << QStringLiteral("AB") << QList<qint64>{2, 8};
        QTest::addRow("le rôle n'est pas cherché") << QStringLiteral("lecture") << QList<qint64>{};
        QTest::addRow("accent gardé") << QStringLiteral("hôtel") << QList<qint64>{5};
        QTest::addRow("rien ne correspond") << QStringLiteral("zz") << QList<qint64>{};
        QTest::addRow("blancs seuls : tout") << QStringLiteral("   ") << QList<qint64>{1, 2, 3, 4, 5, 6, 7, 8};
    }

    void filtre()
    {
        QFETCH(QString, requete);
        QFETCH(QList<qint64>, montres);
        // Eight dossiers, so the search field is there. "ab" occurs nowhere but in the two entries
        // marked below; a new entry containing it would change the expected ids.
        const Json dossiers = Json::array({
            dossierJson(1, "PDP", "Pharmacie du Plateau", "Lecture seule"),
            dossierJson(2, "CKO", "Cabinet Koné"), // « ab » dans le nom
            dossierJson(3, "TDN", "Transports du Nord"), dossierJson(4, "BKO", "Boulangerie Konan"),
            dossierJson(5, "HDL", "Hôtel de la Lagune"), dossierJson(6, "GCE", "Garage Central"),
            dossierJson(7, "QAD", "Quincaillerie Adjamé"),
            dossierJson(8, "XAB", "Société Xavier"), // « ab » dans le code seulement
        });
        BancChoix banc(profilJson(dossiers, false));
        QVERIFY(banc.pret);
        QLineEdit *champ = banc.ecran()->champRecherche();
        champ->setFocus();
        taper(champ, requete);
        QCOMPARE(banc.idsMontres(), montres);
        // The message and the tiles exclude each other: it shows exactly when no id is left.
        QCOMPARE(banc.visible(QStringLiteral("choix-dossier-aucun")), montres.isEmpty());
    }

    void sansDossier_data()
    {
        QTest::addColumn<bool>("administrateur");
        QTest::addRow("utilisateur sans dossier") << false;
        QTest::addRow("administrateur sans dossier") << true;
    }

    void sansDossier()
    {
        QFETCH(bool, administrateur);
        BancChoix banc(profilJson(Json::array(), administrateur));
        QVERIFY(banc.pret);
        // Both kinds of user read this same sentence; what differs is what comes below it.
        QCOMPARE(texteDe(banc, QStringLiteral("choix-dossier-question")),
                 QStringLiteral("Aucun dossier ne vous est encore ouvert."));
        QCOMPARE(banc.visible(QStringLiteral("choix-dossier-sans-acces")), !administrateur);
        if (!administrateur) {
            auto *avis = banc.trouver<EncadreAvis>(QStringLiteral("choix-dossier-sans-acces"));
            QCOMPARE(avis->ton(), Ton::info);
            // Checked on its own because the next line dereferences the result.
            QVERIFY(avis->findChild<TextePeint *>());
            QCOMPARE(avis->findChild<TextePeint *>()->texte(),
                     QStringLiteral("Demandez à l’administrateur de Tavelin de vous donner accès à un dossier, avec "
                                    "votre rôle. Puis cliquez sur « Actualiser »."));
        }
        // L'administrateur voit la liste vide et de quoi créer ; l'utilisateur, ni l'une ni l'autre.
        QCOMPARE(banc.visible(QStringLiteral("choix-dossier-aucun")), administrateur);
        QCOMPARE(banc.visible(QStringLiteral("nouveau-dossier")), administrateur);
        QVERIFY(!banc.visible(QStringLiteral("choix-dossier-recherche")));
        QVERIFY(banc.visible(QStringLiteral("actualiser-dossiers")));
        QVERIFY(banc.visible(QStringLiteral("se-deconnecter")));
    }

    // Creating a dossier depends on being an administrator alone, while the backups button also
    // needs a server that is not the hosted service: the second row keeps "nouveau" and loses
    // "sauvegardes".
    void administration_data()
    {
        QTest::addColumn<bool>("administrateur");
        QTest::addColumn<bool>("espace");
        QTest::addColumn<bool>("nouveau");
        QTest::addColumn<bool>("sauvegardes");
        QTest::addRow("administrateur d'un serveur d'entreprise") << true << false << true << true;
        QTest::addRow("administrateur du service hébergé") << true << true << true << false;
        QTest::addRow("utilisateur") << false << false << false << false;
    }

    void administration()
    {
        QFETCH(bool, administrateur);
        QFETCH(bool, espace);
        QFETCH(bool, nouveau);
        QFETCH(bool, sauvegardes);
        // The name is passed just to reach the fourth argument, espace.
        BancChoix banc(profilJson(dossiersJson(2), administrateur, "Awa Koné", espace));
        QVERIFY(banc.pret);
        QCOMPARE(banc.visible(QStringLiteral("nouveau-dossier")), nouveau);
        QCOMPARE(banc.visible(QStringLiteral("sauvegardes-installation")), sauvegardes);
        if (nouveau)
            QCOMPARE(banc.trouver<QPushButton>(QStringLiteral("nouveau-dossier"))->text(),
                     QStringLiteral("Nouveau dossier"));
        if (sauvegardes) {
            auto *bouton = banc.trouver<QPushButton>(QStringLiteral("sauvegardes-installation"));
            QCOMPARE(bouton->text(), QStringLiteral("Sauvegardes de ce serveur"));
            // Le bouton prend la largeur de la carte, comme « Nouveau dossier ».
            QCOMPARE(bouton->width(), banc.trouver<QPushButton>(QStringLiteral("nouveau-dossier"))->width());
            QTest::mouseClick(bouton, Qt::LeftButton);
            // The dialog may open after the click has returned, so the check is repeated while
            // events are processed.
            QTRY_VERIFY(HoteDialogues::dessus(&banc.fenetre));
        }
    }

    // The square keeps at most four characters of the code: "ABCDE" gives "ABCD", "PD" stays
    // whole. The subtitle is the role, followed by " · sans les montants" when amounts are hidden.
    // An example dossier replaces all of that with its own sentence, even when amounts are hidden,
    // as the last row shows.
    void tuile_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("role");
        QTest::addColumn<bool>("voirMontants");
        QTest::addColumn<bool>("exemple");
        QTest::addColumn<QString>("carre");
        QTest::addColumn<QString>("sousTitre");
        QTest::addRow("code de cinq : quatre") << "ABCDE"
                                               << "Administrateur du dossier" << true << false << "ABCD"
                                               << "Administrateur du dossier";
        QTest::addRow("code de quatre, entier") << "ABCD"
                                                << "Comptable" << true << false << "ABCD"
                                                << "Comptable";
        QTest::addRow("code court") << "PD"
                                    << "Comptable" << true << false << "PD"
                                    << "Comptable";
        QTest::addRow("sans les montants") << "PDP"
                                           << "Lecture seule" << false << false << "PDP"
                                           << "Lecture seule · sans les montants";
        QTest::addRow("exemple") << "DEMO"
                                 << "Administrateur du dossier" << true << true << "DEMO"
                                 << "Dossier d’exemple · à consulter seulement";
        QTest::addRow("exemple sans les montants") << "DEMO"
                                                   << "Lecture seule" << false << true << "DEMO"
                                                   << "Dossier d’exemple · à consulter seulement";
    }

    void tuile()
    {
        QFETCH(QString, code);
        QFETCH(QString, role);
        QFETCH(bool, voirMontants);
        QFETCH(bool, exemple);
        QFETCH(QString, carre);
        QFETCH(QString, sousTitre);
        // A second dossier keeps a choice to make: actualiserVersUnSeulDossier shows that a lone
        // dossier can be opened without one.
        const Json dossiers =
            Json::array({dossierJson(4, code.toStdString(), "Cabinet Koné", role.toStdString(), voirMontants, exemple),
                         dossierJson(5, "TDN", "Transports du Nord")});
        BancChoix banc(profilJson(dossiers, false));
        QVERIFY(banc.pret);
        TuileDossier *t = banc.tuile(4);
        QVERIFY(t);
        QCOMPARE(t->texteCarre(), carre);
        QCOMPARE(t->sousTitre(), sousTitre);
        QCOMPARE(t->dossier()->nom, QStringLiteral("Cabinet Koné"));
    }

    // The third constructor argument, 2, names the dossier marked as selected. The other two tiles
    // are checked as well, so marking them all would fail.
    void tuileSelectionnee()
    {
        BancChoix banc(profilJson(dossiersJson(3), false), false, 2);
        QVERIFY(banc.pret);
        QCOMPARE(banc.idsMontres(), (QList<qint64>{1, 2, 3}));
        QVERIFY(!banc.tuile(1)->selectionne());
        QVERIFY(banc.tuile(2)->selectionne());
        QVERIFY(!banc.tuile(3)->selectionne());
    }

    // Built by hand, without BancChoix, because here no session must be open. The loading widget
    // has to show at two moments: before the session provider has finished, and after it has
    // finished with nothing restored.
    void chargementSansSession()
    {
        ServicesFactices services;
        Conteneur conteneur(services.surcharges());
        // Declared after the container, so destroyed before it, along with the screen that the
        // layout has placed inside.
        QWidget fenetre;
        auto *disposition = new QVBoxLayout(&fenetre);
        auto *ecran = new EcranChoixDossier(conteneur);
        disposition->addWidget(ecran);
        fenetre.show();
        auto *chargement = ecran->findChild<QWidget *>(QStringLiteral("choix-dossier-chargement"));
        QVERIFY(chargement->isVisibleTo(&fenetre));
        // Restaurée sans session gardée : toujours rien à choisir.
        QTRY_VERIFY(!conteneur.lire(sessionProvider).enChargement());
        QVERIFY(chargement->isVisibleTo(&fenetre));
        QVERIFY(!ecran->findChild<QWidget *>(QStringLiteral("choix-dossier-page"))->isVisibleTo(&fenetre));
    }

    // Neither key code is 0, so 0 is free to stand for the click.
    void choisirUneTuile_data()
    {
        QTest::addColumn<int>("geste"); // 0 clic, sinon la touche
        QTest::addRow("clic") << 0;
        QTest::addRow("Entrée") << int(Qt::Key_Return);
        QTest::addRow("Espace") << int(Qt::Key_Space);
    }

    void choisirUneTuile()
    {
        QFETCH(int, geste);
        BancChoix banc(profilJson(dossiersJson(3), false));
        QVERIFY(banc.pret);
        TuileDossier *t = banc.tuile(2);
        if (geste == 0) {
            QTest::mouseClick(t, Qt::LeftButton);
        } else {
            // Au clavier : Tab mène d'une tuile à la suivante.
            banc.tuile(1)->setFocus();
            QTest::keyClick(banc.tuile(1), Qt::Key_Tab);
            QVERIFY(t->hasFocus());
            QTest::keyClick(t, Qt::Key(geste));
        }
        // Choosing runs asynchronously, hence the wait. What follows is read without waiting: the
        // session must be saved by the time the location changes.
        QTRY_COMPARE(banc.location(), QStringLiteral("/tableau"));
        QCOMPARE(banc.dossierCourant(), std::optional<qint64>(2));
        // La session choisie est gardée dans le coffre.
        const Session gardee =
            lireSessionJson(analyserJson(banc.services.stockage->valeurs.value(StockageSession::cleSession).toUtf8()));
        QCOMPARE(gardee.dossier, std::optional<qint64>(2));
    }

    void ordreDuClavier()
    {
        // Seven dossiers bring the search field and an administrator brings the "nouveau-dossier"
        // button: the two ends of the path followed here.
        BancChoix banc(profilJson(dossiersJson(7), true));
        QVERIFY(banc.pret);
        QLineEdit *champ = banc.ecran()->champRecherche();
        champ->setFocus();
        // Filtrée puis reconstruite, la liste garde sa place entre la recherche et les boutons.
        taper(champ, QStringLiteral("du"));
        QCOMPARE(banc.idsMontres(), (QList<qint64>{1, 2}));
        // Qt puts newly created widgets at the end of the tab chain. Tiles rebuilt by the filter
        // would therefore come after the buttons if the screen did not restore the order; the
        // expected path is field, tile 1, tile 2, button.
        QTest::keyClick(champ, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), banc.tuile(1));
        QTest::keyClick(banc.tuile(1), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), banc.tuile(2));
        QTest::keyClick(banc.tuile(2), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), banc.trouver<QWidget>(QStringLiteral("nouveau-dossier")));
    }

    void actualiserEchoue()
    {
        BancChoix banc(profilJson(dossiersJson(2), false));
        QVERIFY(banc.pret);
        // The delay leaves time to see the intermediate state: right after the click the button is
        // disabled and enCours is true. An immediate answer could end it before the checks.
        banc.serveur.repondre("GET", "/api/moi",
                              Reponse::erreur(503, QStringLiteral("Le serveur est en maintenance.")).apres(150));
        auto *actualiser = banc.trouver<QPushButton>(QStringLiteral("actualiser-dossiers"));
        QTest::mouseClick(actualiser, Qt::LeftButton);
        QVERIFY(!actualiser->isEnabled());
        QVERIFY(banc.ecran()->etat().enCours);
        QTRY_VERIFY(actualiser->isEnabled());
        auto *avis = banc.trouver<EncadreAvis>(QStringLiteral("choix-dossier-erreur"));
        QVERIFY(avis);
        QCOMPARE(avis->ton(), Ton::err);
        // The words shown come from the client and carry the code 503; the sentence sent by the
        // server does not appear.
        QCOMPARE(avis->findChild<TextePeint *>()->texte(),
                 QStringLiteral("Le serveur a rencontré une erreur (503). Réessayez ; si cela continue, prévenez votre "
                                "administrateur."));
        // La session n'a pas changé ; la liste reste.
        QCOMPARE(banc.idsMontres(), (QList<qint64>{1, 2}));
        QCOMPARE(banc.location(), QStringLiteral("/dossiers"));

        // Le message reste jusqu'au prochain « Actualiser », qui l'efface et relit le profil.
        banc.serveur.repondre("GET", "/api/moi", Reponse::json(profilJson(dossiersJson(3), false)).apres(150));
        QTest::mouseClick(actualiser, Qt::LeftButton);
        QVERIFY(!actualiser->isEnabled());
        // trouver must end up returning null: the notice is removed from the window, not merely
        // hidden. The removal may take a turn of the event loop, hence the wait.
        QTRY_VERIFY(!banc.trouver<EncadreAvis>(QStringLiteral("choix-dossier-erreur")));
        QTRY_COMPARE(banc.idsMontres(), (QList<qint64>{1, 2, 3}));
        QTRY_VERIFY(actualiser->isEnabled());
    }

    // From no dossier to a single one: the refresh opens it by itself and leads to "/tableau"
    // without a click on a tile.
    void actualiserVersUnSeulDossier()
    {
        BancChoix banc(profilJson(Json::array(), false));
        QVERIFY(banc.pret);
        banc.serveur.repondre("GET", "/api/moi", Reponse::json(profilJson(dossiersJson(1), false)));
        QTest::mouseClick(banc.trouver<QPushButton>(QStringLiteral("actualiser-dossiers")), Qt::LeftButton);
        QTRY_COMPARE(banc.location(), QStringLiteral("/tableau"));
        QCOMPARE(banc.dossierCourant(), std::optional<qint64>(1));
    }

    void seDeconnecter()
    {
        BancChoix banc(profilJson(dossiersJson(2), false));
        QVERIFY(banc.pret);
        auto *bouton = banc.trouver<QPushButton>(QStringLiteral("se-deconnecter"));
        QCOMPARE(bouton->text(), QStringLiteral("Se déconnecter"));
        QTest::mouseClick(bouton, Qt::LeftButton);
        QTRY_COMPARE(banc.location(), QStringLiteral("/connexion"));
        // Both checks follow at once: when "/connexion" is reached, the server has received the
        // request and the stored session is already erased.
        QVERIFY(!banc.serveur.requetes("POST", "/api/deconnexion").isEmpty());
        QVERIFY(!banc.services.stockage->valeurs.contains(StockageSession::cleSession));
    }

    void seDeconnecterMalgreLeServeur()
    {
        BancChoix banc(profilJson(dossiersJson(2), false));
        QVERIFY(banc.pret);
        // The connection is cut instead of answered. Signing out must still lead to "/connexion",
        // so a user is never held in a session by a server that is down.
        banc.serveur.repondre("POST", "/api/deconnexion", Reponse::coupure());
        QTest::mouseClick(banc.trouver<QPushButton>(QStringLiteral("se-deconnecter")), Qt::LeftButton);
        QTRY_COMPARE(banc.location(), QStringLiteral("/connexion"));
    }

    // The greeting keeps what comes before the first space: "Awa Koné Traoré" gives "Awa", while
    // "Jean-Marc Yao" keeps "Jean-Marc" because a hyphen does not split a name.
    void bonjour_data()
    {
        QTest::addColumn<QString>("nom");
        QTest::addColumn<QString>("attendu");
        QTest::addRow("deux mots et plus") << QStringLiteral("Awa Koné Traoré") << QStringLiteral("Bonjour Awa");
        QTest::addRow("un mot") << QStringLiteral("Awa") << QStringLiteral("Bonjour Awa");
        QTest::addRow("trait d'union gardé") << QStringLiteral("Jean-Marc Yao") << QStringLiteral("Bonjour Jean-Marc");
    }

    void bonjour()
    {
        QFETCH(QString, nom);
        QFETCH(QString, attendu);
        BancChoix banc(profilJson(dossiersJson(2), false, nom.toStdString()));
        QVERIFY(banc.pret);
        QCOMPARE(texteDe(banc, QStringLiteral("choix-dossier-bonjour")), attendu);
        QCOMPARE(texteDe(banc, QStringLiteral("choix-dossier-question")),
                 QStringLiteral("Quel dossier voulez-vous ouvrir ?"));
    }

    // Each row goes through the whole test, which makes four images in all: two views, each in
    // light and in dark.
    void captures_data()
    {
        QTest::addColumn<bool>("sombre");
        QTest::addRow("clair") << false;
        QTest::addRow("sombre") << true;
    }

    // Saves images without comparing them to a reference; apart from pret, nothing here judges how
    // they look.
    void captures()
    {
        QFETCH(bool, sombre);
        // A named variable, so it lives until the end of the test, while the two benches are
        // destroyed earlier with their inner blocks.
        const AffichageProvisoire affichage(1.0, sombre ? paletteSombre : paletteClaire);
        const QString suffixe = sombre ? QStringLiteral("-sombre") : QStringLiteral("-clair");
        {
            Json dossiers = dossiersJson(4);
            // Index 2 is the third dossier, id 3. Selected tile 2, tile 3 without amounts and
            // example 9 thus put three different looks in one image; id 9 does not clash with 1 to
            // 4.
            dossiers[2]["voir_montants"] = false;
            dossiers[2]["role_libelle"] = "Lecture seule";
            dossiers.push_back(dossierJson(9, "DEMO", "Dossier de démonstration", "Lecture seule", true, true));
            BancChoix banc(profilJson(dossiers, true), false, 2);
            QVERIFY(banc.pret);
            banc.fenetre.resize(900, 860);
            // Lets the layout take the new size into account before the image is taken.
            QCoreApplication::processEvents();
            enregistrerCapture(&banc.fenetre, QStringLiteral("choix-dossier-liste") + suffixe);
        }
        {
            // Nine dossiers, above the threshold, so that the search field exists for the text
            // typed below.
            BancChoix banc(profilJson(dossiersJson(9), false));
            QVERIFY(banc.pret);
            taper(banc.ecran()->champRecherche(), QStringLiteral("du"));
            banc.fenetre.resize(900, 700);
            QCoreApplication::processEvents();
            enregistrerCapture(&banc.fenetre, QStringLiteral("choix-dossier-recherche") + suffixe);
        }
    }
};

// Generates main() with the application object and runs the slots. The .moc include that follows
// is needed because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TestChoixDossier)
#include "tst_choix_dossier.moc"
