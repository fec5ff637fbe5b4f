// L'index des lieux : racines et orphelins, chemins affichés, comptes de biens d'un
// sous-arbre, liste indentée des choix.

#include "locations/index_lieux.h"

#include <QRandomGenerator>
#include <QTest>

namespace {

// Only the fields passed in are set; the rest, actif included, keep their defaults. By default the
// label is empty and the asset count absent, which is not the same as a count of zero.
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

// The input order is kept, so comparing the result checks the sequence as well as the members.
QList<qint64> ids(const QList<Lieu> &lieux)
{
    QList<qint64> resultat;
    for (const Lieu &l : lieux)
        resultat << l.id;
    return resultat;
}

} // namespace

// Each test builds a small IndexLieux from hand-made Lieu values and queries it directly, with no
// server and no state shared between tests. The ids read from chemin drive labels, indentation and
// subtree totals, while parentId decides who is listed under whom. The drop rule and the subtree
// rule are also called as free functions, and the subtree rule then serves as the reference for
// the totals the index computes.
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
    void sousArbreParIds_data();
    void sousArbreParIds();
    void comptesCommeLaRegleParLigne();
    void depotDUnLieu_data();
    void depotDUnLieu();
};

void TestIndexLieux::indexVide()
{
    const IndexLieux index;
    QVERIFY(index.listerSousLieux(std::nullopt).isEmpty());
    // An id missing from the index falls back to a numbered label; having no id at all gives a
    // dash instead.
    QCOMPARE(index.libelleCheminLieu(7), QStringLiteral("Lieu n° 7"));
    QCOMPARE(index.libelleCheminLieu(std::nullopt), QStringLiteral("—"));
    QVERIFY(listerLieuxIndentes(&index).isEmpty());
    // A null index is accepted and gives the same empty list as an empty index.
    QVERIFY(listerLieuxIndentes(nullptr).isEmpty());
    QVERIFY(!index[std::nullopt]);
}

void TestIndexLieux::racinesPuisOrphelins()
{
    // Parent 9 of lieu 3 is not in the list, so 3 must surface beside the real root 1 rather than
    // vanish from the tree.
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
    // The missing ancestor leaves no gap and no placeholder: 1/4/6 gives the labels of 1 and 6
    // joined by a single separator.
    QCOMPARE(index.libelleCheminLieu(6), QStringLiteral("Siège › Bureau 12"));
    // "Siège " fills code points 0 to 5, so the separator is at 6. Comparing the code point
    // catches a separator garbled by a wrong source encoding, which a comparison of two equally
    // garbled literals would miss.
    QCOMPARE(index.libelleCheminLieu(6).toUcs4().at(6), U'›');
}

void TestIndexLieux::cheminIds_data()
{
    QTest::addColumn<QString>("chemin");
    QTest::addColumn<QList<qint64>>("attendus");

    QTest::addRow("séparateurs autour") << QStringLiteral("/1/4/") << QList<qint64>{1, 4};
    QTest::addRow("sans séparateur final") << QStringLiteral("1/4") << QList<qint64>{1, 4};
    // The empty piece between the two separators must be dropped, not read as an id 0.
    QTest::addRow("séparateur doublé") << QStringLiteral("1//4") << QList<qint64>{1, 4};
    QTest::addRow("vide") << QString() << QList<qint64>{};
}

void TestIndexLieux::cheminIds()
{
    QFETCH(QString, chemin);
    QFETCH(QList<qint64>, attendus);
    // The id and parent stay fixed while the path varies, so differences between rows come from
    // chemin alone.
    const Lieu l = lieu(4, 1, chemin, QStringLiteral("Atelier"));
    QCOMPARE(lireCheminIds(l), attendus);
    // Profondeur 0 : ni retrait ni chemin.
    const IndexLieux index({l});
    // Two ids in the path mean depth 1, hence four spaces, even though ancestor 1 is not in this
    // index. An empty path must stay at depth 0 and not go negative.
    QCOMPARE(listerLieuxIndentes(&index).first().second,
             attendus.size() == 2 ? QStringLiteral("    Atelier") : QStringLiteral("Atelier"));
    // A known lieu with an empty path has an empty label; the numbered fallback is for unknown
    // ids.
    if (attendus.isEmpty())
        QCOMPARE(index.libelleCheminLieu(4), QString());
}

