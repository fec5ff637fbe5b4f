/*
 * Reads dashboard and statistics answers from literal JSON and checks where the readers are
 * tolerant and where they fail. The cases separate three outcomes: a value that is absent, a value
 * replaced by a default, and an answer refused as a whole. Complete answers are checked field by
 * field, while navigation targets and refusals go through tables that Qt Test replays row by row.
 * Each test builds its own input, so none depends on another.
 */
#include "model/tableau_de_bord.h"
#include "outils.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestTableauDeBord : public QObject {
    Q_OBJECT

private slots:
    // The smallest answers: blocks that are missing stay absent, except aFaire, which is an empty
    // list in that case.
    void exerciceSeul()
    {
        const TableauDeBord t =
            lireTableauDeBordJson(json(R"({"exercice": {"libelle": "2024", "statut": "ouverte"}})"));
        QCOMPARE(t.exercice.libelle, u"2024"_s);
        QVERIFY(!t.exercice.cloture);
        QVERIFY(!t.chiffres);
        QVERIFY(!t.inventaire);
        QVERIFY(t.aFaire.isEmpty());
        QVERIFY(!t.activite); // rien, pas une liste vide

        // An exercice that is not an object is read as an empty one. The empty "activite" list
        // must be present and empty, which differs from the absence checked above.
        const TableauDeBord vide = lireTableauDeBordJson(json(R"({"exercice": 3, "activite": []})"));
        QCOMPARE(vide.exercice.libelle, QString());
        QVERIFY(vide.activite && vide.activite->isEmpty());
        QVERIFY(lireTableauDeBordJson(json(R"({"exercice": {"statut": "cloture"}})")).exercice.cloture);
    }

    void complet()
    {
        // Stray numbers (5, 4 and 7) sit in the lists of postes, elements and a_faire to show that
        // they are neither dropped nor fatal. Some numbers are given as text, such as "8" and "9".
        const TableauDeBord t = lireTableauDeBordJson(json(R"({
            "exercice": {"libelle": "Exercice 2024", "debut": "2024-01-01", "fin": "2024-12-31", "statut": "ouverte"},
            "chiffres": {"biens": 120, "composants": "8", "valeur_origine": 98000000,
                         "postes": [{"code": "AJ", "libelle": "Matériel", "biens": 40, "brut": 1, "vnc": 12000000}, 5]},
            "inventaire": {"id": 3, "libelle": "Inventaire 2024", "statut": "terrain_clos", "zones": 10,
                           "zones_closes": 4, "pv": {"numero": "PV-3", "statut": "a_signer"}},
            "a_faire": [{"cle": "a_qualifier", "nombre": 3, "titre": "3 fiches", "ton": "warn",
                         "cible": {"ecran": "registre", "statut": "brouillon"},
                         "elements": [{"texte": "Bureau", "cible": {"ecran": "bien", "id": 9}}, 4]}, 7],
            "activite": [{"id": 1, "action": "bien.creation", "libelle": "Création", "quand": "2024-05-01T10:00:00Z",
                          "objet": {"texte": "IMM-9", "cible": {"ecran": "bien", "id": "9"}}}]
        })"));
        // A date without a time is read as midnight in local time, not in UTC.
        QCOMPARE(t.exercice.fin, QDateTime(QDate(2024, 12, 31), QTime(0, 0), Qt::LocalTime));
        QCOMPARE(t.chiffres->composants, 8);
        // An amount missing from the answer stays without a value, so it can be told apart from a
        // real zero.
        QCOMPARE(t.chiffres->valeurNette, std::nullopt);
        // The 5 counts as a second poste, so positions in the list still match those of the JSON.
        QCOMPARE(t.chiffres->postes.size(), 2);
        QCOMPARE(t.chiffres->postes[0].vnc, 12000000);
        QCOMPARE(t.chiffres->postes[1].code, u"null"_s); // élément non objet lu comme un objet vide
        QCOMPARE(t.inventaire->statut, StatutCampagne::terrainClos);
        QCOMPARE(t.inventaire->pvNumero, u"PV-3"_s);
        QCOMPARE(t.inventaire->attendus, std::nullopt);
        QCOMPARE(t.aFaire.size(), 2);
        QCOMPARE(t.aFaire[0].cible->statut, u"brouillon"_s);
        QCOMPARE(t.aFaire[0].elements.size(), 2);
        // The screen target's id is 9 whether the JSON holds the number, as here, or the text "9",
        // as in the activity entry checked further down.
        QCOMPARE(t.aFaire[0].elements[0].cible->id, 9);
        QCOMPARE(t.aFaire[0].elements[1].texte, u"null"_s);
        // Built from the bare 7: the texts become "null", the count 0 and the tone "info".
        const TacheAFaire &nombre = t.aFaire[1];
        QCOMPARE(nombre.cle, u"null"_s);
        QCOMPARE(nombre.titre, u"null"_s);
        QCOMPARE(nombre.nombre, 0);
        QCOMPARE(nombre.ton, u"info"_s);
        QCOMPARE(t.activite->size(), 1);
        QCOMPARE(t.activite->at(0).objet->cible->id, 9);
        QCOMPARE(t.activite->at(0).par, std::nullopt);
    }

    void cible_data()
    {
        QTest::addColumn<QByteArray>("cible");
        QTest::addColumn<QString>("ecran"); // vide = pas de cible

        QTest::addRow("texte") << QByteArray(R"("registre")") << QString();
        QTest::addRow("sans ecran") << QByteArray(R"({"id": 3})") << QString();
        // A null screen gives no target, exactly like a missing one, whereas the number 5 in the
        // next row is converted to text.
        QTest::addRow("ecran null") << QByteArray(R"({"ecran": null})") << QString();
        QTest::addRow("ecran nombre") << QByteArray(R"({"ecran": 5})") << u"5"_s;
        QTest::addRow("ecran") << QByteArray(R"({"ecran": "lieux"})") << u"lieux"_s;
    }

    void cible()
    {
        QFETCH(QByteArray, cible);
        QFETCH(QString, ecran);
        const auto c = lireCibleNavigationJson(json(cible));
        // The empty text stands for no target in the table, so presence is derived from it before
        // the screen is compared.
        QCOMPARE(c.has_value(), !ecran.isEmpty());
        if (c)
            QCOMPARE(c->ecran, ecran);
    }

    // Each of these faults rejects the whole answer, not just the block that holds it.
    void echecs_data()
    {
        QTest::addColumn<QByteArray>("reponse");
        QTest::addRow("a_faire en objet") << QByteArray(R"({"a_faire": {}})");
        QTest::addRow("postes en texte") << QByteArray(R"({"chiffres": {"postes": "AJ"}})");
        QTest::addRow("elements en nombre") << QByteArray(R"({"a_faire": [{"elements": 3}]})");
        QTest::addRow("inventaire sans id") << QByteArray(R"({"inventaire": {"libelle": "x"}})");
        QTest::addRow("activité sans id") << QByteArray(R"({"activite": [{"libelle": "x"}]})");
        // Entries of activite are stricter than those of a_faire: a bare number fails here because
        // an id is required, while a_faire turns it into a default task.
        QTest::addRow("activité non objet") << QByteArray(R"({"activite": [3]})");
    }

    void echecs()
    {
        QFETCH(QByteArray, reponse);
        const Json j = json(reponse);
        QVERIFY(echoue([&] { return lireTableauDeBordJson(j); }));
    }

    // chiffres and inventaire also have the wrong type here, so the read has to get past all
    // three.
    void toleres()
    {
        // Ni liste ni null : "activite" donne rien, sans échec.
        QVERIFY(!lireTableauDeBordJson(json(R"({"activite": "x", "chiffres": 3, "inventaire": []})")).activite);
    }

    void statistiques()
    {
        // Covers three kinds of input at once: a number, a number given as text and missing
        // fields.
        const StatistiquesBiens s = lireStatistiquesJson(json(R"({"exercice": "2024", "fin_exercice": "2024-12-31",
            "biens": 40, "valeur_nette": "800", "inventaire": {"id": 2}})"));
        QCOMPARE(s.biens, 40);
        // A missing count becomes 0, while the missing amount below stays without a value.
        QCOMPARE(s.sortis, 0);
        QCOMPARE(s.valeurNette, 800);
        QCOMPARE(s.valeurOrigine, std::nullopt);
        // An id is enough for an inventaire; its label and counts then take defaults. Without the
        // id, the last check of this slot expects a failure.
        QCOMPARE(s.inventaire->libelle, QString());
        QCOMPARE(s.inventaire->attendus, 0);
        QCOMPARE(s.inventaire->trouves, 0);
        QVERIFY(!lireStatistiquesJson(json("{}")).inventaire);
        QVERIFY(echoue([] { return lireStatistiquesJson(json(R"({"inventaire": {"libelle": "x"}})")); }));
    }
};

QTEST_GUILESS_MAIN(TestTableauDeBord)
#include "tst_tableau_de_bord.moc"
