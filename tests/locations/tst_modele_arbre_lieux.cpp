// Le modèle de l'arbre des lieux tenu au contrat de Qt par QAbstractItemModelTester : arbres
// bancals compris (orphelins, doublons, cycle), remplacements et changements de marques.

#include "locations/modele_arbre_lieux.h"

#include <QAbstractItemModelTester>
#include <QTest>

namespace {

Lieu lieu(qint64 id, std::optional<qint64> parent, const QString &chemin)
{
    Lieu l;
    l.id = id;
    l.parentId = parent;
    l.chemin = chemin;
    l.libelle = QStringLiteral("Lieu %1").arg(id);
    l.biens = id;
    return l;
}

// Les lignes vues en descendant l'arbre par index() et rowCount(), comme une vue.
int lignesParcourues(const QAbstractItemModel &modele, const QModelIndex &parent = {})
{
    int n = 0;
    for (int r = 0; r < modele.rowCount(parent); ++r)
        n += 1 + lignesParcourues(modele, modele.index(r, 0, parent));
    return n;
}

} // namespace

Q_DECLARE_METATYPE(QList<Lieu>)

class TestModeleArbreLieux : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void contrat_data()
    {
        QTest::addColumn<QList<Lieu>>("lieux");
        QTest::addColumn<int>("lignes");

        QTest::addRow("vide") << QList<Lieu>{} << 0;
        QTest::addRow("racines et profondeur")
            << QList<Lieu>{lieu(1, std::nullopt, "1/"), lieu(2, 1, "1/2/"), lieu(3, 2, "1/2/3/"),
                           lieu(4, std::nullopt, "4/"), lieu(5, 1, "1/5/")}
            << 5;
        // Un parent absent de l'index : le lieu est une racine.
        QTest::addRow("orphelin") << QList<Lieu>{lieu(1, std::nullopt, "1/"), lieu(7, 9, "9/7/")} << 2;
        // Un id reçu deux fois : deux lignes, ses enfants sous la première seulement.
        QTest::addRow("doublon") << QList<Lieu>{lieu(1, std::nullopt, "1/"), lieu(2, 1, "1/2/"),
                                                lieu(1, std::nullopt, "1/")}
                                 << 3;
        // Deux lieux parents l'un de l'autre n'ont pas de racine : ils ne se montrent pas.
        QTest::addRow("cycle") << QList<Lieu>{lieu(1, std::nullopt, "1/"), lieu(2, 3, "3/2/"), lieu(3, 2, "2/3/")} << 1;
    }

    void contrat()
    {
        QFETCH(QList<Lieu>, lieux);
        QFETCH(int, lignes);

        ModeleArbreLieux modele;
        QAbstractItemModelTester testeur(&modele, QAbstractItemModelTester::FailureReportingMode::QtTest);
        modele.remplacer(IndexLieux(lieux));
        QCOMPARE(lignesParcourues(modele), lignes);
        QCOMPARE(modele.nombreLieux(), lignes);

        for (const Lieu &l : lieux) {
            const QModelIndex i = modele.indexDe(l.id);
            if (!i.isValid())
                continue;
            QCOMPARE(i.data(ModeleArbreLieux::roleId).toLongLong(), l.id);
            QCOMPARE(modele.lieuDe(i)->id, l.id);
        }

        // Les marques d'une ligne changent sans casser le contrat, ni pour un id absent.
        for (const Lieu &l : lieux) {
            modele.definirSelection(l.id);
            modele.definirDepotPropose(l.id);
            modele.definirGlisse(l);
        }
        modele.definirSelection(999);
        modele.definirDepotPropose(std::nullopt);
        modele.definirGlisse(std::nullopt);

        // Remplacé par un autre arbre, puis vidé.
        modele.remplacer(IndexLieux({lieu(20, std::nullopt, "20/"), lieu(21, 20, "20/21/")}));
        QCOMPARE(lignesParcourues(modele), 2);
        modele.remplacer(IndexLieux());
        QCOMPARE(lignesParcourues(modele), 0);
    }
};

QTEST_MAIN(TestModeleArbreLieux)
#include "tst_modele_arbre_lieux.moc"