void TestIndexLieux::biensDuSousArbre()
{
    // Lieu 5 has no count and adds nothing: the subtree of 1 is 3 + 2 + 0 = 5. The 40 of the
    // separate root 8 must stay out.
    const IndexLieux index({lieu(1, std::nullopt, "1/", {}, 3), lieu(2, 1, "1/2/", {}, 2),
                            lieu(5, 2, "1/2/5/", {}, std::nullopt), lieu(8, std::nullopt, "8/", {}, 40)});
    QCOMPARE(index.compterBiensSousArbre(*index[1]), qint64(5));
    QCOMPARE(index.compterBiensSousArbre(*index[2]), qint64(2));
}

void TestIndexLieux::doublonLeDernierGagne()
{
    // Looking up a repeated id returns the last entry, but the lists keep both, so a list can be
    // longer than its number of distinct ids.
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
    // Each level adds four spaces: 1/ has none, 1/2/ has four and 1/2/3/ has eight.
    const QList<QPair<qint64, QString>> attendus{
        {1, QStringLiteral("Siège")}, {2, QStringLiteral("    Bâtiment A")}, {3, QStringLiteral("        Bureau 12")}};
    QCOMPARE(listerLieuxIndentes(&index), attendus);
}

void TestIndexLieux::sousArbreParIds_data()
{
    QTest::addColumn<QString>("cheminAncetre");
    QTest::addColumn<QString>("cheminVoisin");
    QTest::addColumn<QString>("cheminEnfant");

    // Le voisin commence par le texte de l'ancêtre sans être dessous.
    QTest::addRow("5 et 50 sous 1") << QStringLiteral("1/5") << QStringLiteral("1/50") << QStringLiteral("1/5/9");
    // Here the shared text crosses a separator: with separators ignored, 1/57 and 1/5/7 would read
    // the same.
    QTest::addRow("1/5/7 et 1/57") << QStringLiteral("1/5/7") << QStringLiteral("1/57") << QStringLiteral("1/5/7/8");
    QTest::addRow("séparateurs autour") << QStringLiteral("/1/5/") << QStringLiteral("/1/50/")
                                        << QStringLiteral("/1/5/9/");
}

void TestIndexLieux::sousArbreParIds()
{
    QFETCH(QString, cheminAncetre);
    QFETCH(QString, cheminVoisin);
    QFETCH(QString, cheminEnfant);
    const Lieu racine = lieu(1, std::nullopt, QStringLiteral("1"), QStringLiteral("Siège"), 1);
    // The id is the last one in the path, 7 for 1/5/7. The parent is set to 1 even then, so the
    // subtree results below have to come from the path ids.
    const Lieu ancetre = lieu(lireCheminIds(lieu(0, {}, cheminAncetre)).last(), 1, cheminAncetre, {}, 3);
    const Lieu voisin = lieu(lireCheminIds(lieu(0, {}, cheminVoisin)).last(), 1, cheminVoisin, {}, 40);
    const Lieu enfant = lieu(lireCheminIds(lieu(0, {}, cheminEnfant)).last(), ancetre.id, cheminEnfant, {}, 2);
    const IndexLieux index({racine, ancetre, voisin, enfant});

    // A lieu belongs to its own subtree, which is why its own assets count in its total.
    QVERIFY(estDansSousArbre(ancetre, ancetre));
    QVERIFY(estDansSousArbre(ancetre, enfant));
    QVERIFY(!estDansSousArbre(ancetre, voisin));
    QVERIFY(!estDansSousArbre(voisin, enfant));
    QVERIFY(estDansSousArbre(racine, voisin));
    // 3 for the ancestor plus 2 for the child; the neighbour's 40 would show up here if paths were
    // compared as text.
    QCOMPARE(index.compterBiensSousArbre(ancetre), qint64(5));
    QCOMPARE(index.compterBiensSousArbre(voisin), qint64(40));
    // 1 + 3 + 40 + 2 = 46.
    QCOMPARE(index.compterBiensSousArbre(racine), qint64(46));
    // Déposer le voisin dans l'ancêtre est permis, l'ancêtre dans son enfant non.
    QVERIFY(accepterDepotLieu(voisin, &ancetre));
    QVERIFY(accepterDepotLieu(ancetre, &voisin));
    QVERIFY(!accepterDepotLieu(ancetre, &enfant));
}

