// La mise en page des écrans de dossier : menu selon les droits, entrée courante, bandeaux,
// serveur connecté, reconstruction quand la session change.

#include "shell/tst_mise_en_page_banc.h"

#include "admin/sauvegardes_bandeau.h"
#include "shell/barre_superieure.h"
#include "shell/raccourcis.h"
#include "support/capture.h"
#include "ui/encadre_avis.h"
#include "ui/texte_peint.h"
#include "ui/theme.h"

#include <QAccessible>
#include <QSet>

namespace {

// Keeps the order of the list, so comparing the result with an expected QStringList checks both
// which tiles are there and where they stand.
QStringList libelles(const QList<TuileNavigation *> &tuiles)
{
    QStringList liste;
    for (TuileNavigation *t : tuiles)
        liste << t->text();
    return liste;
}

// Enough rights to show the full menu of ten tiles. biens.voir alone brings three (Registre des
// biens, Lieux, Mouvements), the other six keys bring one each, and Tableau de bord needs none.
const QStringList tousLesDroits{"biens.voir",   "inventaires.gerer", "etats.voir",    "etiquettes.gerer",
                                "journal.voir", "acces.gerer",       "dossier.regler"};

// Position verticale d'une vue dans la fenêtre.
int hautDans(QWidget *vue, QWidget *fenetre)
{
    // mapTo requires fenetre to be an ancestor of vue. Going through the window gives a common
    // origin, so widgets with different parents can be compared.
    return vue->mapTo(fenetre, QPoint(0, 0)).y();
}

} // namespace

