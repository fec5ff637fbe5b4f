// Une ligne de l'effet d'une sortie : sa valeur, son poids, sa couleur et son aide.
#include "locations/ligne_effet_sortie.h"
#include "ui/glossaire_aide.h"
#include "ui/texte_peint.h"
#include "ui/theme.h"

#include <QTest>

// One test builds two lines, one with every option and one with just a label and a value, then
// finds their child widgets to read the resulting style. The first shows what each option changes;
// the second fixes the defaults.
class TestLigneEffetSortie : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs once, before any line is built, so the painted texts have their fonts.
    void initTestCase() { chargerPolices(); }

    void ligneEffetSortie()
    {
        LigneEffetSortie avecCle({.cle = QStringLiteral("plus_value"),
                                  .libelle = QStringLiteral("Plus-value comptable"),
                                  .valeur = QStringLiteral("1 250 000 F"),
                                  .fort = true,
                                  .couleur = &Palette::succesTexte,
                                  .cleTest = QStringLiteral("plus-value-comptable")});
        // cleTest becomes the object name of the value text, which is how it is found here.
        auto *valeur = avecCle.findChild<TextePeint *>(QStringLiteral("plus-value-comptable"));
        QVERIFY(valeur);
        QCOMPARE(valeur->texte(), QStringLiteral("1 250 000 F"));
        QCOMPARE(valeur->style().poids, QFont::Bold);
        // The colour is given as a palette member and resolved against the current palette.
        QCOMPARE(valeur->style().teinte(), paletteCourante().succesTexte);
        // The help button is named from cle: plus_value gives aide-plus_value.
        QVERIFY(avecCle.findChild<BoutonAide *>(QStringLiteral("aide-plus_value")));

        LigneEffetSortie sansCle({.libelle = QStringLiteral("VNC à la sortie"), .valeur = QStringLiteral("0 F")});
        QVERIFY(!sansCle.findChild<BoutonAide *>());
        const auto textes = sansCle.findChildren<TextePeint *>();
        // The label comes first and the value last, so last() below is the value.
        QCOMPARE(textes.size(), 2);
        QCOMPARE(textes.last()->style().poids, QFont::Medium);
        QCOMPARE(textes.last()->style().teinte(), paletteCourante().texte);
    }
};

QTEST_MAIN(TestLigneEffetSortie)
#include "tst_ligne_effet_sortie.moc"
