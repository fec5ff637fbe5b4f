/*
 * Reads the answer holding notes 3A, 3C and 3D, with their anomalies and controls, and checks both
 * its refusals and its values. The readers are strict about structure, since a list, object or
 * text in the wrong place makes the whole read fail, but missing parts give empty notes. Total
 * labels are set by the reader and not taken from the JSON. Amounts on note lines are kept as an
 * ordered list of key and value pairs, while disposal lines have named fields.
 */
#include "model/notes_annexes.h"
#include "outils.h"

#include <QTest>

using namespace Qt::StringLiterals;

using Montants = QList<std::pair<QString, qint64>>;

class TestNotesAnnexes : public QObject {
    Q_OBJECT

private slots:
    void reponse_data()
    {
        QTest::addColumn<QByteArray>("reponse");
        QTest::addColumn<bool>("echec");

        QTest::addRow("vide") << QByteArray("{}") << false;
        QTest::addRow("note 3A en liste") << QByteArray(R"({"note_3a": [{"lignes": []}]})") << true;
        QTest::addRow("note 3C en texte") << QByteArray(R"({"note_3c": "aucune"})") << true;
        // Null counts as absent and gives an empty note, unlike a value of another type.
        QTest::addRow("note 3D null") << QByteArray(R"({"note_3d": null})") << false;
        QTest::addRow("contrôles en texte") << QByteArray(R"({"controles": "ok"})") << true;
        QTest::addRow("anomalies avec un nombre") << QByteArray(R"({"anomalies": [1]})") << true;
        QTest::addRow("lignes en objet") << QByteArray(R"({"note_3a": {"lignes": {"poste": "AJ"}}})") << true;
        QTest::addRow("total en liste") << QByteArray(R"({"note_3c": {"total": []}})") << true;
        QTest::addRow("sous-total incorporel en nombre")
            << QByteArray(R"({"note_3a": {"total_incorporelles": 0}})") << true;
        QTest::addRow("cessions avec un texte") << QByteArray(R"({"note_3d": {"biens": ["IMM-4"]}})") << true;
        // The number of a disposal must be text: 4 is refused here, not converted as the libelle
        // of a note line would be.
        QTest::addRow("cession, numéro en nombre") << QByteArray(R"({"note_3d": {"biens": [{"numero": 4}]}})") << true;
        QTest::addRow("cession, motif en vrai") << QByteArray(R"({"note_3d": {"biens": [{"motif": true}]}})") << true;
        QTest::addRow("sous-totaux en objet") << QByteArray(R"({"note_3d": {"sous_totaux": {}}})") << true;
    }

    void reponse()
    {
        QFETCH(QByteArray, reponse);
        QFETCH(bool, echec);
        const Json j = json(reponse);
        QCOMPARE(echoue([&] { return lireNotesAnnexesJson(j); }), echec);
    }

    void notesVides()
    {
        const NotesAnnexes n = lireNotesAnnexesJson(json("{}"));
        QVERIFY(n.anomalies.isEmpty());
        QCOMPARE(n.controleValeurNette, 0);
        // Sans "note_3d" : une note vide dont le total s'appelle « Total », sans montant.
        QVERIFY(n.note3d.biens.isEmpty() && n.note3d.sousTotaux.isEmpty());
        QCOMPARE(n.note3d.total.libelle, u"Total"_s);
        QVERIFY(n.note3d.total.montants.estVide());
        QCOMPARE(n.note3a.totalIncorporelles.libelle, u"Immobilisations incorporelles"_s);
        QCOMPARE(n.note3c.totalCorporelles.libelle, u"Immobilisations corporelles"_s);
        QCOMPARE(n.note3c.total.libelle, u"Total"_s);
    }

