// La case à cocher dont le libellé se coupe d'une ellipse : le texte coupé tient dans la case,
// retrait compris, à chaque taille de texte ; élargie, elle retrouve son libellé entier.

#include "support/affichage_provisoire.h"
#include "ui/case_cocher_elidee.h"
#include "ui/palette.h"
#include "ui/theme.h"

#include <QTest>
#include <QVBoxLayout>

class TestCaseCocherElidee : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { chargerPolices(); }
    void libelleCoupeDansLaCase_data()
    {
        QTest::addColumn<double>("facteur");
        QTest::addColumn<int>("retrait");
        QTest::addRow("texte normal") << 1.0 << 0;
        QTest::addRow("texte normal, en retrait") << 1.0 << 40;
        QTest::addRow("texte très grand, en retrait") << 1.3 << 40;
    }

    void libelleCoupeDansLaCase()
    {
        QFETCH(double, facteur);
        QFETCH(int, retrait);
        const AffichageProvisoire affichage(facteur);
        const QString nom = QStringLiteral("Entrepôt central des pièces détachées et consommables de la maintenance "
                                           "industrielle du site de Yopougon");
        QWidget cadre;
        auto *colonne = new QVBoxLayout(&cadre);
        auto *boite = new CaseCocherElidee(nom, &cadre);
        boite->setStyleSheet(QStringLiteral("QCheckBox { margin-left: %1px; }").arg(retrait));
        colonne->addWidget(boite);
        cadre.resize(320, 80);
        cadre.show();
        QVERIFY(QTest::qWaitForWindowExposed(&cadre));
        QTRY_VERIFY(boite->text().endsWith(QChar(0x2026)));
        QVERIFY(boite->width() <= cadre.width());
        QCOMPARE(boite->texteComplet(), nom);
        QCOMPARE(boite->toolTip(), nom);
        // Le texte coupé tient à droite de la case et de son retrait.
        QVERIFY(retrait + boite->fontMetrics().horizontalAdvance(boite->text()) <= boite->width());

        cadre.resize(boite->fontMetrics().horizontalAdvance(nom) + retrait + 120, 80);
        QTRY_COMPARE(boite->text(), nom);
    }
};

QTEST_MAIN(TestCaseCocherElidee)
#include "tst_case_cocher_elidee.moc"
