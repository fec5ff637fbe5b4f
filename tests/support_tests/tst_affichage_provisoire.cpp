// L'affichage provisoire d'un essai : taille du texte et palette posées, puis remises à la
// normale au départ de l'objet, même quand le cas échoue au milieu.
#include "support/affichage_provisoire.h"

#include <QApplication>
#include <QTest>

namespace {

// Ce que voit un cas qui part de la normale : texte à 1, palette claire, thème de cet état.
void verifierNormale()
{
    QCOMPARE(facteurTexte(), 1.0);
    QCOMPARE(&paletteCourante(), &paletteClaire);
    const Theme normal = construireTheme();
    QCOMPARE(qApp->styleSheet(), normal.feuilleStyle);
    QCOMPARE(QApplication::font().pixelSize(), police(14).pixelSize());
}

} // namespace

class TestAffichageProvisoire : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QVERIFY(chargerPolices()); }

    // Les deux cas qui suivent vont ensemble, dans cet ordre : le premier échoue au milieu
    // (l'échec attendu l'arrête comme un vrai), le second part de ce qu'il a laissé.
    void casQuiEchoueAuMilieu()
    {
        AffichageProvisoire affichage(1.5, paletteSombre);
        QCOMPARE(facteurTexte(), 1.5);
        QCOMPARE(&paletteCourante(), &paletteSombre);
        QEXPECT_FAIL("", "un échec au milieu du cas", Abort);
        QVERIFY(false);
    }

    void casSuivantPartDeLaNormale() { verifierNormale(); }

    // En cours d'essai, changer la taille garde la palette et l'inverse ; le départ remet tout.
    void changementsEnCours()
    {
        {
            AffichageProvisoire affichage;
            verifierNormale();
            affichage.palette(paletteSombre);
            affichage.taille(1.3);
            QCOMPARE(&paletteCourante(), &paletteSombre);
            affichage.palette(paletteClaire);
            QCOMPARE(facteurTexte(), 1.3);
            QCOMPARE(QApplication::font().pixelSize(), police(14).pixelSize());
        }
        verifierNormale();
    }
};

QTEST_MAIN(TestAffichageProvisoire)
#include "tst_affichage_provisoire.moc"
