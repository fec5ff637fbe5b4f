// Liste d'enregistrements : lignes trouvées par id, mise à jour sur place d'une seule ligne.
#include "register/ligne_registre.h"
#include "ui/liste_enregistrements.h"
#include "ui/theme.h"

#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

namespace {

LigneRegistre ligne(qint64 id, const QString &designation = QStringLiteral("Bureau"))
{
    LigneRegistre l;
    l.id = id;
    l.numero = QStringLiteral("PDP-%1").arg(id);
    l.designation = designation;
    l.etat = QStringLiteral("Bon");
    l.ton = Ton::ok;
    return l;
}

QList<LigneRegistre> lignes(const QList<qint64> &ids)
{
    QList<LigneRegistre> liste;
    for (qint64 id : ids)
        liste.append(ligne(id));
    return liste;
}

// Traite les demandes de peinture en attente : chaque image due est peinte, sans attendre d'horloge.
void peindreCeQuiEstDu()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

} // namespace

class TestListeEnregistrements : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { chargerPolices(); }

    void lignesTrouveesParId_data()
    {
        QTest::addColumn<QList<qint64>>("ids");
        QTest::addColumn<qint64>("cherche");
        QTest::addColumn<int>("ligneAttendue");
        QTest::addRow("au milieu") << QList<qint64>{5, 9, 2} << qint64(9) << 1;
        QTest::addRow("absent") << QList<qint64>{5, 9, 2} << qint64(7) << -1;
        QTest::addRow("id reçu deux fois : la première ligne") << QList<qint64>{4, 8, 4} << qint64(4) << 0;
        QTest::addRow("liste vide") << QList<qint64>{} << qint64(1) << -1;
    }

    void lignesTrouveesParId()
    {
        QFETCH(QList<qint64>, ids);
        QFETCH(qint64, cherche);
        QFETCH(int, ligneAttendue);
        std::unique_ptr<ModeleRegistre> modele(creerModeleRegistre());
        modele->remplacer(lignes({100, 101}));
        modele->remplacer(lignes(ids));
        QCOMPARE(modele->rowCount(), int(ids.size()));
        QCOMPARE(modele->ligneDe(cherche).value_or(-1), ligneAttendue);
        QCOMPARE(modele->indexDe(cherche).row(), ligneAttendue);
        // L'ancienne liste ne laisse rien dans la table.
        QVERIFY(!modele->ligneDe(100));
        QSignalSpy changements(modele.get(), &QAbstractItemModel::dataChanged);
        QCOMPARE(modele->mettreAJour(ligne(cherche, QStringLiteral("Chaise"))), ligneAttendue >= 0);
        QCOMPARE(changements.size(), ligneAttendue >= 0 ? 1 : 0);
        if (ligneAttendue >= 0)
            QCOMPARE(modele->index(ligneAttendue, 1).data().toString(), QStringLiteral("Chaise"));
    }

    void miseAJourNeRepeintQueSaLigne()
    {
        QWidget fenetre;
        fenetre.resize(1300, 900);
        auto *colonne = new QVBoxLayout(&fenetre);
        ModeleRegistre *modele = creerModeleRegistre();
        auto *liste = new ListeEnregistrements({.cle = QStringLiteral("liste"),
                                                .colonnes = colonnesRegistre(),
                                                .largeurMin = largeurMinRegistre,
                                                .hauteurLigne = hauteurLigneRegistre},
                                               modele, new DelegueRegistre);
        colonne->addWidget(liste);
        colonne->addStretch(1);
        QList<qint64> ids;
        for (qint64 id = 1; id <= 10; ++id)
            ids.append(id * 10);
        modele->remplacer(lignes(ids));
        fenetre.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fenetre));
        // Toutes les lignes peintes une première fois, puis plus rien ne bouge.
        QTRY_VERIFY(liste->delegue()->cellulesPeintes() >= 10 * 8);
        peindreCeQuiEstDu();
        const qint64 avant = liste->delegue()->cellulesPeintes();

        QSignalSpy changements(modele, &QAbstractItemModel::dataChanged);
        QVERIFY(modele->mettreAJour(ligne(40, QStringLiteral("Armoire forte"))));
        QCOMPARE(changements.size(), 1);
        const QModelIndex haut = changements[0][0].toModelIndex();
        const QModelIndex bas = changements[0][1].toModelIndex();
        QCOMPARE(haut.row(), 3);
        QCOMPARE(bas.row(), 3);
        QCOMPARE(haut.column(), 0);
        QCOMPARE(bas.column(), 7);
        peindreCeQuiEstDu();
        // Une ligne de huit colonnes, rien d'autre.
        QCOMPARE(liste->delegue()->cellulesPeintes() - avant, qint64(8));
        QCOMPARE(modele->ligneDe(40), std::optional<int>(3));
    }
};

QTEST_MAIN(TestListeEnregistrements)
#include "tst_liste_enregistrements.moc"
