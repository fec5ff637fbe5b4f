// L'emplacement tient une vue et la remplace ; bâtie par sa fabrique, la nouvelle vue naît dans
// l'emplacement, et l'ancienne ne part qu'au tour suivant (un de ses boutons peut porter le clic).

#include "ui/emplacement.h"

#include <QLabel>
#include <QPointer>
#include <QTest>

class TestEmplacement : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void batirDansLEmplacement()
    {
        QWidget fenetre;
        auto *emplacement = new Emplacement(&fenetre);
        fenetre.resize(300, 200);
        fenetre.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fenetre));

        QWidget *parentRecu = nullptr;
        QLabel *premiere = emplacement->batir([&](QWidget *parent) {
            parentRecu = parent;
            return new QLabel(QStringLiteral("premier"), parent);
        });
        QCOMPARE(parentRecu, emplacement);
        QCOMPARE(premiere->parentWidget(), emplacement);
        QCOMPARE(emplacement->vue(), premiere);
        QTRY_VERIFY(premiere->isVisible());

        const QPointer<QLabel> ancienne = premiere;
        QLabel *seconde =
            emplacement->batir([](QWidget *parent) { return new QLabel(QStringLiteral("second"), parent); });
        QCOMPARE(emplacement->vue(), seconde);
        QCOMPARE(seconde->parentWidget(), emplacement);
        // Cachée tout de suite, détruite au tour suivant.
        QVERIFY(ancienne);
        QVERIFY(!ancienne->isVisible());
        QTRY_VERIFY(!ancienne);
        QTRY_VERIFY(seconde->isVisible());

        emplacement->batir([](QWidget *) -> QWidget * { return nullptr; });
        QCOMPARE(emplacement->vue(), nullptr);
    }
};

QTEST_MAIN(TestEmplacement)
#include "tst_emplacement.moc"
