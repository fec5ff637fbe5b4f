// Infobulles bâties sur des données : un nom piégé y reste un texte, jamais une image ni une
// balise que Qt lirait comme du texte riche.

#include "register/fiche/cartes_fiche.h"
#include "register/fiche/vues_pieces.h"
#include "shell/barre_superieure.h"
#include "shell/navigation.h"
#include "socle/conteneur.h"
#include "ui/filtre_choix.h"

#include <QTest>
#include <QTextDocument>

namespace {

// Read as rich text, this name would ask for an image from a network host and leave only ".jpg" as
// readable text.
const QString piege = QStringLiteral("<img src=\"file://hôte/partage/a.png\" width=4000 height=4000>.jpg");

// Ce que l'infobulle montre, comme QToolTip le lirait.
QString texteMontre(const QString &infobulle)
{
    // Follows QToolTip's own choice between plain and rich text. Escaped tooltips are decoded
    // before the comparison, so a widget may escape the name or leave it plain as long as the
    // reader sees the same text.
    if (!Qt::mightBeRichText(infobulle))
        return infobulle;
    QTextDocument document;
    document.setHtml(infobulle);
    return document.toPlainText();
}

// A failed check returns from this helper only; the calling test records the failure and goes on
// to the next widget.
void verifierInfobulle(const QWidget *vue, const QString &attendu)
{
    QVERIFY(vue);
    QCOMPARE(texteMontre(vue->toolTip()), attendu);
    // Looks at the raw tooltip as well, because a real image tag must not be there whatever the
    // decoded text looks like.
    QVERIFY2(!vue->toolTip().contains(QStringLiteral("<img")), qPrintable(vue->toolTip()));
}

} // namespace

class TestInfobulles : public QObject {
    Q_OBJECT

private slots:
    void nomsPieges_data()
    {
        QTest::addColumn<QString>("nom");
        QTest::addRow("image d’un partage") << piege;
        // Must appear literally, tags and "&amp;" included. Showing "Siège & annexe" would mean
        // that the name had been interpreted.
        QTest::addRow("gras et entité") << "<b>Siège</b> &amp; annexe";
    }

    void nomsPieges()
    {
        QFETCH(QString, nom);
        // Declared before the widgets that receive it, so it is destroyed after them.
        Conteneur conteneur;
        PieceJointe piece;
        piece.id = 7;
        piece.nom = nom;
        VignetteCliquable vignette(conteneur, piece);
        verifierInfobulle(&vignette, nom);

        LienFiche lien(conteneur, nom, 12);
        verifierInfobulle(&lien, nom);

        BoutonDossier dossier(nom, false);
        verifierInfobulle(&dossier, nom);

        BlocServeurConnecte serveur(nom);
        verifierInfobulle(&serveur, nom);

        FiltreChoix<QString> filtre(nom, std::nullopt, {{QStringLiteral("a"), QStringLiteral("A")}}, {},
                                    QStringLiteral("Tous"));
        verifierInfobulle(&filtre, nom);
    }
};

QTEST_MAIN(TestInfobulles)
#include "tst_infobulles.moc"
