// Les textes d'une ligne du registre peints sur une ligne : un caractère de contrôle venu du
// serveur s'y peint comme une espace, sans couper la rangée.

#include "register/ligne_registre.h"
#include "ui/texte_peint.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QStyleOptionViewItem>
#include <QTest>

#include <memory>

namespace {

// Renders one cell off screen: the model holds just this row and the delegate paints it as a view
// would, so two rows can be compared pixel by pixel.
QImage peindreCellule(const LigneRegistre &ligne, int colonne)
{
    // The index passed to paint refers to this model, which must stay alive until painting is
    // done.
    std::unique_ptr<ModeleRegistre> modele(creerModeleRegistre());
    modele->remplacer({ligne});
    DelegueRegistre delegue;
    QImage image(QSize(320, hauteurLigneRegistre), QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels; without this fill, two identical cells could compare as
    // different.
    image.fill(Qt::white);
    QPainter peintre(&image);
    QStyleOptionViewItem option;
    option.rect = image.rect();
    delegue.paint(&peintre, option, modele->index(0, colonne));
    return image;
}

QImage peindreTexte(const QString &texte)
{
    QImage image(QSize(320, 40), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter peintre(&image);
    TextePeint::peindre(&peintre, QRectF(0, 0, 320, 40), texte, StyleTexte{}, 1);
    return image;
}

} // namespace

class TestLigneRegistre : public QObject {
    Q_OBJECT

private slots:
    void controlesPeintsCommeDesEspaces_data()
    {
        QTest::addColumn<QString>("brut");
        QTest::addRow("saut de ligne") << "Chaise\nbureau";
        QTest::addRow("retour chariot") << "Chaise\rbureau";
        QTest::addRow("tabulation") << "Chaise\tbureau";
        QTest::addRow("séparateur de ligne")
            << QStringLiteral("Chaise") + QChar::LineSeparator + QStringLiteral("bureau");
    }
    void controlesPeintsCommeDesEspaces()
    {
        QFETCH(QString, brut);
        LigneRegistre avec;
        avec.id = 1;
        avec.designation = brut;
        avec.detail = brut;
        // Copying first keeps the id and the remaining fields equal, so a difference in the images
        // can come only from the two texts.
        LigneRegistre sans = avec;
        sans.designation = QStringLiteral("Chaise bureau");
        sans.detail = QStringLiteral("Chaise bureau");
        // The reference goes through the same painting code, so no stored image or particular font
        // is needed.
        QCOMPARE(peindreCellule(avec, 1), peindreCellule(sans, 1));
        QCOMPARE(peindreTexte(brut), peindreTexte(QStringLiteral("Chaise bureau")));
    }
};

// Painting text needs a GUI application, which this macro creates.
QTEST_MAIN(TestLigneRegistre)
#include "tst_ligne_registre.moc"
