// La fenêtre principale tenue dans la zone de travail de l'écran.

#include "shell/demarrage.h"
#include "shell/geometrie_fenetre.h"
#include "support/ecran_essai.h"
#include "support/services_factices.h"

#include <QApplication>
#include <QScreen>
#include <QTest>

class TestGeometrieFenetre : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each row gives a wanted rectangle, a work area and the expected result. The position moves
    // only as far as needed, and the size shrinks only when it exceeds the area.
    void ajuster_data()
    {
        QTest::addColumn<QRect>("voulu");
        QTest::addColumn<QRect>("zone");
        QTest::addColumn<QRect>("attendu");
        // Its right edge falls at 10 + 1440 = 1450 and its bottom at 10 + 900 = 910, which is
        // exactly the area of the second row.
        const QRect fenetre(10, 10, 1440, 900);
        QTest::addRow("grand écran") << fenetre << QRect(0, 0, 1920, 1040) << fenetre;
        QTest::addRow("tient au pixel près") << fenetre << QRect(0, 0, 1450, 910) << fenetre;
        QTest::addRow("1280 × 800") << fenetre << QRect(0, 0, 1280, 800) << QRect(0, 0, 1280, 800);
        QTest::addRow("1366 × 768, panneau en haut") << fenetre << QRect(0, 27, 1366, 741) << QRect(0, 27, 1366, 741);
        // The axes are handled separately: 910 exceeds 850, so y drops to 0 and the height to 850,
        // while 1450 fits in 1600 and leaves x and the width alone.
        QTest::addRow("trop haute seulement") << fenetre << QRect(0, 0, 1600, 850) << QRect(10, 0, 1440, 850);
        // 300 + 1000 exceeds 1280 by 20, so x becomes 280; 200 + 700 exceeds 800 by 100, so y
        // becomes 100.
        QTest::addRow("déplacée sans être réduite")
            << QRect(300, 200, 1000, 700) << QRect(0, 0, 1280, 800) << QRect(280, 100, 1000, 700);
        QTest::addRow("second écran") << QRect(1930, 40, 1440, 900) << QRect(1920, 30, 1280, 994)
                                      << QRect(1920, 40, 1280, 900);
        // An empty area leaves the window as it was instead of shrinking it to nothing.
        QTest::addRow("zone inconnue") << fenetre << QRect() << fenetre;
    }

    void ajuster()
    {
        QFETCH(QRect, voulu);
        QFETCH(QRect, zone);
        QFETCH(QRect, attendu);
        QCOMPARE(ajusterAZoneDeTravail(voulu, zone), attendu);
    }

    // La vraie fenêtre sur un écran de 1280 × 800 : rien hors de la zone de travail (l'avatar
    // et la déconnexion restent visibles).
    void fenetreDansLEcran()
    {
        ServicesFactices services;
        auto conteneur = creerConteneur(ReglagesAffichage{}, services.surcharges());
        FenetrePrincipale fenetre(*conteneur);
        fenetre.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fenetre));
        const QRect zone = fenetre.screen()->availableGeometry();
        const QRect attendu = ajusterAZoneDeTravail(QRect(10, 10, 1440, 900), zone);
        // Guards the test itself: on a larger screen the window would fit without adjustment and
        // the next checks would prove little.
        QCOMPARE(zone.size(), QSize(1280, 800));
        QTRY_COMPARE(fenetre.frameGeometry(), attendu);
        QVERIFY(zone.contains(fenetre.frameGeometry()));
    }
};

int main(int argc, char **argv)
{
    // Has to run before QApplication, which sets up the screens when it is constructed. That is
    // why main is written by hand here.
    preparerEcranEssai(1280, 800);
    QApplication application(argc, argv);
    TestGeometrieFenetre essai;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&essai, argc, argv);
}
#include "tst_geometrie_fenetre.moc"