// Apart from the slots that check plain functions or lists, a test builds its own BancMiseEnPage,
// so the session, router and container do not carry over. The palette is shared by the whole
// process and is reset separately in init().
class TestMiseEnPage : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { chargerPolices(); }
    // QTest runs this before each data row. The dark row of captures() leaves the dark palette
    // applied, and the next bench would start with it.
    void init() { appliquerPalette(paletteClaire); }

    // A permission string lists alternatives separated by "|", and holding one of them is enough.
    // The null QString of the first row stands for an entry that asks for no permission.
    void autorisation_data()
    {
        QTest::addColumn<QString>("permission");
        QTest::addColumn<QStringList>("droits");
        QTest::addColumn<bool>("attendu");
        QTest::addRow("sans permission") << QString() << QStringList{} << true;
        QTest::addRow("une clé tenue") << "biens.voir" << QStringList{"biens.voir"} << true;
        QTest::addRow("une clé manquante") << "biens.voir" << QStringList{"biens.qualifier"} << false;
        // The key held is the last alternative, so a check that looked at the first one alone
        // would fail here.
        QTest::addRow("la dernière de trois") << "inventaires.gerer|inventaires.valider|inventaires.compter"
                                              << QStringList{"inventaires.compter"} << true;
        QTest::addRow("aucune de deux") << "dossier.regler|biens.qualifier" << QStringList{"biens.voir"} << false;
        // possedeDroit est exact : ni casse ni espace ne se rattrapent.
        QTest::addRow("casse différente") << "biens.voir" << QStringList{"Biens.voir"} << false;
    }
    void autorisation()
    {
        QFETCH(QString, permission);
        QFETCH(QStringList, droits);
        QFETCH(bool, attendu);
        DossierAutorise acces{.id = 1};
        for (const QString &d : droits)
            acces.permissions.insert(d);
        // isNull() and not isEmpty(): a null string becomes nullopt, while an empty but non-null
        // one would become an optional holding an empty key, which is another case.
        const EntreeNavigation entree{QStringLiteral("X"), QStringLiteral("box"), QStringLiteral("/x"),
                                      permission.isNull() ? std::nullopt : std::optional<QString>(permission)};
        QCOMPARE(entreeAutorisee(entree, acces), attendu);
    }

    // The menu column gives the labels in display order. The separator is expected as soon as one
    // entry of the bottom group shows, so "Inventaires" alone has none while "Paramètres" alone
    // has one.
    void menuSelonDroits_data()
    {
        QTest::addColumn<QStringList>("droits");
        QTest::addColumn<QStringList>("menu");
        QTest::addColumn<bool>("separateur");
        QTest::addRow("aucun droit") << QStringList{} << QStringList{"Tableau de bord"} << false;
        QTest::addRow("compter seulement")
            << QStringList{"inventaires.compter"} << QStringList{"Tableau de bord", "Inventaires"} << false;
        QTest::addRow("voir les biens") << QStringList{"biens.voir"}
                                        << QStringList{"Tableau de bord", "Registre des biens", "Lieux", "Mouvements"}
                                        << false;
        // biens.qualifier opens Paramètres but not the register: that right does not bring
        // biens.voir with it.
        QTest::addRow("qualifier") << QStringList{"biens.qualifier"} << QStringList{"Tableau de bord", "Paramètres"}
                                   << true;
        QTest::addRow("gérer les accès") << QStringList{"acces.gerer"}
                                         << QStringList{"Tableau de bord", "Utilisateurs et droits"} << true;
        QTest::addRow("tous") << tousLesDroits << QStringList{"Tableau de bord",
                                                              "Registre des biens",
                                                              "Lieux",
                                                              "Mouvements",
                                                              "Inventaires",
                                                              "Clôture et états",
                                                              "Étiquettes",
                                                              "Journal",
                                                              "Utilisateurs et droits",
                                                              "Paramètres"}
                              << true;
    }
    void menuSelonDroits()
    {
        QFETCH(QStringList, droits);
        QFETCH(QStringList, menu);
        QFETCH(bool, separateur);
        BancMiseEnPage banc;
        banc.ouvrir({.permissions = droits});
        // This comparison must come before the indexing below: it returns from the test on a
        // mismatch, so menu.size() is then known to match the number of tiles.
        QCOMPARE(libelles(banc.tuiles()), menu);
        QWidget *filet = banc.miseEnPage()->findChild<QWidget *>(QStringLiteral("menu-separateur"));
        QCOMPARE(filet != nullptr, separateur);
        // The first bottom tile is found by counting back from the end of the menu. With all
        // rights, 10 - 2 = 8 is "Utilisateurs et droits"; with biens.qualifier alone, 2 - 1 = 1 is
        // "Paramètres".
        if (filet) {
            // Le filet sépare le menu principal du groupe du bas.
            TuileNavigation *premierBas =
                banc.tuiles()[menu.size() -
                              (menu.contains("Utilisateurs et droits") && menu.contains("Paramètres") ? 2 : 1)];
            // y() is relative to the parent widget, so these two comparisons hold only while the
            // separator and the tiles share the same parent.
            QVERIFY(filet->y() < premierBas->y());
            QVERIFY(filet->y() > banc.tuiles()[0]->y());
        }
        // Chaque entrée a son icône.
        QSet<QString> icones;
        for (TuileNavigation *t : banc.tuiles())
            icones.insert(t->entree().icone);
        // The set drops duplicates, so equal sizes mean that no two visible tiles share an icon
        // name.
        QCOMPARE(icones.size(), banc.tuiles().size());
    }

    // Reads the two entry lists directly, without a session, so entries that a given set of rights
    // would hide are checked too.
    void lesIconesExistentEtDifferent()
    {
        QSet<QString> vues;
        for (const auto *liste : {&entreesNavigation(), &entreesNavigationBas()})
            for (const EntreeNavigation &e : *liste) {
                QVERIFY2(QFile::exists(QStringLiteral(":/icons/") + e.icone + QStringLiteral(".svg")),
                         qPrintable(e.icone));
                // vues spans both lists, so an icon used in the main menu cannot be used again in
                // the bottom group.
                QVERIFY2(!vues.contains(e.icone), qPrintable(e.icone));
                vues.insert(e.icone);
            }
    }

    // An empty "courante" means that no tile may be marked. The file of an asset, /biens/12, has
    // no tile of its own and marks the register.
    void entreeCourante_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("courante");
        QTest::addRow("tableau") << "/tableau"
                                 << "Tableau de bord";
        QTest::addRow("registre") << "/registre"
                                  << "Registre des biens";
        QTest::addRow("fiche d'un bien") << "/biens/12"
                                         << "Registre des biens";
        QTest::addRow("campagne") << "/inventaires/3"
                                  << "Inventaires";
        QTest::addRow("journal") << "/journal"
                                 << "Journal";
        // Les entrées du bas ne sont jamais marquées, même sur leur écran.
        QTest::addRow("paramètres") << "/parametres" << QString();
        QTest::addRow("utilisateurs") << "/utilisateurs" << QString();
    }
    void entreeCourante()
    {
        QFETCH(QString, location);
        QFETCH(QString, courante);
        BancMiseEnPage banc;
        // With all rights every tile exists, so a wrong mark on another entry would be seen.
        banc.ouvrir({.permissions = tousLesDroits});
        // Kept before navigating, to compare the address afterwards: a frame rebuilt on each
        // navigation would fail the test.
        MiseEnPage *cadre = banc.miseEnPage();
        banc.routeur().aller(location);
        QCOMPARE(banc.location(), location);
        // Le cadre reste ; seuls la page et les marques changent.
        QCOMPARE(banc.miseEnPage(), cadre);
        QCOMPARE(cadre->location(), location);
        QVERIFY(cadre->isAncestorOf(banc.page()));
        // Gathers all the marked tiles instead of testing the expected one, so a second mark left
        // on the previous entry also fails.
        QStringList marquees;
        for (TuileNavigation *t : banc.tuiles()) {
            if (t->courante())
                marquees << t->text();
            // The interface belongs to Qt's accessibility cache and must not be deleted here.
            QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(t);
            QVERIFY(accessible);
            // Assistive tools learn the current entry from the selected state, so it has to follow
            // the mark of the tile.
            QCOMPARE(accessible->state().selected, t->courante());
            QCOMPARE(accessible->text(QAccessible::Name), t->text());
        }
        // The empty case needs a list with no element; QStringList{courante} would hold one empty
        // string and never equal it.
        QCOMPARE(marquees, courante.isEmpty() ? QStringList{} : QStringList{courante});
    }

    void routeCouranteSeule_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("route");
        QTest::addRow("registre") << "/registre"
                                  << "/registre";
        // What follows the slash is not checked to be a number: /biens/abc still belongs to the
        // register, whereas /biens without its slash, in the next row, belongs to no entry.
        QTest::addRow("bien sans id") << "/biens/abc"
                                      << "/registre";
        QTest::addRow("biens sans barre") << "/biens" << QString();
        QTest::addRow("mouvements") << "/mouvements"
                                    << "/mouvements";
        QTest::addRow("démarrage") << "/demarrage" << QString();
    }
    void routeCouranteSeule()
    {
        QFETCH(QString, location);
        QFETCH(QString, route);
        // value_or turns "no entry" into a null QString, which is what the rows without a route
        // expect.
        QCOMPARE(routeCourante(entreesNavigation(), location).value_or(QString()), route);
    }

    void unClicVaALaRoute()
    {
        BancMiseEnPage banc;
        // biens.voir brings "Lieux" and acces.gerer brings the bottom entry used further down.
        // tuile() returns nullptr for a label that is not in the menu, so both rights are needed.
        banc.ouvrir({.permissions = {"biens.voir", "acces.gerer"}});
        MiseEnPage *cadre = banc.miseEnPage();
        QTest::mouseClick(banc.tuile(QStringLiteral("Lieux")), Qt::LeftButton);
        // Compared without waiting: the click has to change the location before mouseClick
        // returns.
        QCOMPARE(banc.location(), QStringLiteral("/lieux"));
        QCOMPARE(banc.page()->objectName(), QStringLiteral("ecran-lieux"));
        QCOMPARE(banc.miseEnPage(), cadre);
        QVERIFY(banc.tuile(QStringLiteral("Lieux"))->courante());
        QVERIFY(!banc.tuile(QStringLiteral("Tableau de bord"))->courante());
        // Au clavier aussi : Espace sur la tuile qui a le focus.
        TuileNavigation *utilisateurs = banc.tuile(QStringLiteral("Utilisateurs et droits"));
        utilisateurs->setFocus(Qt::TabFocusReason);
        QTest::keyClick(utilisateurs, Qt::Key_Space);
        QCOMPARE(banc.location(), QStringLiteral("/utilisateurs"));
        QCOMPARE(banc.page()->objectName(), QStringLiteral("ecran-utilisateurs"));
        // The screen did change, yet the tile stays unmarked because it belongs to the bottom
        // group.
        QVERIFY(!utilisateurs->courante());
    }

    void lesPiecesDeLaColonne()
    {
        BancMiseEnPage banc;
        banc.ouvrir({.permissions = {"biens.voir"}});
        MiseEnPage *cadre = banc.miseEnPage();
        QWidget *barreLaterale = cadre->findChild<QWidget *>(QStringLiteral("barre-laterale"));
        QVERIFY(barreLaterale);
        // The same 264 pixels are the left edge of the page below and the origin of the banner's
        // margins in avisDuDossierExemple(); a new width has to be carried to those places.
        QCOMPARE(barreLaterale->width(), 264);
        QVERIFY(cadre->findChild<QWidget *>(QStringLiteral("bloc-marque")));
        QVERIFY(barreLaterale->isAncestorOf(cadre->findChild<QWidget *>(QStringLiteral("pied-version"))));
        QVERIFY(cadre->findChild<QWidget *>(QStringLiteral("bandeau-maj")));
        auto *barre = cadre->findChild<BarreSuperieure *>();
        QVERIFY(barre);
        // La page est sous la barre supérieure et prend le reste de la hauteur.
        QWidget *fenetre = banc.racine.get();
        // An inequality, so something may stand between the bar and the page; the next check still
        // requires the page to reach the bottom edge of the window.
        QVERIFY(hautDans(banc.page(), fenetre) >= hautDans(barre, fenetre) + barre->height());
        QCOMPARE(hautDans(banc.page(), fenetre) + banc.page()->height(), fenetre->height());
        QCOMPARE(banc.page()->mapTo(fenetre, QPoint(0, 0)).x(), 264);
        // The session was opened without the exemple option, so this is the counterpart of
        // avisDuDossierExemple().
        QVERIFY(!cadre->findChild<QWidget *>(QStringLiteral("bandeau-exemple")));
    }

    void avisDuDossierExemple()
    {
        BancMiseEnPage banc;
        banc.ouvrir({.permissions = {"biens.voir"}, .exemple = true});
        for (const QString &location :
             {QStringLiteral("/tableau"), QStringLiteral("/lieux"), QStringLiteral("/biens/4")}) {
            // The same bench goes through three screens, since the notice has to stay when the
            // page under it changes.
            banc.routeur().aller(location);
            // Lets pending layout and show events run before visibility and positions are read.
            QCoreApplication::processEvents();
            auto *avis = banc.miseEnPage()->findChild<EncadreAvis *>(QStringLiteral("bandeau-exemple"));
            QVERIFY2(avis, qPrintable(location));
            QVERIFY(avis->isVisible());
            QCOMPARE(avis->ton(), Ton::info);
            QVERIFY(!avis->icone().isEmpty());
            auto *texte = avis->findChild<TextePeint *>();
            QVERIFY(texte);
            QCOMPARE(texte->texte(),
                     QStringLiteral("Dossier d’exemple : parcourez-le librement, il se consulte seulement. Pour "
                                    "saisir vos biens, ouvrez votre propre dossier (menu des dossiers)."));
            // Au-dessus de la barre supérieure, avec ses marges.
            auto *barre = banc.miseEnPage()->findChild<BarreSuperieure *>();
            QWidget *fenetre = banc.racine.get();
            // The bottom of the notice, top plus height, may touch the top of the bar but not
            // cross it.
            QVERIFY(hautDans(avis, fenetre) + avis->height() <= hautDans(barre, fenetre));
            QCOMPARE(avis->mapTo(fenetre, QPoint(0, 0)).x(), 264 + 28);
            // In a window 1280 wide this gives 1280 - 264 - 56 = 960. Starting at 264 + 28 = 292,
            // the notice ends at 1252 and leaves the same 28 pixels on the right.
            QCOMPARE(avis->width(), fenetre->width() - 264 - 2 * 28);
        }
    }

    void bandeauSauvegardesSelonEspace_data()
    {
        QTest::addColumn<bool>("espace");
        QTest::addRow("serveur de l'entreprise") << false;
        QTest::addRow("service hébergé") << true;
    }
    void bandeauSauvegardesSelonEspace()
    {
        QFETCH(bool, espace);
        BancMiseEnPage banc;
        banc.ouvrir({.permissions = {"biens.voir"}, .espace = espace});
        // The backup banner is expected exactly when the profile has no espace, hence the
        // negation.
        QCOMPARE(banc.miseEnPage()->findChild<BandeauSauvegardes *>() != nullptr, !espace);
    }

    // The port is kept as written, even 443 for https, and never added. The scheme and the path
    // go, the brackets of an IPv6 address stay, and text that is not a URI comes back unchanged.
    void hoteServeur_data()
    {
        QTest::addColumn<QString>("adresse");
        QTest::addColumn<QString>("hote");
        QTest::addRow("port explicite") << "https://immobilisations.exemple.ci:8443"
                                        << "immobilisations.exemple.ci:8443";
        QTest::addRow("sans port") << "https://immobilisations.exemple.ci"
                                   << "immobilisations.exemple.ci";
        QTest::addRow("port par défaut écrit") << "https://serveur.exemple.ci:443"
                                               << "serveur.exemple.ci:443";
        QTest::addRow("chemin") << "http://10.0.0.5:8080/tavelin"
                                << "10.0.0.5:8080";
        QTest::addRow("IPv6") << "http://[fe80::1]:8080"
                              << "[fe80::1]:8080";
        QTest::addRow("pas une URI") << "serveur compta"
                                     << "serveur compta";
        QTest::addRow("vide") << ""
                              << "";
    }
    void hoteServeur()
    {
        QFETCH(QString, adresse);
        QFETCH(QString, hote);
        // The leading :: is required: inside the class, the plain name would find this slot and
        // hide the free function under test.
        QCOMPARE(::hoteServeur(adresse), hote);
    }

    void serveurConnecteDansLaBarre_data()
    {
        QTest::addColumn<QString>("adresse");
        QTest::addColumn<QString>("hote");
        QTest::addRow("avec port") << "https://127.0.0.1:8443"
                                   << "127.0.0.1:8443";
        QTest::addRow("sans port") << "http://localhost"
                                   << "localhost";
    }
    void serveurConnecteDansLaBarre()
    {
        QFETCH(QString, adresse);
        QFETCH(QString, hote);
        BancMiseEnPage banc;
        // The address goes only into the published session; left empty, session() would use the
        // address of the fake server.
        banc.ouvrir({.permissions = {"biens.voir"}, .adresse = adresse});
        auto *bloc = banc.miseEnPage()->findChild<BlocServeurConnecte *>(QStringLiteral("serveur-connecte"));
        QVERIFY(bloc);
        QCOMPARE(bloc->hote(), hote);
        // isVisible() is true only if the ancestors are shown as well, so this covers more than
        // the block's own flag.
        QVERIFY(bloc->isVisible());
    }

    void reconstruitQuandLaSessionChange()
    {
        BancMiseEnPage banc;
        banc.ouvrir({.permissions = {"inventaires.compter"}});
        QCOMPARE(libelles(banc.tuiles()), (QStringList{"Tableau de bord", "Inventaires"}));
        // The page, the field and the frame are remembered before the change, and their addresses
        // are compared afterwards to show that they were kept and not rebuilt alike.
        QWidget *page = banc.page();
        QLineEdit *champ = banc.champDansLaPage();
        champ->setText(QStringLiteral("en cours"));
        MiseEnPage *cadre = banc.miseEnPage();

        // Only the profile is replaced; address, token and dossier stay the same, so the router
        // has no reason to leave the screen.
        banc.changerDroits({.permissions = {"biens.voir", "dossier.regler"}, .exemple = true});
        // The tiles may be rebuilt on a later turn of the event loop, hence the retries.
        QTRY_COMPARE(libelles(banc.tuiles()),
                     (QStringList{"Tableau de bord", "Registre des biens", "Lieux", "Mouvements", "Paramètres"}));
        QCOMPARE(banc.miseEnPage(), cadre);
        QTRY_VERIFY(cadre->findChild<QWidget *>(QStringLiteral("bandeau-exemple")));
        // La page et ce qu'on y tapait restent.
        QCOMPARE(banc.page(), page);
        // Read after the page comparison on purpose: the field is a child of the page and would
        // have been destroyed with it.
        QCOMPARE(champ->text(), QStringLiteral("en cours"));
        QVERIFY(banc.tuile(QStringLiteral("Tableau de bord"))->courante());
        // La table des raccourcis suit : Ctrl+2 va maintenant au registre.
        QTest::keyClick(champ, Qt::Key_2, Qt::ControlModifier);
        // Second place belonged to Inventaires under the old rights, so arriving at the register
        // shows that the table was rebuilt along with the tiles.
        QCOMPARE(banc.location(), QStringLiteral("/registre"));
    }

    void sansAccesUneBoiteVide()
    {
        // Declared before the frame so that it is destroyed after it: the frame is given a
        // reference to this bench's container.
        BancMiseEnPage banc;
        // Hors de tout routeur, sans session : rien à montrer, aucun raccourci.
        MiseEnPage cadre(*banc.conteneur);
        QVERIFY(cadre.tuiles().isEmpty());
        QVERIFY(!cadre.findChild<QWidget *>(QStringLiteral("barre-laterale")));
        QVERIFY(!cadre.findChild<BarreSuperieure *>());
        QVERIFY(cadre.raccourcis()->raccourcis().isEmpty());
    }

    void quitterLeDossierRetireLaMiseEnPage()
    {
        BancMiseEnPage banc;
        banc.ouvrir({.permissions = {"biens.voir"}});
        // A QPointer becomes null when the object is destroyed, so the last check shows that the
        // frame is really deleted and not just hidden.
        QPointer<MiseEnPage> cadre = banc.miseEnPage();
        // Gives up the dossier and not the session, which is why the expected screen is the choice
        // of dossiers and not the login.
        attendre(banc.conteneur->notificateur(sessionProvider).choisirDossier(std::nullopt));
        QTRY_COMPARE(banc.location(), QStringLiteral("/dossiers"));
        QTRY_VERIFY(!cadre);
    }

    void captures_data()
    {
        QTest::addColumn<bool>("sombre");
        QTest::addRow("clair") << false;
        QTest::addRow("sombre") << true;
    }
    void captures()
    {
        QFETCH(bool, sombre);
        BancMiseEnPage banc;
        // The theme is set before the session opens, so the frame is built under the setting it is
        // captured with.
        if (sombre)
            attendre(banc.conteneur->notificateur(reglagesAffichageProvider)
                         .modifierReglagesAffichage({ModeTheme::sombre, 1.0}));
        banc.ouvrir({.permissions = tousLesDroits, .exemple = true});
        banc.routeur().aller(QStringLiteral("/inventaires/3"));
        // Palettes are compared by address: the current one has to be the very global object, not
        // a copy with equal colours.
        QTRY_COMPARE(&paletteCourante(), sombre ? &paletteSombre : &paletteClaire);
        QTest::qWait(50);
        // The theme is part of the name, so the second row does not overwrite the picture of the
        // first.
        enregistrerCapture(banc.racine.get(),
                           sombre ? QStringLiteral("mise-en-page-sombre") : QStringLiteral("mise-en-page-clair"));
    }
};

QTEST_MAIN(TestMiseEnPage)
#include "tst_mise_en_page.moc"