    void ligneNote()
    {
        // Only numeric values become amounts: 250.6 is cut to 250, not rounded, while the text
        // "1250" and the null are dropped.
        const LigneNote l = lireLigneNoteJson(json(R"({"poste": "AJ", "libelle": "Matériel", "ouverture": 1000,
            "acquisitions": 250.6, "cloture": "1250", "cessions_hors_service": -40, "note": null})"));
        QCOMPARE(l.poste, u"AJ"_s);
        QCOMPARE(l.libelle, u"Matériel"_s);
        // Amounts keep the order of the JSON keys. The outer parentheses stop the macro from
        // splitting the list at its commas.
        QCOMPARE(l.montants.entrees,
                 (Montants{{u"ouverture"_s, 1000}, {u"acquisitions"_s, 250}, {u"cessions_hors_service"_s, -40}}));
        // A label passed as second argument wins over the one in the JSON.
        QCOMPARE(lireLigneNoteJson(json(R"({"libelle": "Matériel"})"), u"Total"_s).libelle, u"Total"_s);
        // A null poste gives an empty string, while the number 7 is accepted as the label "7".
        const LigneNote vide = lireLigneNoteJson(json(R"({"poste": null, "libelle": 7})"));
        QCOMPARE(vide.poste, QString());
        QCOMPARE(vide.libelle, u"7"_s);
    }

    void notes()
    {
        const NotesAnnexes n = lireNotesAnnexesJson(json(R"({"exercice": "2026",
            "anomalies": [{"bien": 9, "numero": "IMM-9", "message": "Sans date"}],
            "note_3a": {"lignes": [{"poste": "AE", "libelle": "Frais", "ouverture": 10}, {"poste": "AJ"}],
              "total_incorporelles": {"libelle": "ignoré", "cloture": 10}, "total": {"cloture": 510}},
            "note_3d": {"biens": [{"poste": "AJ", "numero": "IMM-4", "designation": "Camion",
              "date_sortie": "2026-05-02", "motif": "Cession", "brut": 9000, "amortissements": "6000", "vnc": 3000,
              "prix_cession": 3500, "plus_ou_moins_value": 500}],
              "sous_totaux": [{"poste": "AJ", "brut": 9000, "plus_ou_moins_value": 500}], "total": {"brut": 9000}},
            "controles": {"valeur_nette": "4200"}})"));
        QCOMPARE(n.anomalies.size(), 1);
        QCOMPARE(n.note3a.lignes.size(), 2);
        QCOMPARE(n.note3a.lignes[0].montants.valeur(u"ouverture"_s), 10);
        // The "ignoré" sent in the JSON is replaced by the fixed label, but the closing amount
        // beside it is kept.
        QCOMPARE(n.note3a.totalIncorporelles.libelle, u"Immobilisations incorporelles"_s);
        QCOMPARE(n.note3a.totalIncorporelles.montants.valeur(u"cloture"_s), 10);
        QCOMPARE(n.note3a.total.montants.valeur(u"cloture"_s), 510);
        QVERIFY(n.note3c.lignes.isEmpty());
        const LigneCession &c = n.note3d.biens[0];
        QCOMPARE(c.numero, u"IMM-4"_s);
        QCOMPARE(c.designation, u"Camion"_s);
        QCOMPARE(c.dateSortie, QDateTime(QDate(2026, 5, 2), QTime(0, 0), Qt::LocalTime));
        QCOMPARE(c.motif, u"Cession"_s);
        // Here the text "6000" is converted, whereas a text amount on a note line is left out.
        QCOMPARE(c.amortissements, 6000);
        QCOMPARE(c.plusOuMoinsValue, 500);
        // A subtotal goes through the amount list, so plus_ou_moins_value appears under its JSON
        // key and not as a named field.
        QCOMPARE(n.note3d.sousTotaux[0].montants.entrees,
                 (Montants{{u"brut"_s, 9000}, {u"plus_ou_moins_value"_s, 500}}));
        QCOMPARE(n.controleValeurNette, 4200);

        // A disposal line has no required key. Its numero, motif and date stay without a value,
        // while poste is an empty string and brut is 0.
        const LigneCession vide = lireLigneCessionJson(json("{}"));
        QVERIFY(!vide.numero && !vide.motif && !vide.dateSortie);
        QCOMPARE(vide.poste, QString());
        QCOMPARE(vide.brut, 0);
    }
};

QTEST_GUILESS_MAIN(TestNotesAnnexes)
#include "tst_notes_annexes.moc"