// The total given by the index must equal a plain scan that applies estDansSousArbre to each row,
// including on irregular data. A change to either side that alters the meaning of a path breaks
// the match.
void TestIndexLieux::comptesCommeLaRegleParLigne()
{
    // Un index bigarré : doublons, orphelins, chemins vides ou mal séparés, comptes absents.
    QRandomGenerator hasard(42);
    QList<Lieu> lieux;
    for (qint64 id = 1; id <= 400; ++id) {
        QString chemin;
        // Id 1 has to be excluded: the list is still empty then, and there is no parent to draw.
        if (id > 1 && hasard.bounded(10) > 0) {
            // This reference points into the list, so it must not be used after the appends below,
            // which may move the elements.
            const Lieu &parent = lieux.at(hasard.bounded(int(lieux.size())));
            chemin = parent.chemin + (hasard.bounded(3) == 0 ? QStringLiteral("//") : QStringLiteral("/"));
        }
        // One time in four the path ends with another id than the lieu's own, for example 50 for
        // lieu 5, so id and path can disagree.
        chemin += QString::number(hasard.bounded(4) == 0 ? id * 10 : id);
        const std::optional<qint64> biens =
            hasard.bounded(5) == 0 ? std::nullopt : std::optional<qint64>(hasard.bounded(9));
        // The path is blanked here about one time in eight. Later lieux that pick such a parent
        // get a path starting with a separator.
        lieux.append(lieu(id, std::nullopt, hasard.bounded(8) == 0 ? QString() : chemin, {}, biens));
        // The duplicate keeps the full path even when the first entry lost it, and carries its own
        // asset, so both rows must be counted separately.
        if (hasard.bounded(20) == 0)
            lieux.append(lieu(id, std::nullopt, chemin + u'/', {}, 1));
    }
    const IndexLieux index(lieux);
    QList<Lieu> questions = lieux;
    // The last two questions are not in the index: one sits under 1, the other has no path. A
    // total must still be computed for them.
    questions.append(lieu(9999, std::nullopt, QStringLiteral("1/9999")));
    questions.append(lieu(9998, std::nullopt, QString()));
    for (const Lieu &question : std::as_const(questions)) {
        // The expected sum visits duplicates one by one and takes an absent count as 0.
        qint64 attendu = 0;
        for (const Lieu &autre : std::as_const(lieux))
            if (estDansSousArbre(question, autre))
                attendu += autre.biens.value_or(0);
        QCOMPARE(index.compterBiensSousArbre(question), attendu);
    }
}

void TestIndexLieux::depotDUnLieu_data()
{
    QTest::addColumn<Lieu>("glisse");
    QTest::addColumn<std::optional<Lieu>>("cible"); // rien : la racine
    QTest::addColumn<bool>("accepte");

    const Lieu cinq = lieu(5, 1, QStringLiteral("1/5"));
    Lieu ferme = lieu(6, 1, QStringLiteral("1/6"));
    // The helper does not set actif, so this is changed by hand to get a closed lieu.
    ferme.actif = false;
    QTest::addRow("sur un voisin au chemin proche") << cinq << std::optional(lieu(50, 1, "1/50")) << true;
    QTest::addRow("sur un descendant") << cinq << std::optional(lieu(9, 5, "1/5/9")) << false;
    QTest::addRow("sur lui-même") << cinq << std::optional(cinq) << false;
    // Lieu 5 is already under 1, so the drop would move nothing and is refused. The last row
    // refuses a root dropped at the root for the same reason.
    QTest::addRow("sur son parent") << cinq << std::optional(lieu(1, std::nullopt, "1")) << false;
    QTest::addRow("sur un lieu fermé") << cinq << std::optional(ferme) << false;
    QTest::addRow("un lieu fermé") << ferme << std::optional(lieu(50, 1, "1/50")) << false;
    QTest::addRow("à la racine") << cinq << std::optional<Lieu>() << true;
    QTest::addRow("une racine à la racine") << lieu(1, std::nullopt, "1") << std::optional<Lieu>() << false;
}

void TestIndexLieux::depotDUnLieu()
{
    QFETCH(Lieu, glisse);
    QFETCH(std::optional<Lieu>, cible);
    QFETCH(bool, accepte);
    // A null target stands for the root, which is how the empty optional is passed on.
    QCOMPARE(accepterDepotLieu(glisse, cible ? &*cible : nullptr), accepte);
}

// No GUI application is needed, since the tests handle plain data only.
QTEST_GUILESS_MAIN(TestIndexLieux)
#include "tst_index_lieux.moc"
