/*
 * Follows the theme and text size from the settings to what is really shown: current palette,
 * application style sheet and fonts, painted pixels and the fade between themes. Most tests build
 * a container over substituted services, then an Application, whose construction installs the
 * theme. Settings enter either as an override placed before that construction or through the
 * notifier afterwards. Palette, font and style sheet belong to the whole process, so init()
 * restores the light palette before a test begins. The last test takes the longer road, from a
 * file on disk to the painted main window.
 */
#include "shell/application.h"
#include "shell/demarrage.h"
#include "shell/echelle_texte_plateforme.h"
#include "shell/ecran_demarrage.h"
#include "shell/fondu_theme.h"
#include "shell/reglages_affichage.h"
#include "support/capture.h"
#include "support/ecran_essai.h"
#include "support/services_factices.h"
#include "ui/logo_marque.h"
#include "ui/palette.h"
#include "ui/theme.h"

#include <QApplication>
#include <QCoro/QCoroTask>
#include <QRegularExpression>
#include <QTest>
#include <QVariantAnimation>

namespace {

// Couleur au centre de la tuile en haut à droite d'une marque de côté t.
QColor tuileHautDroite(QWidget *logo, int t)
{
    // grab() renders the widget even if it was never shown, so no window is needed.
    const QImage image = logo->grab().toImage();
    // The mark has a margin of 0.22 t and a gap of 0.085 t between two tiles. For t = 64 the
    // margin is 14.08, the gap 5.44 and a tile (64 - 28.16 - 5.44) / 2 = 15.2 wide, so x = 14.08 +
    // 15.2 + 5.44 + 7.6 = 42.32, cut to 42.
    const int x = int(0.22 * t + (t - 2 * 0.22 * t - 0.085 * t) / 2 + 0.085 * t + (t - 2 * 0.22 * t - 0.085 * t) / 4);
    // Half a tile below the top margin: for t = 64, 14.08 + 7.6 = 21.68, cut to 21.
    const int y = int(0.22 * t + (t - 2 * 0.22 * t - 0.085 * t) / 4);
    return image.pixelColor(x, y);
}

} // namespace

