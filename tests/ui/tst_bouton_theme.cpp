// L'allure des boutons et des cases du thème, lue sur leurs pixels dans les deux palettes :
// l'icône d'un bouton plein en blanc, la coche d'une case cochée, l'anneau de focus arrondi
// comme le bouton et seulement après le clavier.

#include "ui/bouton_teinte.h"
#include "ui/palette.h"
#include "ui/theme.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QScopeGuard>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>

namespace {

bool proche(const QColor &a, const QColor &b, int ecart = 40)
{
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) <= ecart;
}

int compter(const QImage &image, const QRect &zone, const QColor &couleur, int ecart = 40)
{
    int n = 0;
    for (int y = zone.top(); y <= zone.bottom(); ++y)
        for (int x = zone.left(); x <= zone.right(); ++x)
            n += proche(image.pixelColor(x, y), couleur, ecart);
    return n;
}

void installer(bool sombre)
{
    appliquerPalette(sombre ? paletteSombre : paletteClaire);
    installerTheme(construireTheme());
}

} // namespace

class TestBoutonTheme : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { chargerPolices(); }
    void cleanup() { installer(false); }

    void palettes_data()
    {
        QTest::addColumn<bool>("sombre");
        QTest::addRow("claire") << false;
        QTest::addRow("sombre") << true;
    }

    // Sur l'orange (ou le rouge) d'un bouton plein, l'icône est blanche comme le libellé, même
    // quand l'écran demande la couleur du texte d'accent.
    void iconeBlancheSurBoutonPlein_data() { palettes_data(); }
    void iconeBlancheSurBoutonPlein()
    {
        QFETCH(bool, sombre);
        installer(sombre);
        BoutonTeinte bouton(QStringLiteral("Nouveau lieu"), QString(), QStringLiteral("plus"), &Palette::accentTexte);
        bouton.resize(bouton.sizeHint());
        const QImage image = bouton.grab().toImage();
        // L'icône est avant le libellé : le premier quart du bouton, loin des coins.
        const QRect zoneIcone(14, 8, bouton.width() / 4 - 14, bouton.height() - 16);
        // Le bleu sépare le blanc de l'orange du fond comme du texte d'accent des deux palettes.
        int blancs = 0;
        for (int y = zoneIcone.top(); y <= zoneIcone.bottom(); ++y)
            for (int x = zoneIcone.left(); x <= zoneIcone.right(); ++x)
                blancs += image.pixelColor(x, y).blue() > 150;
        QVERIFY2(blancs > 8, qPrintable(QString::number(blancs)));
        QCOMPARE(compter(image, zoneIcone, paletteCourante().accentTexte, 30), 0);
    }

    // Une case cochée porte sa coche blanche sur l'accent ; une case vide n'a que son cadre.
    void caseCocheeAvecCoche_data() { palettes_data(); }
    void caseCocheeAvecCoche()
    {
        QFETCH(bool, sombre);
        installer(sombre);
        QCheckBox cochee(QStringLiteral("Effacer les données"));
        cochee.setChecked(true);
        QCheckBox vide(QStringLiteral("Effacer les données"));
        for (QCheckBox *c : {&cochee, &vide})
            c->resize(c->sizeHint());
        QStyleOptionButton option;
        option.initFrom(&cochee);
        const QRect indicateur = cochee.style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, &cochee);
        QCOMPARE(indicateur.size(), QSize(18, 18));
        const QRect interieur = indicateur.adjusted(3, 3, -3, -3);
        const QImage imageCochee = cochee.grab().toImage();
        const QImage imageVide = vide.grab().toImage();
        QVERIFY2(compter(imageCochee, interieur, blancSurAccent(), 60) > 6,
                 qPrintable(QString::number(compter(imageCochee, interieur, blancSurAccent(), 60))));
        QVERIFY(compter(imageCochee, interieur, paletteCourante().accent, 30) > 20);
        QCOMPARE(compter(imageVide, interieur, paletteCourante().accent, 30), 0);
    }

    // L'anneau de focus suit l'arrondi du bouton : ses coins restent au fond, le milieu de son
    // bord prend l'anneau. Il ne vient qu'avec le clavier.
    void anneauDeFocusArrondi_data() { palettes_data(); }
    void anneauDeFocusArrondi()
    {
        QFETCH(bool, sombre);
        installer(sombre);
        QWidget fenetre;
        auto *ligne = new QHBoxLayout(&fenetre);
        auto *avant = new BoutonTeinte(QStringLiteral("Annuler"), QStringLiteral("contour"));
        auto *bouton = new BoutonTeinte(QStringLiteral("Enregistrer"), QString());
        ligne->addWidget(avant);
        ligne->addWidget(bouton);
        fenetre.show();
        fenetre.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&fenetre));

        QTest::mouseClick(bouton, Qt::LeftButton);
        QTRY_VERIFY(bouton->hasFocus());
        const QColor anneau = paletteCourante().accentBordure;
        const QImage sourisSeule = bouton->grab().toImage();
        const QRect bordHaut(bouton->width() / 2 - 10, 0, 20, 3);
        QCOMPARE(compter(sourisSeule, bordHaut, anneau, 30), 0);

        avant->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(avant, Qt::Key_Tab);
        QTRY_VERIFY(bouton->hasFocus());
        const QImage clavier = bouton->grab().toImage();
        QVERIFY(compter(clavier, bordHaut, anneau, 30) > 10);
        // Un anneau carré marquerait les coins ; l'arrondi de 12 px les laisse au fond.
        for (const QPoint coin : {QPoint(1, 1), QPoint(bouton->width() - 2, 1), QPoint(1, bouton->height() - 2),
                                  QPoint(bouton->width() - 2, bouton->height() - 2)})
            QVERIFY2(!proche(clavier.pixelColor(coin), anneau, 30),
                     qPrintable(QStringLiteral("%1,%2").arg(coin.x()).arg(coin.y())));
    }
};

QTEST_MAIN(TestBoutonTheme)
#include "tst_bouton_theme.moc"
