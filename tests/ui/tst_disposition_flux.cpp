// La rangée qui passe à la ligne : les éléments à leur taille, une ligne de plus quand la place
// manque, chaque ligne calée à gauche ou à droite.
#include "ui/disposition_flux.h"

#include <QTest>
#include <QWidget>

class TestDispositionFlux : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void calage_data()
    {
        QTest::addColumn<bool>("droite");
        QTest::addColumn<QList<QPoint>>("places");
        // 300 de large, trois éléments de 100 espacés de 10 : deux sur la première ligne.
        QTest::addRow("à gauche") << false << QList<QPoint>{{0, 0}, {110, 0}, {0, 28}};
        QTest::addRow("à droite") << true << QList<QPoint>{{90, 0}, {200, 0}, {200, 28}};
    }

    void calage()
    {
        QFETCH(bool, droite);
        QFETCH(QList<QPoint>, places);
        QWidget hote;
        auto *flux = new DispositionFlux(10, 8, &hote);
        flux->definirCalageDroite(droite);
        QList<QWidget *> elements;
        for (int i = 0; i < 3; ++i) {
            auto *e = new QWidget(&hote);
            e->setFixedSize(100, 20);
            // Montré d'avance : l'hôte n'est jamais affiché, la disposition le compte quand même.
            e->show();
            flux->addWidget(e);
            elements << e;
        }
        QCOMPARE(flux->heightForWidth(300), 48);
        flux->setGeometry(QRect(0, 0, 300, 48));
        for (int i = 0; i < 3; ++i)
            QCOMPARE(elements[i]->pos(), places[i]);
        // Un élément caché ne prend pas de place : les deux autres tiennent sur une ligne.
        elements[1]->hide();
        QCOMPARE(flux->heightForWidth(300), 20);
        flux->setGeometry(QRect(0, 0, 300, 20));
        QCOMPARE(elements[2]->pos(), droite ? QPoint(200, 0) : QPoint(110, 0));
    }
};

QTEST_MAIN(TestDispositionFlux)
#include "tst_disposition_flux.moc"
