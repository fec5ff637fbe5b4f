// Le filtre du dialogue qui choisit un fichier à ouvrir : une pièce jointe s'ouvre sur les photos
// et les PDF ensemble, puis chaque groupe ; un seul groupe reste tel quel.

#include "plugins/dialogues_fichiers_systeme.h"
#include "ui/services_fichiers.h"

#include <QTest>

class TestDialoguesFichiers : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void filtreOuverture_data()
    {
        QTest::addColumn<bool>("photosSeulement");
        QTest::addColumn<QString>("filtre");
        QTest::addRow("photos et PDF")
            << false
            << "Photos ou PDF (*.jpg *.jpeg *.png *.webp *.pdf);;Photos (*.jpg *.jpeg *.png *.webp);;PDF (*.pdf)";
        QTest::addRow("photos seulement") << true << "Photos (*.jpg *.jpeg *.png *.webp)";
    }
    void filtreOuverture()
    {
        QFETCH(bool, photosSeulement);
        QFETCH(QString, filtre);
        QCOMPARE(::filtreOuverture(groupesPiece(photosSeulement)), filtre);
    }
};

QTEST_MAIN(TestDialoguesFichiers)
#include "tst_dialogues_fichiers.moc"
