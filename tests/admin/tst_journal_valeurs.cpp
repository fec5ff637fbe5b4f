// Texte des valeurs de champs du journal : vide, objets et listes indentés, lieux et familles
// nommés quand on le peut, le reste tel qu'écrit.

#include "admin/journal_valeurs.h"
#include "locations/index_lieux.h"

#include <QTest>

namespace {

// Builds one place by hand. In these tests chemin lists ids from the root down to the place
// itself, so place 12 under place 1 gets "1/12".
Lieu lieu(qint64 id, std::optional<qint64> parent, const QString &libelle, const QString &chemin)
{
    Lieu l;
    l.id = id;
    l.parentId = parent;
    l.libelle = libelle;
    l.chemin = chemin;
    return l;
}

// Two linked places, 12 under 1. A lookup of 12 must therefore give the whole chain, "Siège ›
// Bureau 12", and not just its own label.
IndexLieux indexEssai()
{
    return IndexLieux({lieu(1, std::nullopt, QStringLiteral("Siège"), QStringLiteral("1")),
                       lieu(12, 1, QStringLiteral("Bureau 12"), QStringLiteral("1/12"))});
}

} // namespace

class TestJournalValeurs : public QObject {
    Q_OBJECT

private slots:
    void texteValeur_data();
    void texteValeur();
    void champAbsent();
    void tablesDesFiltres();
};

void TestJournalValeurs::texteValeur_data()
{
    QTest::addColumn<QString>("champ");
    QTest::addColumn<QString>("json");
    // False leaves the context at its defaults, as if places and families had not been loaded yet.
    QTest::addColumn<bool>("avecIndex");
    QTest::addColumn<QString>("attendu");

    QTest::addRow("null") << "designation"
                          << "null" << true << QStringLiteral("—");
    QTest::addRow("texte") << "designation"
                           << R"("Chaise \"pro\"")" << true << QStringLiteral("Chaise \"pro\"");
    QTest::addRow("entier") << "quantite"
                            << "3" << true << QStringLiteral("3");
    QTest::addRow("décimal tel qu'écrit") << "taux"
                                          << "2.5" << true << QStringLiteral("2.5");
    QTest::addRow("vrai") << "actif"
                          << "true" << true << QStringLiteral("true");
    QTest::addRow("faux") << "actif"
                          << "false" << true << QStringLiteral("false");
    // Two spaces per level: the inner object opens on the line of its key, and its content sits
    // four spaces in.
    QTest::addRow("objet imbriqué indenté") << "plan"
                                            << R"({"duree":5,"mode":{"nom":"lineaire"}})" << true
                                            << QStringLiteral("{\n  \"duree\": 5,\n  \"mode\": {\n    \"nom\": "
                                                              "\"lineaire\"\n  }\n}");
    QTest::addRow("liste indentée") << "lieux"
                                    << "[3,5]" << true << QStringLiteral("[\n  3,\n  5\n]");
    QTest::addRow("liste vide") << "lieux"
                                << "[]" << true << QStringLiteral("[]");
    QTest::addRow("lieu connu") << "lieu_id"
                                << "12" << true << QStringLiteral("Siège › Bureau 12");
    // An id written as a JSON string is resolved like the number 12.
    QTest::addRow("lieu en texte") << "lieu_id"
                                   << R"("12")" << true << QStringLiteral("Siège › Bureau 12");
    // With the index loaded, an id it lacks gets a numbered label. Without the index, as in the
    // row below, the bare value is kept, because nothing yet says that the place is unknown.
    QTest::addRow("lieu inconnu") << "lieu_id"
                                  << "99" << true << QStringLiteral("Lieu n° 99");
    QTest::addRow("lieux en chargement") << "lieu_id"
                                         << "12" << false << QStringLiteral("12");
    // The whole string has to be an integer. Reading only the leading digits would give 12 and
    // wrongly name "Bureau 12".
    QTest::addRow("lieu en texte non entier") << "lieu_id"
                                              << R"("12a")" << true << QStringLiteral("12a");
    // Equal to 12 in value but written as a decimal, so it is not taken for an id and keeps its
    // ".0".
    QTest::addRow("lieu décimal") << "lieu_id"
                                  << "12.0" << true << QStringLiteral("12.0");
    QTest::addRow("famille connue") << "famille_id"
                                    << "4" << true << QStringLiteral("Mobilier");
    QTest::addRow("famille en texte") << "famille_id"
                                      << R"("4")" << true << QStringLiteral("Mobilier");
    // Unlike an unknown place, an unknown family has no special label: the bare id is shown.
    QTest::addRow("famille inconnue") << "famille_id"
                                      << "5" << true << QStringLiteral("5");
    // Id 12 exists in the index, yet it is not named here: the field name decides whether a value
    // is looked up, not the value.
    QTest::addRow("même id, autre champ") << "parent_id"
                                          << "12" << true << QStringLiteral("12");
}

void TestJournalValeurs::texteValeur()
{
    QFETCH(QString, champ);
    QFETCH(QString, json);
    QFETCH(bool, avecIndex);
    QFETCH(QString, attendu);
    const IndexLieux index = indexEssai();
    ContexteValeursJournal contexte;
    if (avecIndex) {
        // The context holds the address of the local index, which must stay alive until the
        // comparison below is done.
        contexte.lieux = &index;
        contexte.familles.insert(4, QStringLiteral("Mobilier"));
    }
    const Json valeur = analyserJson(json.toUtf8());
    QCOMPARE(texteValeurJournal(champ, &valeur, contexte), attendu);
}

void TestJournalValeurs::champAbsent()
{
    // A null pointer stands for a field that is absent, and it gives the same dash as a JSON null
    // in the table above.
    QCOMPARE(texteValeurJournal(QStringLiteral("lieu_id"), nullptr), QStringLiteral("—"));
}

void TestJournalValeurs::tablesDesFiltres()
{
    const auto &familles = familleActionsJournal();
    // Size, first, fifth and last entries are checked, so adding, removing or moving a family
    // means updating these lines.
    QCOMPARE(familles.size(), 12);
    QCOMPARE(familles.first(), qMakePair(QStringLiteral("bien."), QStringLiteral("Biens")));
    QCOMPARE(familles.at(4).second, QStringLiteral("Zones d’inventaire"));
    QCOMPARE(familles.last(), qMakePair(QStringLiteral("journal."), QStringLiteral("Journal")));
    const auto &periodes = periodesJournal();
    QCOMPARE(periodes.size(), 4);
    QCOMPARE(periodes.last(), qMakePair(QStringLiteral("annee_prec"), QStringLiteral("L’an dernier")));
}

// Only text is produced here, so the run needs no graphical application.
QTEST_GUILESS_MAIN(TestJournalValeurs)
#include "tst_journal_valeurs.moc"
