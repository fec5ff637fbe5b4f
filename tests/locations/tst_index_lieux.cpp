// L'index des lieux : racines et orphelins, chemins affichés, comptes de biens d'un
// sous-arbre, liste indentée des choix.

#include "locations/index_lieux.h"

#include <QTest>

namespace {

Lieu lieu(qint64 id, std::optional<qint64> parent, const QString &chemin, const QString &libelle = {},
          std::optional<qint64> biens = std::nullopt)
{
    Lieu l;
    l.id = id;
    l.parentId = parent;
    l.chemin = chemin;
    l.libelle = libelle;
    l.biens = biens;
    return l;
}

QList<qint64> ids(const QList<Lieu> &lieux)
{
    QList<qint64> resultat;
    for (const Lieu &l : lieux)
        resultat << l.id;
    return resultat;
}

} // namespace

class TestIndexLieux : public QObject {
    Q_OBJECT

private slots:
    void indexVide();
    void racinesPuisOrphelins();
    void cheminSansLieuFerme();
    void cheminIds_data();
    void cheminIds();
    void biensDuSousArbre();
    void doublonLeDernierGagne();
    void indentation();
};

void TestIndexLieux::indexVide()
{
    const IndexLieux index;
    QVERIFY(index.listerSousLieux(std::nullopt).isEmpty());
    QCOMPARE(index.libelleCheminLieu(7), QStringLiteral("Lieu n° 7"));
    QCOMPARE(index.libelleCheminLieu(std::nullopt), QStringLiteral("—"));
    QVERIFY(listerLieuxIndentes(&index).isEmpty());
    QVERIFY(listerLieuxIndentes(nullptr).isEmpty());
    QVERIFY(!index[std::nullopt]);
}

void TestIndexLieux::racinesPuisOrphelins()
{
    const IndexLieux index({lieu(1, std::nullopt, "1/"), lieu(3, 9, "9/3/"), lieu(2, 1, "1/2/")});
    QCOMPARE(ids(index.listerSousLieux(std::nullopt)), (QList<qint64>{1, 3}));
    QCOMPARE(ids(index.listerSousLieux(1)), (QList<qint64>{2}));
    QVERIFY(index.listerSousLieux(2).isEmpty());
}

void TestIndexLieux::cheminSansLieuFerme()
{
    // 4 est fermé : absent de l'index des lieux ouverts, il manque au chemin.
    const IndexLieux index(
        {lieu(1, std::nullopt, "1", QStringLiteral("Siège")), lieu(6, 4, "1/4/6", QStringLiteral("Bureau 12"))});
    QCOMPARE(index.libelleCheminLieu(6), QStringLiteral("Siège › Bureau 12"));
    QCOMPARE(index.libelleCheminLieu(6).toUcs4().at(6), U'›');
}

void TestIndexLieux::cheminIds_data()
{
    QTest::addColumn<QString>("chemin");
    QTest::addColumn<QList<qint64>>("attendus");

    QTest::addRow("séparateurs autour") << QStringLiteral("/1/4/") << QList<qint64>{1, 4};
    QTest::addRow("sans séparateur final") << QStringLiteral("1/4") << QList<qint64>{1, 4};
    QTest::addRow("séparateur doublé") << QStringLiteral("1//4") << QList<qint64>{1, 4};
    QTest::addRow("vide") << QString() << QList<qint64>{};
}

void TestIndexLieux::cheminIds()
{
    QFETCH(QString, chemin);
    QFETCH(QList<qint64>, attendus);
    const Lieu l = lieu(4, 1, chemin, QStringLiteral("Atelier"));
    QCOMPARE(lireCheminIds(l), attendus);
    // Profondeur 0 : ni retrait ni chemin.
    const IndexLieux index({l});
    QCOMPARE(listerLieuxIndentes(&index).first().second,
             attendus.size() == 2 ? QStringLiteral("    Atelier") : QStringLiteral("Atelier"));
    if (attendus.isEmpty())
        QCOMPARE(index.libelleCheminLieu(4), QString());
}

void TestIndexLieux::biensDuSousArbre()
{
    const IndexLieux index({lieu(1, std::nullopt, "1/", {}, 3), lieu(2, 1, "1/2/", {}, 2),
                            lieu(5, 2, "1/2/5/", {}, std::nullopt), lieu(8, std::nullopt, "8/", {}, 40)});
    QCOMPARE(index.compterBiensSousArbre(*index[1]), qint64(5));
    QCOMPARE(index.compterBiensSousArbre(*index[2]), qint64(2));
}

void TestIndexLieux::doublonLeDernierGagne()
{
    const IndexLieux index(
        {lieu(1, std::nullopt, "1", QStringLiteral("Ancien")), lieu(1, std::nullopt, "1", QStringLiteral("Nouveau"))});
    QCOMPARE(index[1]->libelle, QStringLiteral("Nouveau"));
    QCOMPARE(index.listerSousLieux(std::nullopt).size(), 2);
    QCOMPARE(listerLieuxIndentes(&index).size(), 2);
}

void TestIndexLieux::indentation()
{
    const IndexLieux index({lieu(1, std::nullopt, "1/", QStringLiteral("Siège")),
                            lieu(2, 1, "1/2/", QStringLiteral("Bâtiment A")),
                            lieu(3, 2, "1/2/3/", QStringLiteral("Bureau 12"))});
    const QList<QPair<qint64, QString>> attendus{
        {1, QStringLiteral("Siège")}, {2, QStringLiteral("    Bâtiment A")}, {3, QStringLiteral("        Bureau 12")}};
    QCOMPARE(listerLieuxIndentes(&index), attendus);
}

QTEST_GUILESS_MAIN(TestIndexLieux)
#include "tst_index_lieux.moc"
