/*
 * Fixes the contract of the asset readers: defaults for an almost empty asset, a full asset with
 * its nested records, the registry page, attachments, save results and the depreciation schedule.
 * Two rules recur in reading an asset: a nested value of the wrong kind is treated as absent,
 * while a nested object that lacks a required field makes the whole read fail. Text missing from a
 * nested record often comes back as the word "null" rather than empty, and the checks record
 * where. Table-driven slots take their rows from the _data function of the same name, and json()
 * parses each text before the reader sees it.
 */
#include "model/biens.h"
#include "outils.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestBiens : public QObject {
    Q_OBJECT

private slots:
    // Only the id is given, so the rest shows the defaults. Quantity starts at 1, not 0, and the
    // asset counts as active and in good condition, so a sparse answer still gives a usable
    // record.
    void bienMinimal()
    {
        const Bien b = lireBienJson(json(R"({"id": 7})"));
        QCOMPARE(b.id, 7);
        QCOMPARE(b.designation, QString());
        QCOMPARE(b.quantite, 1);
        QCOMPARE(b.etat, EtatBien::bon);
        QCOMPARE(b.statut, StatutBien::actif);
        QCOMPARE(b.elements, 0);
        QCOMPARE(b.composants, 0);
        QVERIFY(b.plans.isEmpty() && b.depenses.isEmpty() && b.acomptes.isEmpty());
        QVERIFY(!b.dateEstimee && !b.enCours);
        QVERIFY(!b.etiquette.aRefaire && !b.etiquette.imprimeeLe && !b.etiquette.lueLe && !b.etiquette.posee);
        // For an optional such as tvaDeductible, the negation tests that no value is present, not
        // that the value is false. The distinction matters because bienComplet() reads an explicit
        // false and expects it to be kept.
        QVERIFY(!b.numero && !b.parentId && !b.familleId && !b.compte && !b.lieuId && !b.marque && !b.modele &&
                !b.numeroSerie && !b.dateMiseEnService && !b.dateAcquisition && !b.dateSortie && !b.motifSortie &&
                !b.detenteur && !b.note && !b.referenceTerrain && !b.ancienNumero && !b.valeurOrigine &&
                !b.valeurResiduelle && !b.prixCession && !b.fournisseur && !b.piece && !b.montantHt && !b.tva &&
                !b.tvaDeductible && !b.ensembleId && !b.ensemble && !b.methodeValorisation && !b.valeurANeuf &&
                !b.tauxVetuste && !b.vnc && !b.sortieEnAttente && !b.compteEnCours && !b.achatGroupe);
    }

    // One answer mixes numbers written as text, nulls, a stray list element and missing nested
    // fields, to show that they can occur together without failing the read.
    void bienComplet()
    {
        const Bien b = lireBienJson(json(R"({
            "id": 41, "numero": "IMM-0041", "designation": "Groupe électrogène", "parent_id": 3, "famille_id": 2,
            "compte": "2441", "lieu_id": 8, "quantite": 2, "marque": "SDMO", "modele": "J88", "numero_serie": "S1",
            "etat": "moyen", "statut": "brouillon", "date_mise_en_service": "2023-01-15",
            "date_acquisition": "2022-12-20T09:30:00Z", "valeur_origine": 12500000, "tva": "2250000",
            "tva_deductible": false, "ensemble_id": 40, "ensemble": {"id": 40, "numero": null},
            "date_estimee": true, "plans": [{"nature": "comptable", "methode": "degressif", "duree_mois": 60,
            "coefficient": 2.25}, 7], "sortie_en_attente": {"id": 5, "motif": "cession", "statut": "demandee",
            "prix_cession": 800000, "pieces": [{"id": 9}], "a_une_piece": true},
            "etiquette": {"imprimee_le": "2024-01-02T10:00:00Z", "a_refaire": true, "posee": "V-000123"},
            "en_cours": true, "depenses": [{"id": 1, "date": "2023-01-02", "montant_ht": 100}],
            "acomptes": [{"id": 2, "date": "2023-01-03", "montant": 50, "bien": {"id": 41, "numero": "IMM-0041"}}],
            "achat_groupe": {"id": 3, "methode": "au prorata", "biens": [{"id": 41}, {"id": 42, "numero": "IMM-42"}]}
        })"));
        QCOMPARE(b.numero, u"IMM-0041"_s);
        QCOMPARE(b.quantite, 2);
        QCOMPARE(b.etat, EtatBien::moyen);
        QCOMPARE(b.statut, StatutBien::brouillon);
        // The two dates follow different rules: a date alone becomes local midnight, while the Z
        // suffix makes the next one UTC. Comparing them without minding the zone can shift a day.
        QCOMPARE(b.dateMiseEnService, QDateTime(QDate(2023, 1, 15), QTime(0, 0), Qt::LocalTime));
        QCOMPARE(b.dateAcquisition->timeSpec(), Qt::UTC);
        QCOMPARE(b.valeurOrigine, 12500000);
        QCOMPARE(b.tva, 2250000);
        QCOMPARE(b.tvaDeductible, false);
        QCOMPARE(b.ensemble->id, 40);
        // Inside the set, a null number is an empty optional, whereas a missing designation is an
        // empty string.
        QCOMPARE(b.ensemble->numero, std::nullopt);
        QCOMPARE(b.ensemble->designation, QString());
        QVERIFY(b.dateEstimee);
        // The 7 in the list is not an object and is dropped, leaving one plan.
        QCOMPARE(b.plans.size(), 1);
        // The coefficient keeps its fraction, unlike amounts, which are whole numbers; cutting
        // 2.25 to 2 would change a declining-balance plan.
        QCOMPARE(b.plans[0].coefficient, Nombre::decimal(2.25));
        QCOMPARE(b.plans[0].dureeMois, 60);
        QCOMPARE(b.sortieEnAttente->prixCession, 800000);
        QVERIFY(b.sortieEnAttente->aUnePiece);
        QVERIFY(b.etiquette.aRefaire);
        QCOMPARE(b.etiquette.posee, u"V-000123"_s);
        // A missing expense label is the four-letter text "null", not an empty string, so
        // isEmpty() does not detect it.
        QCOMPARE(b.depenses[0].libelle, u"null"_s);
        // An expense that says nothing about VAT counts as deductible, while the asset's own flag
        // stays unset in the same situation.
        QVERIFY(b.depenses[0].tvaDeductible);
        // The asset nested in a deposit is flattened into fields of the deposit itself.
        QCOMPARE(b.acomptes[0].bienNumero, u"IMM-0041"_s);
        QCOMPARE(b.acomptes[0].fournisseur, u"null"_s);
        QCOMPARE(b.achatGroupe->biens.size(), 2);
        // The same missing field reads differently by parent: "null" for an asset of a grouped
        // purchase, empty for the set checked above.
        QCOMPARE(b.achatGroupe->biens[0].designation, u"null"_s);
    }

    // Valeurs isolées d'un bien : chaque ligne donne l'objet et ce qu'on en attend.
    void bienCas_data()
    {
        QTest::addColumn<QByteArray>("objet");
        QTest::addColumn<bool>("echec");

        // An id may come as text if it holds a whole number: "42" passes, but "4.5" is refused
        // rather than cut to 4.
        QTest::addRow("id en texte") << QByteArray(R"({"id": "42"})") << false;
        QTest::addRow("id null") << QByteArray(R"({"id": null})") << true;
        QTest::addRow("id décimal en texte") << QByteArray(R"({"id": "4.5"})") << true;
        // Once the nested value is an object, its id is required, and its absence fails the whole
        // asset instead of dropping the nested part. The same holds one level deeper, for the
        // documents of a disposal and the assets of a grouped purchase.
        QTest::addRow("ensemble sans id") << QByteArray(R"({"id": 1, "ensemble": {"numero": "A"}})") << true;
        QTest::addRow("sortie sans id") << QByteArray(R"({"id": 1, "sortie_en_attente": {"motif": "vol"}})") << true;
        QTest::addRow("pièce de sortie sans id")
            << QByteArray(R"({"id": 1, "sortie_en_attente": {"id": 2, "pieces": [{"nom": "a.pdf"}]}})") << true;
        QTest::addRow("achat groupé sans id") << QByteArray(R"({"id": 1, "achat_groupe": {"methode": "m"}})") << true;
        QTest::addRow("bien d’achat groupé sans id")
            << QByteArray(R"({"id": 1, "achat_groupe": {"id": 2, "biens": [{"numero": "x"}]}})") << true;
        // An expense needs a readable date: missing and malformed both fail. Compare "impute_le"
        // in acompteSansBienObjet(), where a malformed date only leaves the field unset.
        QTest::addRow("dépense sans date") << QByteArray(R"({"id": 1, "depenses": [{"id": 2}]})") << true;
        QTest::addRow("dépense à date illisible")
            << QByteArray(R"({"id": 1, "depenses": [{"id": 2, "date": "x"}]})") << true;
        QTest::addRow("acompte sans id") << QByteArray(R"({"id": 1, "acomptes": [{"date": "2024-01-01"}]})") << true;
        // A plan has no required field, so an empty object is a valid plan.
        QTest::addRow("plan sans rien") << QByteArray(R"({"id": 1, "plans": [{}]})") << false;
        // A wrong container is treated as absent and does not fail, unlike a proper list holding
        // an incomplete object.
        QTest::addRow("listes qui n’en sont pas")
            << QByteArray(R"({"id": 1, "plans": {}, "depenses": "x", "acomptes": 3})") << false;
        QTest::addRow("objets qui n’en sont pas")
            << QByteArray(R"({"id": 1, "ensemble": 40, "sortie_en_attente": [], "achat_groupe": "x", "etiquette": 1})")
            << false;
    }

    void bienCas()
    {
        QFETCH(QByteArray, objet);
        QFETCH(bool, echec);
        const Json j = json(objet);
        QCOMPARE(echoue([&] { return lireBienJson(j); }), echec);
    }

    // The same input, "tva_deductible": 1, has two outcomes. On the asset it is not a boolean and
    // leaves the value unset; on an expense it leaves the default true, since only a JSON false
    // clears it.
    void valeursLenientes()
    {
        const Bien b = lireBienJson(json(R"({"id": 1, "tva_deductible": 1, "ensemble": 40, "ensemble_id": 40,
            "depenses": [{"id": 1, "date": "2024-01-01", "tva_deductible": 1}, {"id": 2, "date": "2024-01-01",
            "tva_deductible": false}], "plans": [{}], "quantite": "3", "designation": 12})"));
        QCOMPARE(b.tvaDeductible, std::nullopt);
        // The set given as the bare number 40 is ignored, yet "ensemble_id" is read on its own, so
        // an id can be present without the object. Code must not infer one from the other.
        QCOMPARE(b.ensemble.has_value(), false);
        QCOMPARE(b.ensembleId, 40);
        QVERIFY(b.depenses[0].tvaDeductible);
        QVERIFY(!b.depenses[1].tvaDeductible);
        QCOMPARE(b.plans[0].methode, u"null"_s);
        QCOMPARE(b.plans[0].nature, u"null"_s);
        QCOMPARE(b.quantite, 3);
        QCOMPARE(b.designation, u"12"_s);

        const SortieBien s = lireSortieBienJson(json(R"({"id": 3})"));
        QCOMPARE(s.motif, u"null"_s);
        QCOMPARE(s.statut, u"null"_s);
        QVERIFY(!s.aUnePiece);
    }

    // Numbers are written with LL because Qt Test checks the type of each streamed value against
    // its column, here qint64; a plain int would be rejected.
    void page_data()
    {
        QTest::addColumn<QByteArray>("reponse");
        QTest::addColumn<bool>("echec");
        QTest::addColumn<int>("biens");
        QTest::addColumn<qint64>("page");
        QTest::addColumn<qint64>("derniere");
        QTest::addColumn<qint64>("total");

        QTest::addRow("avec meta") << QByteArray(R"({"data": [{"id": 1}, {"id": 2}],
            "meta": {"current_page": 2, "last_page": 5, "total": "83"}})")
                                   << false << 2 << 2LL << 5LL << 83LL;
        // Without "meta" the page is 1 of 1, but the total is 0 even though one asset was read:
        // the total is not computed from the list.
        QTest::addRow("sans meta") << QByteArray(R"({"data": [{"id": 1}]})") << false << 1 << 1LL << 1LL << 0LL;
        // Contrairement à l'historique des mouvements, la page du registre ne lit que "meta".
        QTest::addRow("numéros en haut") << QByteArray(R"({"data": [], "current_page": 3, "last_page": 4,
            "total": 9})") << false << 0 << 1LL
                                         << 1LL << 0LL;
        // Stray values are dropped, so one asset remains of three elements. The next row shows the
        // limit: an object with a null id is not skipped but fails the page, including its valid
        // neighbour.
        QTest::addRow("élément non objet écarté")
            << QByteArray(R"({"data": [{"id": 1}, 5, "x"]})") << false << 1 << 1LL << 1LL << 0LL;
        // The zeros only fill the columns; the slot returns before reading them.
        QTest::addRow("un bien sans id fait tout échouer")
            << QByteArray(R"({"data": [{"id": 1}, {"id": null}]})") << true << 0 << 0LL << 0LL << 0LL;
    }

    void page()
    {
        QFETCH(QByteArray, reponse);
        QFETCH(bool, echec);
        const Json j = json(reponse);
        if (echec) {
            QVERIFY(echoue([&] { return lirePageBiensJson(j); }));
            return;
        }
        const PageBiens p = lirePageBiensJson(j);
        // The cast is required: size() returns qsizetype, and QTEST looks up the column with the
        // exact type of the value it is given.
        QTEST(int(p.data.size()), "biens");
        QTEST(p.currentPage, "page");
        QTEST(p.lastPage, "derniere");
        QTEST(p.total, "total");
    }

    // The label falls back to the nature sent by the server, not to its default. With neither
    // field, the nature becomes "autre" while the label stays empty; with the number 4 and a null
    // label, both become "4".
    void pieceJointe_data()
    {
        QTest::addColumn<QByteArray>("objet");
        QTest::addColumn<QString>("nature");
        QTest::addColumn<QString>("natureLibelle");
        QTest::addColumn<QString>("origine");

        QTest::addRow("nature seule") << QByteArray(R"({"id": 1, "nature": "facture"})") << u"facture"_s << u"facture"_s
                                      << u"bien"_s;
        QTest::addRow("ni l’une ni l’autre") << QByteArray(R"({"id": 1})") << u"autre"_s << QString() << u"bien"_s;
        QTest::addRow("libellé donné") << QByteArray(R"({"id": 1, "nature": "pv", "nature_libelle": "Procès-verbal",
            "origine": "sortie"})") << u"pv"_s
                                       << u"Procès-verbal"_s << u"sortie"_s;
        QTest::addRow("libellé null") << QByteArray(R"({"id": 1, "nature": 4, "nature_libelle": null})") << u"4"_s
                                      << u"4"_s << u"bien"_s;
    }

    void pieceJointe()
    {
        QFETCH(QByteArray, objet);
        const PieceJointe p = lirePieceJointeJson(json(objet));
        QTEST(p.nature, "nature");
        QTEST(p.natureLibelle, "natureLibelle");
        QTEST(p.origine, "origine");
        // An attachment without an id is refused. This check does not depend on the row and simply
        // runs again with each one.
        QVERIFY(echoue([] { return lirePieceJointeJson(json(R"({"nom": "a.pdf"})")); }));
    }

    void resultatEnregistrement_data()
    {
        QTest::addColumn<QByteArray>("reponse");
        QTest::addColumn<bool>("echec");
        QTest::addColumn<QStringList>("avertissements");

        // Warnings are converted one by one to text and none is skipped, so [“a”, 2, null] gives
        // three entries, the last being the word "null".
        QTest::addRow("complet") << QByteArray(R"({"data": {"id": 4}, "ecarts_exercices_clotures": [{"exercice": "2023",
            "calcule": 12}], "avertissements": ["a", 2, null]})")
                                 << false << QStringList{u"a"_s, u"2"_s, u"null"_s};
        QTest::addRow("sans avertissements") << QByteArray(R"({"data": {"id": 4}})") << false << QStringList();
        // The saved asset is required: an answer with warnings alone is refused.
        QTest::addRow("data absent") << QByteArray(R"({"avertissements": []})") << true << QStringList();
        // A single text is not wrapped into a list but refused, unlike the lists inside an asset,
        // which are ignored when they have the wrong type.
        QTest::addRow("avertissement seul en texte")
            << QByteArray(R"({"data": {"id": 4}, "avertissements": "a"})") << true << QStringList();
    }

    void resultatEnregistrement()
    {
        QFETCH(QByteArray, reponse);
        QFETCH(bool, echec);
        const Json j = json(reponse);
        if (echec) {
            QVERIFY(echoue([&] { return lireResultatEnregistrementBienJson(j); }));
            return;
        }
        const ResultatEnregistrementBien r = lireResultatEnregistrementBienJson(j);
        // The rows that succeed must keep id 4 in "data", because the expected value is fixed here
        // and not in a column.
        QCOMPARE(r.data.id, 4);
        QTEST(r.avertissements, "avertissements");
    }

    void ecartsEtEcheancier()
    {
        const ResultatEnregistrementBien r = lireResultatEnregistrementBienJson(
            json(R"({"data": {"id": 4}, "ecarts_exercices_clotures": [{"exercice": "2023", "calcule": 12}]})"));
        // In a partial gap, missing text becomes "null" and missing amounts become 0, so an
        // unrecorded amount cannot be told apart from a recorded zero.
        QCOMPARE(r.ecartsExercicesClotures[0].exercice, u"2023"_s);
        QCOMPARE(r.ecartsExercicesClotures[0].nature, u"null"_s);
        QCOMPARE(r.ecartsExercicesClotures[0].enregistre, 0);
        QCOMPARE(r.ecartsExercicesClotures[0].calcule, 12);

        // Each schedule line stands alone: the year may be text or a number, and amounts not given
        // are 0, not carried over from the previous line.
        const EcheancierAmortissement e = lireEcheancierAmortissementJson(json(R"({"valeur_origine": 1000,
            "lignes": [{"exercice": "2023", "comptable": 200, "vnc": 800}, {"exercice": 2024, "fiscal": "150"}]})"));
        QCOMPARE(e.lignes.size(), 2);
        QCOMPARE(e.lignes[0].vnc, 800);
        QCOMPARE(e.lignes[0].derogatoire, 0);
        QCOMPARE(e.lignes[1].exercice, u"2024"_s);
        QCOMPARE(e.lignes[1].fiscal, 150);
        QVERIFY(e.avertissements.isEmpty());
        // Missing warnings give an empty list, but an object in their place is refused, even an
        // empty one.
        QVERIFY(echoue([] { return lireEcheancierAmortissementJson(json(R"({"avertissements": {}})")); }));
    }

    // The bare number 41 is not used as the asset id: only an object fills the three asset fields.
    // The unreadable allocation date is left unset without failing, a missing amount is 0 and a
    // missing account is the text "null".
    void acompteSansBienObjet()
    {
        const Acompte a = lireAcompteJson(json(R"({"id": 1, "date": "2024-02-01", "bien": 41, "impute_le": "x"})"));
        QVERIFY(!a.bienId && !a.bienNumero && !a.bienDesignation);
        QVERIFY(!a.imputeLe);
        QCOMPARE(a.montant, 0);
        QCOMPARE(a.compte, u"null"_s);
    }
};

// The generated moc code must be included after the class, because the Q_OBJECT class is defined
// in this .cpp and not in a header.
QTEST_GUILESS_MAIN(TestBiens)
#include "tst_biens.moc"
