// La molette sur une liste déroulante ou un champ numérique sans le focus : la valeur reste,
// la page qui les porte défile ; avec le focus, elle change la valeur.
#include "ui/palette.h"
#include "ui/regle_molette.h"
#include "ui/theme.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <functional>

namespace {

void tournerMolette(QWidget *cible)
{
    const QPointF local(cible->width() / 2.0, cible->height() / 2.0);
    QWheelEvent evenement(local, cible->mapToGlobal(local), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
    // Marqué comme venu du système (l'aide de QtTest) : seul un tel événement remonte aux parents
    // quand le champ l'ignore. Remis par notify comme QtTest : sendEvent effacerait la marque.
    QSpontaneKeyEvent::setSpontaneous(&evenement);
    qApp->notify(cible, &evenement);
}

} // namespace

class TestMolette : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        chargerPolices();
        installerTheme(construireTheme());
    }

    void seulementAvecLeFocus_data()
    {
        QTest::addColumn<bool>("numerique");
        QTest::addRow("liste déroulante") << false;
        QTest::addRow("champ numérique") << true;
    }

    void seulementAvecLeFocus()
    {
        QFETCH(bool, numerique);
        QScrollArea page;
        page.resize(400, 300);
        page.setWidgetResizable(true);
        auto *contenu = new QWidget;
        auto *colonne = new QVBoxLayout(contenu);
        auto *autre = new QLineEdit(contenu);
        colonne->addWidget(autre);
        QWidget *champ = nullptr;
        std::function<int()> valeur;
        if (numerique) {
            auto *nombre = new QSpinBox(contenu);
            nombre->setRange(0, 10);
            nombre->setValue(5);
            champ = nombre;
            valeur = [nombre] { return nombre->value(); };
        } else {
            auto *liste = new QComboBox(contenu);
            liste->addItems({QStringLiteral("A4 · 24"), QStringLiteral("Grand rouleau"), QStringLiteral("Rouleau")});
            champ = liste;
            valeur = [liste] { return liste->currentIndex(); };
        }
        colonne->addWidget(champ);
        colonne->addSpacing(2000);
        page.setWidget(contenu);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        autre->setFocus();
        QTRY_VERIFY(autre->hasFocus());
        const int avant = valeur();

        QWidget *cible = numerique ? static_cast<QWidget *>(champ->findChild<QLineEdit *>()) : champ;
        QVERIFY(cible);
        tournerMolette(cible);
        QCOMPARE(valeur(), avant);
        QVERIFY(!champ->hasFocus());
        QVERIFY(page.verticalScrollBar()->value() > 0);

        page.verticalScrollBar()->setValue(0);
        champ->setFocus();
        QTRY_VERIFY(champ->hasFocus());
        tournerMolette(cible);
        QVERIFY(valeur() != avant);
    }
};

QTEST_MAIN(TestMolette)
#include "tst_molette.moc"