class TestTheme : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // QTest calls this before each data row as well. Without it a dark row would leave its palette
    // behind and the next one would start from the wrong state.
    void init() { appliquerPalette(paletteClaire); }

    void choixDeLaPalette_data()
    {
        QTest::addColumn<int>("theme");
        QTest::addColumn<bool>("plateformeSombre");
        QTest::addColumn<bool>("sombre");
        // An explicit theme wins over the platform in both directions; the platform's answer
        // counts only for systeme.
        QTest::addRow("sombre, plateforme claire") << int(ModeTheme::sombre) << false << true;
        QTest::addRow("système sombre") << int(ModeTheme::systeme) << true << true;
        QTest::addRow("système clair") << int(ModeTheme::systeme) << false << false;
        QTest::addRow("clair, plateforme sombre") << int(ModeTheme::clair) << true << false;
    }

    void choixDeLaPalette()
    {
        QFETCH(int, theme);
        QFETCH(bool, plateformeSombre);
        QFETCH(bool, sombre);
        ServicesFactices services;
        auto surcharges = services.surcharges();
        surcharges.push_back(surcharger(reglagesAffichageInitiauxProvider, ReglagesAffichage{ModeTheme(theme), 1.0}));
        // The provider's value is itself a function, hence the two lambdas: the outer one builds
        // the value, the inner one answers when the platform is asked.
        surcharges.push_back(surchargerAvec(modeSombrePlateformeProvider, [plateformeSombre](Ref &) {
            return std::function<bool()>([plateformeSombre] { return plateformeSombre; });
        }));
        Conteneur conteneur(std::move(surcharges));
        Application racine(conteneur);
        // Addresses are compared, not colours: paletteCourante() returns a reference to one of the
        // two shared palettes.
        QCOMPARE(&paletteCourante() == &paletteSombre, sombre);
        QCOMPARE(QApplication::palette().color(QPalette::Window), sombre ? paletteSombre.fond : paletteClaire.fond);
    }

    void feuilleDeStyleComplete_data()
    {
        QTest::addColumn<bool>("sombre");
        QTest::addRow("clair") << false;
        QTest::addRow("sombre") << true;
    }

    // Chaque nom du gabarit a reçu sa valeur : aucun reste, et les couleurs de la palette y sont.
    void feuilleDeStyleComplete()
    {
        QFETCH(bool, sombre);
        const Palette &p = sombre ? paletteSombre : paletteClaire;
        appliquerPalette(p);
        const QString feuille = construireTheme().feuilleStyle;
        QVERIFY2(!feuille.contains(QStringLiteral("${")), qPrintable(feuille));
        // A percent sign followed by a digit would be a QString::arg marker that received no
        // value.
        QVERIFY(!feuille.contains(QRegularExpression(QStringLiteral("%\\d"))));
        QVERIFY(feuille.contains(QStringLiteral("QWidget { color: %1;").arg(p.texte.name())));
        QVERIFY(
            feuille.contains(QStringLiteral("QPushButton:hover { background: %1; }").arg(p.accent.darker(112).name())));
        // With a text factor of 1, the base size of 14 is written with one decimal.
        QVERIFY(feuille.contains(QStringLiteral("font-size: 14.0px")));
    }

    void memePaletteRienAReconstruire()
    {
        ServicesFactices services;
        Conteneur conteneur(services.surcharges());
        Application racine(conteneur);
        // Building the Application counts as the first installation.
        QCOMPARE(racine.installationsTheme(), 1);
        auto &n = conteneur.notificateur(reglagesAffichageProvider);
        // Clair choisi alors que le clair du système est déjà en vigueur.
        QCoro::waitFor(n.modifierReglagesAffichage(n.etat().avecTheme(ModeTheme::clair)));
        QTRY_COMPARE(conteneur.lire(reglagesAffichageProvider).theme, ModeTheme::clair);
        // A needless installation might be queued rather than immediate, so pending events run
        // before the count is checked again.
        QCoreApplication::processEvents();
        QCOMPARE(racine.installationsTheme(), 1);
        // The return value is false when the palette asked for is already the current one.
        QVERIFY(!appliquerPalette(paletteClaire));
    }

    void basculerRepeintChaqueVue()
    {
        ServicesFactices services;
        Conteneur conteneur(services.surcharges());
        Application racine(conteneur);
        // Neither widget is a child of racine, so the change of theme has to reach them without
        // going through its child tree.
        LogoMarque logo(64);
        EcranDemarrage ecran;
        ecran.resize(200, 200);
        QCOMPARE(tuileHautDroite(&logo, 64), paletteClaire.accentBordure);
        QCOMPARE(ecran.grab().toImage().pixelColor(2, 2), paletteClaire.fond);

        auto &n = conteneur.notificateur(reglagesAffichageProvider);
        QCoro::waitFor(n.modifierReglagesAffichage(n.etat().avecTheme(ModeTheme::sombre)));
        // waitFor covers the change of settings; the installation may follow on a later turn, so
        // the palette is polled.
        QTRY_VERIFY(&paletteCourante() == &paletteSombre);
        QCOMPARE(racine.installationsTheme(), 2);
        QCOMPARE(tuileHautDroite(&logo, 64), paletteSombre.accentBordure);
        QCOMPARE(ecran.grab().toImage().pixelColor(2, 2), paletteSombre.fond);
        // L'orange de la marque ne change pas.
        QCOMPARE(logo.grab().toImage().pixelColor(32, 3), orangeMarque());
    }

    // Changer de thème fond la fenêtre de l'ancienne image vers la nouvelle en 200 ms ; changer
    // la seule taille du texte ne fond rien, et une fenêtre cachée non plus.
    void fonduDuTheme_data()
    {
        QTest::addColumn<bool>("montree");
        QTest::addColumn<bool>("changerTheme");
        QTest::addColumn<bool>("fondu");
        QTest::addRow("thème, fenêtre montrée") << true << true << true;
        // A new text size still reinstalls the theme, which is why the count of 2 holds for this
        // row as well.
        QTest::addRow("taille seule") << true << false << false;
        QTest::addRow("fenêtre cachée") << false << true << false;
    }

    void fonduDuTheme()
    {
        QFETCH(bool, montree);
        QFETCH(bool, changerTheme);
        QFETCH(bool, fondu);
        ServicesFactices services;
        Conteneur conteneur(services.surcharges());
        Application racine(conteneur);
        racine.resize(640, 400);
        if (montree) {
            racine.show();
            // The fade applies to a shown window, so the test waits until the window is really
            // exposed before changing anything.
            QVERIFY(QTest::qWaitForWindowExposed(&racine));
        }
        auto &n = conteneur.notificateur(reglagesAffichageProvider);
        const ReglagesAffichage nouveaux =
            changerTheme ? n.etat().avecTheme(ModeTheme::sombre) : n.etat().avecTaille(1.3);
        QCoro::waitFor(n.modifierReglagesAffichage(nouveaux));
        QTRY_COMPARE(racine.installationsTheme(), 2);

        // The lookup comes straight after the installation because the veil exists only for the
        // length of its animation.
        auto *voile = racine.findChild<FonduTheme *>(QStringLiteral("fondu-theme"));
        QCOMPARE(voile != nullptr, fondu);
        // Rows that expect no fade end here; the checks below need a veil.
        if (!voile)
            return;
        QCOMPARE(voile->animation()->duration(), 200);
        QCOMPARE(voile->geometry(), racine.rect());
        // Clicks go through the veil to the window below while the fade runs.
        QVERIFY(voile->testAttribute(Qt::WA_TransparentForMouseEvents));
        // Au départ, l'ancienne image (claire) couvre la fenêtre déjà sombre.
        QCOMPARE(voile->imageAvant().toImage().pixelColor(2, 2), paletteClaire.fond);
        // Once finished, the veil must leave the window's children, or it would go on covering it
        // and be found by a later lookup.
        QTRY_VERIFY(!racine.findChild<FonduTheme *>(QStringLiteral("fondu-theme")));
        QCOMPARE(racine.grab().toImage().pixelColor(2, 2), paletteSombre.fond);
    }

    void facteurDeTexteSurChaqueTaille_data()
    {
        QTest::addColumn<double>("taille");
        QTest::addColumn<int>("pixels14");
        QTest::addColumn<int>("pixels28");
        // Pixel sizes are rounded to the nearest integer, not cut: 14 × 0.9 = 12.6 gives 13, and
        // 28 × 0.9 = 25.2 gives 25.
        QTest::addRow("petite") << 0.9 << 13 << 25;
        QTest::addRow("normale") << 1.0 << 14 << 28;
        QTest::addRow("grande") << 1.15 << 16 << 32;
        QTest::addRow("très grande") << 1.3 << 18 << 36;
    }

    void facteurDeTexteSurChaqueTaille()
    {
        QFETCH(double, taille);
        QFETCH(int, pixels14);
        QFETCH(int, pixels28);
        ServicesFactices services;
        auto surcharges = services.surcharges();
        surcharges.push_back(
            surcharger(reglagesAffichageInitiauxProvider, ReglagesAffichage{ModeTheme::clair, taille}));
        Conteneur conteneur(std::move(surcharges));
        Application racine(conteneur);
        QCOMPARE(facteurTexte(), taille);
        QCOMPARE(police(14).pixelSize(), pixels14);
        QCOMPARE(police(28, QFont::ExtraBold).pixelSize(), pixels28);
        QCOMPARE(QApplication::font().pixelSize(), pixels14);
        // The style sheet keeps one decimal where the font is rounded: at 0.9 it says 12.6px while
        // the font has 13 pixels.
        QVERIFY(
            qApp->styleSheet().contains(QStringLiteral("font-size: %1px").arg(QString::number(14 * taille, 'f', 1))));
    }

    // La taille des réglages multiplie l'échelle de texte de la plate-forme (Windows : le réglage
    // « Taille du texte », lu en % du registre).
    void tailleMultiplieLEchelleDeLaPlateforme_data()
    {
        QTest::addColumn<int>("pourcentage");
        QTest::addColumn<double>("taille");
        QTest::addColumn<double>("facteur");
        QTest::addColumn<int>("pixels14");
        // addRow takes a printf format, so a doubled percent sign prints a single one in the row
        // name.
        QTest::addRow("100 %%, 1,15") << 100 << 1.15 << 1.15 << 16;
        // 1.25 × 1.3 = 1.625, and 14 × 1.625 = 22.75 rounds to 23.
        QTest::addRow("125 %%, 1,3") << 125 << 1.3 << 1.625 << 23;
        // 225 is still accepted: 14 × 2.25 = 31.5, and the half rounds up to 32.
        QTest::addRow("225 %%, 1") << 225 << 1.0 << 2.25 << 32;
        // Outside the range the platform scale counts as 1 and is not clamped to the nearest
        // bound, so the user's 1.3 acts alone: 18.2 gives 18.
        QTest::addRow("hors bornes (99 %%)") << 99 << 1.3 << 1.3 << 18;
        QTest::addRow("hors bornes (226 %%)") << 226 << 1.0 << 1.0 << 14;
        QTest::addRow("valeur nulle") << 0 << 1.0 << 1.0 << 14;
    }

    void tailleMultiplieLEchelleDeLaPlateforme()
    {
        QFETCH(int, pourcentage);
        QFETCH(double, taille);
        QFETCH(double, facteur);
        QFETCH(int, pixels14);
        ServicesFactices services;
        auto surcharges = services.surcharges();
        surcharges.push_back(
            surcharger(reglagesAffichageInitiauxProvider, ReglagesAffichage{ModeTheme::clair, taille}));
        surcharges.push_back(surchargerAvec(echelleTextePlateformeProvider, [pourcentage](Ref &) {
            return std::function<double()>([pourcentage] { return echelleDepuisPourcentage(pourcentage); });
        }));
        Conteneur conteneur(std::move(surcharges));
        Application racine(conteneur);
        // QCOMPARE compares doubles with a small tolerance, so the product need not be exact to
        // the last bit.
        QCOMPARE(facteurTexte(), facteur);
        QCOMPARE(police(14).pixelSize(), pixels14);
    }

    void ecranDeDemarrageDansLaPaletteDuFichier()
    {
        // Tout le chemin du démarrage, sauf la boucle d'événements : fichier lu, conteneur, fenêtre.
        preparerEnvironnement();
        ServicesFactices services;
        // The data folder may not exist yet, and opening the file would then fail.
        QDir().mkpath(services.infos->donnees);
        QFile fichier(QDir(services.infos->donnees).filePath(QStringLiteral("affichage.json")));
        QVERIFY(fichier.open(QIODevice::WriteOnly));
        fichier.write(R"({"theme":"sombre","taille":1.0})");
        // Closing flushes the bytes; the storage opens the file on its own just after.
        fichier.close();
        StockageReglagesAffichage stockage(services.infos->donnees);
        const auto lus = QCoro::waitFor(stockage.chargerReglagesAffichage());
        QVERIFY(lus);
        // The settings are handed over before any window exists, so the first painted image
        // already has the dark palette.
        auto conteneur = creerConteneur(*lus, services.surcharges());
        FenetrePrincipale fenetre(*conteneur);
        fenetre.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fenetre));
        QCOMPARE(fenetre.windowTitle(), QStringLiteral("Tavelin"));
        QCOMPARE(fenetre.size(), QSize(1440, 900));
        auto *logo = fenetre.findChild<LogoMarque *>(QStringLiteral("logo-marque"));
        QVERIFY(logo);
        QCOMPARE(logo->size(), QSize(64, 64));
        QCOMPARE(logo->accessibleName(), QStringLiteral("Tavelin"));
        const QImage image = fenetre.grab().toImage();
        QCOMPARE(image.pixelColor(10, 10), paletteSombre.fond);
        // The 64-pixel mark is centred at (720, 450) and starts at y = 418, so y = 420 falls in
        // its upper border, clear of the tiles.
        QCOMPARE(image.pixelColor(720, 450 - 30), orangeMarque());
        const QPoint centreLogo = logo->mapTo(&fenetre, QPoint(32, 32));
        // One pixel of tolerance absorbs the rounding of the centred layout.
        QVERIFY(qAbs(centreLogo.x() - 720) <= 1 && qAbs(centreLogo.y() - 450) <= 1);
        enregistrerCapture(&fenetre, QStringLiteral("ecran-demarrage-sombre"));
    }
};

// Un écran assez grand pour la fenêtre de 1440 × 900 à (10, 10).
int main(int argc, char **argv)
{
    // The order matters: the test screen is prepared before QApplication, which sets up its
    // platform and screens when built. QTEST_MAIN would leave no room for this call.
    preparerEcranEssai(1920, 1200);
    QApplication application(argc, argv);
    TestTheme essai;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&essai, argc, argv);
}
#include "tst_theme.moc"
