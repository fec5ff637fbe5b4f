// La grille adaptative des cartes de chiffres : quatre colonnes dès 900 de large, deux en
// deçà, 14 entre les cartes, lignes à la hauteur de leur plus haute carte.

#include "support/affichage_provisoire.h"
#include "support/capture.h"
#include "ui/carte_chiffre.h"
#include "ui/grille_cartes.h"
#include "ui/palette.h"
#include "ui/theme.h"

#include <QLayout>
#include <QTest>

#include <cmath>

namespace {

// Une carte d'une hauteur voulue, pour lire la géométrie sans dépendre des polices.
class Bloc : public QWidget {
public:
    explicit Bloc(int hauteur) : hauteur_(hauteur) {}
    // The width of 100 is only a wish: the narrowest column tested is wider, 214.5 at 900, so the
    // grid decides the width and the hint only sets the height.
    QSize sizeHint() const override { return {100, hauteur_}; }

private:
    int hauteur_;
};

QWidget *bloc(int hauteur)
{
    return new Bloc(hauteur);
}

} // namespace

// The geometry is checked with bare blocks of known height, then real cards are rendered in both
// palettes for the captures.
class TestGrilleCartes : public QObject {
    Q_OBJECT

private slots:
    void disposition_data();
    void disposition();
    void apparence();
};

void TestGrilleCartes::disposition_data()
{
    QTest::addColumn<int>("largeur");
    QTest::addColumn<int>("colonnes");

    // 900 and 899 bracket the threshold, which belongs to the four-column side.
    QTest::addRow("large") << 1200 << 4;
    QTest::addRow("juste 900") << 900 << 4;
    QTest::addRow("899") << 899 << 2;
    QTest::addRow("étroite") << 500 << 2;
}

void TestGrilleCartes::disposition()
{
    QFETCH(int, largeur);
    QFETCH(int, colonnes);
    QList<QWidget *> cartes;
    // Five cards leave the last row incomplete in both layouts. Four columns give rows of 120 and
    // 70, two columns give 120, 90 and 70.
    const QList<int> hauteurs{80, 120, 60, 90, 70};
    for (const int h : hauteurs)
        cartes << bloc(h);
    std::unique_ptr<GrilleCartes> grille(grilleCartesAdaptative(cartes));
    QCOMPARE(GrilleCartes::colonnesPour(largeur), colonnes);
    grille->resize(largeur, grille->heightForWidth(largeur));
    // The grid is never shown here, so the layout must be forced; otherwise the geometries read
    // below might not be computed yet.
    grille->layout()->activate();

    // Width left once the gaps are removed: at 1200 with four columns, (1200 − 42) / 4 = 289.5.
    // Such halves explain the tolerance of one pixel below.
    const double attendue = double(largeur - (colonnes - 1) * 14) / colonnes;
    int haut = 0;
    for (int debut = 0; debut < cartes.size(); debut += colonnes) {
        int hauteurLigne = 0;
        for (int i = debut; i < std::min<int>(debut + colonnes, int(cartes.size())); ++i)
            hauteurLigne = std::max(hauteurLigne, hauteurs.at(i));
        for (int i = debut; i < std::min<int>(debut + colonnes, int(cartes.size())); ++i) {
            const QRect g = cartes.at(i)->geometry();
            QVERIFY2(std::abs(g.width() - attendue) <= 1.0, qPrintable(QString::number(g.width())));
            // Toutes les cartes d'une ligne prennent la hauteur de la plus haute.
            QCOMPARE(g.top(), haut);
            QCOMPARE(g.height(), hauteurLigne);
            const double gauche = (i - debut) * (attendue + 14);
            QVERIFY(std::abs(g.left() - gauche) <= 1.0);
        }
        haut += hauteurLigne + 14;
    }
    // The loop adds a gap after each row, the last one included, so one is taken off: with four
    // columns 120 + 14 + 70 + 14 = 218, hence 204.
    QCOMPARE(grille->heightForWidth(largeur), haut - 14);
}

void TestGrilleCartes::apparence()
{
    chargerPolices();
    AffichageProvisoire affichage;
    for (const Palette *p : {&paletteClaire, &paletteSombre}) {
        // The palette is set before the cards are built, and each grid is destroyed at the end of
        // its turn, so no card goes from one palette to the other.
        affichage.palette(*p);
        QList<QWidget *> cartes;
        for (const char *titre : {"Biens", "Valeur d’origine", "Valeur nette", "À qualifier", "Sortis"})
            cartes << new CarteChiffre(QString::fromUtf8(titre), QStringLiteral("1 234"),
                                       QStringLiteral("au 31/12/2024"));
        std::unique_ptr<GrilleCartes> grille(grilleCartesAdaptative(cartes));
        // 960 is above the threshold: four cards on the first row, the fifth on a second one.
        grille->resize(960, grille->heightForWidth(960));
        grille->show();
        QVERIFY(QTest::qWaitForWindowExposed(grille.get()));
        enregistrerCapture(grille.get(), p == &paletteClaire ? QStringLiteral("grille-cartes-clair")
                                                             : QStringLiteral("grille-cartes-sombre"));
    }
}

QTEST_MAIN(TestGrilleCartes)
#include "tst_grille_cartes.moc"
