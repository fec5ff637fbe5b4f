/*
 * Reads JSON for movements, pages of movements, transfer slips and disposal previews, and checks
 * the resulting structures. Most readers get a table of edge cases plus a fuller object that shows
 * the conversions. The cases separate what is tolerated, such as an unknown movement type or a
 * missing part of a preview, from what makes the whole read fail, such as a movement without an id
 * or an entry without a date. A failure inside a list reaches the caller instead of dropping the
 * element.
 */
#include "model/mouvements.h"
#include "outils.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestMouvements : public QObject {
    Q_OBJECT

private slots:
    void mouvement_data()
    {
        QTest::addColumn<QByteArray>("objet");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("source"); // « type|texte », vide = rien

        QTest::addRow("sans source") << QByteArray(R"({"id": 1, "type": "entree"})") << u"TypeMouvement.entree"_s << "";
        // An absent type gives transfert, and an empty source object counts as no source at all.
        QTest::addRow("source vide") << QByteArray(R"({"id": 1, "source": {}})") << u"TypeMouvement.transfert"_s << "";
        QTest::addRow("source en texte") << QByteArray(R"({"id": 1, "source": "bon"})") << u"TypeMouvement.transfert"_s
                                         << "";
        // One key is enough for the source to exist. Its missing type becomes the text "null" and
        // its missing texte stays empty, hence "null|".
        QTest::addRow("source sans type")
            << QByteArray(R"({"id": 1, "source": {"id": 4}})") << u"TypeMouvement.transfert"_s << u"null|"_s;
        QTest::addRow("source complète") << QByteArray(R"({"id": 1, "source": {"type": "bon", "texte": "BT-4"}})")
                                         << u"TypeMouvement.transfert"_s << u"bon|BT-4"_s;
        // An unknown type is not an error: "pret" falls back to transfert, like an absent one.
        QTest::addRow("genre inconnu") << QByteArray(R"({"id": 1, "type": "pret"})") << u"TypeMouvement.transfert"_s
                                       << "";
    }

    void mouvement()
    {
        QFETCH(QByteArray, objet);
        QFETCH(QString, source);
        const Mouvement m = lireMouvementJson(json(objet));
        QTEST(texteDiagnostic(m.type), "type");
        // An empty expected text stands for no source, so m.source is dereferenced only in the
        // rows that expect one.
        if (source.isEmpty())
            QVERIFY(!m.source);
        else
            QCOMPARE(m.source->type + u'|' + m.source->texte, source);
    }

    void mouvementComplet()
    {
        // Mixes complete and odd values: the text "1500" must give the amount 1500, a null
        // detenteur must stay without a value, and "vers", a text instead of an object, must give
        // a side with its three fields empty.
        const Mouvement m = lireMouvementJson(json(R"({"id": 1, "type": "affectation", "quand": "2024-05-02T08:00:00Z",
            "par": "Kofi", "bien": {"id": 9, "numero": "IMM-9", "designation": "Bureau"},
            "de": {"lieu_id": 2, "lieu": "Siège", "detenteur": null}, "vers": "x", "montant": "1500"})"));
        QCOMPARE(m.bienId, 9);
        QCOMPARE(m.bienDesignation, u"Bureau"_s);
        QCOMPARE(m.de.lieuId, 2);
        QCOMPARE(m.de.lieu, u"Siège"_s);
        QCOMPARE(m.de.detenteur, std::nullopt);
        QVERIFY(!m.vers.lieuId && !m.vers.lieu && !m.vers.detenteur);
        QCOMPARE(m.montant, 1500);
        // The "quand" key is given but does not fill date.
        QVERIFY(!m.date);

        // A movement without "bien" is accepted and leaves the three asset fields empty, while one
        // without an id is refused.
        const Mouvement sansBien = lireMouvementJson(json(R"({"id": 2})"));
        QVERIFY(!sansBien.bienId && !sansBien.bienNumero && !sansBien.bienDesignation);
        QVERIFY(echoue([] { return lireMouvementJson(json(R"({"type": "entree"})")); }));
    }

    void page_data()
    {
        QTest::addColumn<QByteArray>("reponse");
        // The column type must match the streamed values exactly, hence qint64 here and the LL
        // suffix in the rows.
        QTest::addColumn<qint64>("page");
        QTest::addColumn<qint64>("derniere");
        QTest::addColumn<qint64>("total");

        QTest::addRow("numéros en haut") << QByteArray(R"({"data": [{"id": 1}], "current_page": 3, "last_page": 4,
            "total": 31})") << 3LL << 4LL << 31LL;
        // When "meta" is an object it replaces the top level completely: the last_page of 9 beside
        // it is ignored and the default 1 applies. When "meta" is not an object, as in the next
        // row, the numbers are read at the top level.
        QTest::addRow("meta objet") << QByteArray(R"({"data": [], "meta": {"current_page": 2}, "last_page": 9})") << 2LL
                                    << 1LL << 0LL;
        QTest::addRow("meta non objet") << QByteArray(R"({"meta": 5, "current_page": 2})") << 2LL << 1LL << 0LL;
        QTest::addRow("rien") << QByteArray("{}") << 1LL << 1LL << 0LL;
    }

    void page()
    {
        QFETCH(QByteArray, reponse);
        const PageMouvements p = lirePageMouvementsJson(json(reponse));
        QTEST(p.currentPage, "page");
        QTEST(p.lastPage, "derniere");
        QTEST(p.total, "total");
        // One movement without an id makes the whole page fail, even after a valid one. This check
        // does not depend on the current row.
        QVERIFY(echoue([] { return lirePageMouvementsJson(json(R"({"data": [{"id": 1}, {"type": "entree"}]})")); }));
    }

    void bon_data()
    {
        QTest::addColumn<QByteArray>("objet");
        QTest::addColumn<bool>("affectation");
        QTest::addColumn<bool>("approuver");

        QTest::addRow("affectation") << QByteArray(R"({"id": 1, "nature": "affectation"})") << true << false;
        QTest::addRow("nature absente") << QByteArray(R"({"id": 1})") << false << false;
        QTest::addRow("transfert") << QByteArray(R"({"id": 1, "nature": "transfert"})") << false << false;
        // The comparison is case-sensitive: "Affectation" is not recognised, and the slip is
        // handled like one without a nature.
        QTest::addRow("Affectation, majuscule")
            << QByteArray(R"({"id": 1, "nature": "Affectation"})") << false << false;
        // An action is granted by the boolean true, not by the number 1. A list naming the action
        // grants nothing either.
        QTest::addRow("approuver 1") << QByteArray(R"({"id": 1, "actions": {"approuver": 1}})") << false << false;
        QTest::addRow("approuver true") << QByteArray(R"({"id": 1, "actions": {"approuver": true}})") << false << true;
        QTest::addRow("actions en liste") << QByteArray(R"({"id": 1, "actions": ["approuver"]})") << false << false;
    }

    void bon()
    {
        QFETCH(QByteArray, objet);
        const BonTransfert b = lireBonTransfertJson(json(objet));
        QTEST(b.affectation, "affectation");
        QTEST(b.approuver, "approuver");
        // No row mentions these three actions, so they must stay false even when approuver is
        // true.
        QVERIFY(!b.refuser && !b.executer && !b.annuler);
    }

    void bonComplet()
    {
        // The number 3 in "biens" is skipped because it is not an object, which leaves one line
        // out of two elements.
        const BonTransfert b = lireBonTransfertJson(json(R"({"id": 4, "numero": "BT-2024-004", "statut": "approuve",
            "lieu_id": 3, "lieu": "Entrepôt", "date_prevue": "2024-06-01", "decide_le": "2024-05-30T14:00:00+00:00",
            "biens": [{"id": 9, "designation": "Bureau", "lieu": "ignoré", "lieu_origine": "Siège",
            "detenteur_origine": "Awa"}, 3], "actions": {"executer": true, "annuler": true}})"));
        QCOMPARE(b.numero, u"BT-2024-004"_s);
        QCOMPARE(b.statut, StatutBon::approuve);
        QCOMPARE(b.lieu, u"Entrepôt"_s);
        QCOMPARE(b.decideLe, QDateTime(QDate(2024, 5, 30), QTime(14, 0), Qt::UTC));
        QCOMPARE(b.biens.size(), 1);
        const LigneBonTransfert &ligne = b.biens[0];
        // The origin comes from the keys ending in _origine. The plain "lieu" of the asset is
        // ignored, and no place id is given for the origin.
        QCOMPARE(ligne.origine.lieuId, std::nullopt);
        QCOMPARE(ligne.origine.lieu, u"Siège"_s);
        QCOMPARE(ligne.origine.detenteur, u"Awa"_s);
        QVERIFY(b.executer && b.annuler && !b.approuver);
        // A missing numero does not fail: it becomes the four-letter text "null".
        QCOMPARE(lireBonTransfertJson(json(R"({"id": 1})")).numero, u"null"_s);
        // Unlike the number skipped above, a line that is an object but has no id makes the slip
        // fail.
        QVERIFY(echoue([] { return lireBonTransfertJson(json(R"({"id": 1, "biens": [{"numero": "x"}]})")); }));
    }

    void bonData()
    {
        // The slip must be an object under "data". A list there, or a slip without that envelope,
        // is refused.
        QCOMPARE(lireBonTransfertData(json(R"({"data": {"id": 7}})")).id, 7);
        QVERIFY(echoue([] { return lireBonTransfertData(json(R"({"data": [{"id": 7}]})")); }));
        QVERIFY(echoue([] { return lireBonTransfertData(json(R"({"id": 7})")); }));
    }

    void apercu_data()
    {
        QTest::addColumn<QByteArray>("reponse");
        QTest::addColumn<bool>("echec");

        // The outer braces are left out so that each row can append its own keys before closing
        // the object.
        const QByteArray base = R"("comptable": {"valeur_origine": 1000, "cumul": 400, "vnc": 600},
            "produit": {"nature": "cession", "montant": 700}, "tva": {"reversee": 50, "raison": "prorata"})";
        QTest::addRow("sans fiscal") << "{" + base + "}" << false;
        // Null and absent dates are both refused, although most missing values in a preview take a
        // default.
        QTest::addRow("écriture à date null") << "{" + base + R"(, "ecritures": [{"date": null}]})" << true;
        QTest::addRow("écriture sans date") << "{" + base + R"(, "ecritures": [{"libelle": "x"}]})" << true;
        // An empty object is not accepted in place of an empty list.
        QTest::addRow("avertissements en objet") << "{" + base + R"(, "avertissements": {}})" << true;
    }

    void apercu()
    {
        QFETCH(QByteArray, reponse);
        QFETCH(bool, echec);
        const Json j = json(reponse);
        QCOMPARE(echoue([&] { return lireApercuSortieJson(j); }), echec);
        // Leaves the slot for this row: the reader would fail again below, and there are no fields
        // to compare.
        if (echec)
            return;
        const ApercuSortie a = lireApercuSortieJson(j);
        QCOMPARE(a.vncFiscale, std::nullopt);
        QCOMPARE(a.vnc, 600);
        QCOMPARE(a.dotationComplementaire, 0);
        QCOMPARE(a.produitNature, u"cession"_s);
        QCOMPARE(a.produitMontant, 700);
        QCOMPARE(a.tvaReversee, 50);
        QCOMPARE(a.raison, u"prorata"_s);
        QCOMPARE(a.exercice, u"null"_s);
    }

    void apercuSansSesParties_data()
    {
        QTest::addColumn<QByteArray>("reponse");
        QTest::addRow("sans tva") << QByteArray(R"({"comptable": {"vnc": 600}, "produit": {"montant": 700}})");
        QTest::addRow("parties nulles") << QByteArray(
            R"({"comptable": {"vnc": 600}, "produit": {"montant": 700}, "tva": null})");
        // The list is not searched for an object, so the 50 it holds is not read and tvaReversee
        // stays at 0.
        QTest::addRow("tva en liste") << QByteArray(
            R"({"comptable": {"vnc": 600}, "produit": {"montant": 700}, "tva": [{"reversee": 50}]})");
        QTest::addRow("tva en texte") << QByteArray(
            R"({"comptable": {"vnc": 600}, "produit": {"montant": 700}, "tva": "prorata"})");
    }

    // Comme le reste de l'aperçu, une partie absente, ou qui n'est pas un objet, prend ses valeurs
    // par défaut.
    void apercuSansSesParties()
    {
        QFETCH(QByteArray, reponse);
        const ApercuSortie a = lireApercuSortieJson(json(reponse));
        QCOMPARE(a.vnc, 600);
        QCOMPARE(a.produitMontant, 700);
        QCOMPARE(a.tvaReversee, 0);
        QCOMPARE(a.raison, u"null"_s);
        const ApercuSortie vide = lireApercuSortieJson(json("{}"));
        QCOMPARE(vide.valeurOrigine, 0);
        QCOMPARE(vide.produitNature, std::nullopt);
        // The "vnc" of 1 at the top level must not stand in for the one missing from "comptable",
        // so vnc is 0.
        const ApercuSortie autresTypes =
            lireApercuSortieJson(json(R"({"comptable": [600], "produit": "prix", "tva": 50, "vnc": 1})"));
        QCOMPARE(autresTypes.vnc, 0);
        QCOMPARE(autresTypes.valeurOrigine, 0);
        QCOMPARE(autresTypes.produitNature, std::nullopt);
        QCOMPARE(autresTypes.produitMontant, 0);
        QCOMPARE(autresTypes.tvaReversee, 0);
    }

    void apercuComplet()
    {
        const ApercuSortie a = lireApercuSortieJson(json(R"({"exercice": "2024", "comptable": {}, "produit": {},
            "tva": {}, "fiscal": {"vnc": 550}, "plus_value_comptable": -120,
            "ecritures": [{"date": "2024-06-30", "libelle": "Cession", "lignes": [{"compte": 2441, "debit": 600},
            {"compte": "812", "credit": "600"}]}], "avertissements": ["Vérifiez la TVA."]})"));
        QCOMPARE(a.vncFiscale, 550);
        QCOMPARE(a.plusValueComptable, -120);
        QCOMPARE(a.raison, u"null"_s);
        QCOMPARE(a.ecritures.size(), 1);
        // A date without a time is read as midnight in local time, whereas decide_le above carries
        // an offset and is compared in UTC.
        QCOMPARE(a.ecritures[0].date, QDateTime(QDate(2024, 6, 30), QTime(0, 0), Qt::LocalTime));
        // The account is kept as text even when sent as a number: 2441 gives "2441". The credit
        // goes the other way, from "600" to 600.
        QCOMPARE(a.ecritures[0].lignes[0].compte, u"2441"_s);
        QCOMPARE(a.ecritures[0].lignes[1].credit, 600);
        QCOMPARE(a.avertissements, QStringList{u"Vérifiez la TVA."_s});
        // An empty "fiscal" gives no tax value at all rather than 0, just as when the key is
        // absent.
        const ApercuSortie sansVnc = lireApercuSortieJson(json(R"({"comptable": {}, "produit": {}, "tva": {},
            "fiscal": {}})"));
        QCOMPARE(sansVnc.vncFiscale, std::nullopt);
    }
};

QTEST_GUILESS_MAIN(TestMouvements)
#include "tst_mouvements.moc"
