/*
 * Checks how an inventory campaign and its nested records are built from JSON, above all which odd
 * values fall back to a default and which make the whole reading fail. Many tests are tables: Qt
 * Test runs a slot once for each row that its namesake ending in _data added, and QFETCH or QTEST
 * picks the row's columns by name. The tests parse their own text and hand it straight to a
 * reader, so no state passes from one to the next. The tolerant cases and the refusals belong
 * together: a change that relaxes or tightens a reader should show up in one group or the other.
 */
#include "model/inventaire.h"
#include "outils.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Closing date expected when the JSON gives none that can be read. It is midnight in local time,
// not UTC, because campagneMinimale also checks the time spec of the date it gets.
const QDateTime an2000(QDate(2000, 1, 1), QTime(0, 0), Qt::LocalTime);

} // namespace

class TestInventaire : public QObject {
    Q_OBJECT

private slots:
    // An id alone is enough to build a campaign. Plain fields take defaults, while the optional
    // ones stay empty, so a caller can tell "not sent" from a real value.
    void campagneMinimale()
    {
        const Campagne c = lireCampagneJson(json(R"({"id": 4})"));
        QCOMPARE(c.id, 4);
        QCOMPARE(c.libelle, QString());
        QCOMPARE(c.type, u"annuelle"_s);
        QCOMPARE(c.dateArrete, an2000);
        // QDateTime equality compares instants, so a UTC date for the same moment would pass the
        // line above. The spec therefore needs its own check.
        QCOMPARE(c.dateArrete.timeSpec(), Qt::LocalTime);
        QCOMPARE(c.statut, StatutCampagne::brouillon);
        QVERIFY(!c.nbZones && !c.resume && !c.pv && c.zones.isEmpty());
        QVERIFY(!c.creePar && !c.ouverteLe && !c.terrainClosLe && !c.valideeLe && !c.valideePar);
    }

    void dateArrete_data()
    {
        QTest::addColumn<QByteArray>("objet");
        QTest::addColumn<QDateTime>("date");

        QTest::addRow("absente") << QByteArray(R"({"id": 1})") << an2000;
        QTest::addRow("null") << QByteArray(R"({"id": 1, "date_arrete": null})") << an2000;
        // Unreadable dates are replaced, not refused: day-first text gives the same 1 January 2000
        // as a missing key. The next row shows that a JSON number is not taken as a date either,
        // even though its digits would form one if they were sent as text.
        QTest::addRow("jour d'abord") << QByteArray(R"({"id": 1, "date_arrete": "31/12/2025"})") << an2000;
        QTest::addRow("nombre") << QByteArray(R"({"id": 1, "date_arrete": 20251231})") << an2000;
        QTest::addRow("ISO") << QByteArray(R"({"id": 1, "date_arrete": "2025-12-31"})")
                             << QDateTime(QDate(2025, 12, 31), QTime(0, 0), Qt::LocalTime);
    }

    void dateArrete()
    {
        QFETCH(QByteArray, objet);
        // QTEST compares with the column named "date" in the current row, so that string must
        // match the one given to addColumn.
        QTEST(lireCampagneJson(json(objet)).dateArrete, "date");
    }

    void statut_data()
    {
        QTest::addColumn<QByteArray>("statut");
        QTest::addColumn<StatutCampagne>("attendu");

        // The cell holds JSON text, so this row sends an explicit null for the key and does not
        // leave the key out.
        QTest::addRow("absent") << QByteArray("null") << StatutCampagne::brouillon;
        QTest::addRow("brouillon") << QByteArray(R"("brouillon")") << StatutCampagne::brouillon;
        QTest::addRow("vide") << QByteArray(R"("")") << StatutCampagne::brouillon;
        QTest::addRow("ouverte") << QByteArray(R"("ouverte")") << StatutCampagne::ouverte;
        QTest::addRow("terrain_clos") << QByteArray(R"("terrain_clos")") << StatutCampagne::terrainClos;
        // The match is on the exact server spelling. The C++ enumerator name terrainClos and the
        // accented, capitalised "Validée" below are unknown words, and unknown words give
        // brouillon without an error.
        QTest::addRow("terrainClos") << QByteArray(R"("terrainClos")") << StatutCampagne::brouillon;
        QTest::addRow("validee") << QByteArray(R"("validee")") << StatutCampagne::validee;
        QTest::addRow("Validée") << QByteArray(R"("Validée")") << StatutCampagne::brouillon;
    }

    void statut()
    {
        QFETCH(QByteArray, statut);
        // The cell is parsed first and then placed in the object, which lets a row supply null or
        // a quoted text with the same code.
        const Json objet{{"id", 1}, {"statut", json(statut)}};
        QTEST(lireCampagneJson(objet).statut, "attendu");
    }

    void nbZones_data()
    {
        QTest::addColumn<QByteArray>("objet");
        QTest::addColumn<QVariant>("nbZones"); // invalide = rien
        QTest::addColumn<int>("zonesLues");

        // Without nb_zones the count is the raw length of the list, junk included: three elements
        // give 3, although just the one object among them becomes a zone. The count and the size
        // of zones can therefore differ.
        QTest::addRow("compté sur la liste")
            << QByteArray(R"({"id": 1, "zones": [{"id": 1, "lieu_id": 2}, 5, "x"]})") << QVariant(3LL) << 1;
        // A count that is sent wins over the list: 5 is kept even though two zones were read.
        QTest::addRow("donné") << QByteArray(R"({"id": 1, "nb_zones": 5, "zones": [{"id": 1, "lieu_id": 2},
            {"id": 2, "lieu_id": 3}]})")
                               << QVariant(5LL) << 2;
        QTest::addRow("donné en texte") << QByteArray(R"({"id": 1, "nb_zones": "4"})") << QVariant(4LL) << 0;
        // An unreadable count is treated like a missing one and falls back to the list, here
        // empty, so the result is 0 and not "nothing".
        QTest::addRow("illisible, liste vide")
            << QByteArray(R"({"id": 1, "nb_zones": "x", "zones": []})") << QVariant(0LL) << 0;
        QTest::addRow("ni l'un ni l'autre") << QByteArray(R"({"id": 1})") << QVariant() << 0;
        // An object is not a list, so it provides neither zones nor a count, even though its
        // content looks like a zone.
        QTest::addRow("zones en objet") << QByteArray(R"({"id": 1, "zones": {"id": 1, "lieu_id": 2}})") << QVariant()
                                        << 0;
    }

    void nbZones()
    {
        QFETCH(QByteArray, objet);
        QFETCH(QVariant, nbZones);
        const Campagne c = lireCampagneJson(json(objet));
        // An empty optional is mapped to an invalid QVariant, which is how the table writes
        // "nothing". This keeps an unknown count apart from a count of 0.
        QCOMPARE(c.nbZones ? QVariant(*c.nbZones) : QVariant(), nbZones);
        // The cast is needed because QTEST wants the tested expression to have exactly the
        // column's type, and size() does not return int.
        QTEST(int(c.zones.size()), "zonesLues");
    }

    void pv_data()
    {
        QTest::addColumn<QByteArray>("pv");
        QTest::addColumn<bool>("present");
        QTest::addColumn<QString>("numero");
        QTest::addColumn<bool>("signe");

        QTest::addRow("absent") << QByteArray("null") << false << QString() << false;
        QTest::addRow("en texte") << QByteArray(R"("PV-1")") << false << QString() << false;
        // An empty object still counts as a report. Its missing number becomes the text "null",
        // not an empty string.
        QTest::addRow("sans numéro") << QByteArray("{}") << true << u"null"_s << false;
        QTest::addRow("à signer") << QByteArray(R"({"numero": "PV-2026-01", "statut": "a_signer"})") << true
                                  << u"PV-2026-01"_s << false;
        QTest::addRow("signé") << QByteArray(R"({"numero": 12, "statut": "signe"})") << true << u"12"_s << true;
        // Signed means exactly "signe". The capital letter is enough for the report to count as
        // unsigned.
        QTest::addRow("Signé, majuscule") << QByteArray(R"({"statut": "Signe"})") << true << u"null"_s << false;
    }

    void pv()
    {
        QFETCH(QByteArray, pv);
        QFETCH(bool, present);
        const Campagne c = lireCampagneJson(Json{{"id", 1}, {"pv", json(pv)}});
        QCOMPARE(c.pv.has_value(), present);
        // Stop here when no report is expected, since the lines below dereference the optional.
        if (!present)
            return;
        QTEST(c.pv->numero, "numero");
        QTEST(c.pv->signe, "signe");
    }

    void resume()
    {
        // The counters mix kinds on purpose: the text "10" is read as 10, 7.9 is cut to 7, and
        // both null and the unreadable "x" become 0. No key is dropped for having a bad value.
        const Campagne c = lireCampagneJson(json(R"({"id": 1,
            "resume": {"non_trouve": 2, "attendus": "10", "hors_zones": null, "trouves": 7.9, "note": "x"}})"));
        QVERIFY(c.resume);
        // L'ordre du serveur, pas l'ordre alphabétique.
        QCOMPARE(
            c.resume->compteurs.entrees,
            (QList<std::pair<QString, qint64>>{
                {u"non_trouve"_s, 2}, {u"attendus"_s, 10}, {u"hors_zones"_s, 0}, {u"trouves"_s, 7}, {u"note"_s, 0}}));
        QCOMPARE(c.resume->valeur(u"attendus"_s), 10);
        // An unknown counter reads as 0, so valeur cannot tell a missing counter from one that is
        // really zero.
        QCOMPARE(c.resume->valeur(u"absent"_s), 0);
        QVERIFY(!lireCampagneJson(json(R"({"id": 1, "resume": [1]})")).resume);
    }

    void campagneComplete()
    {
        // Follows one full campaign down to a team member. Several numbers are sent as text (id
        // "9", lieu_id "12", trouves "38") and must come out as integers. The stray 3 in equipe is
        // skipped, which leaves one member.
        const Campagne c = lireCampagneJson(json(R"({"id": "9", "libelle": "Inventaire 2025", "type": "tournante",
            "date_arrete": "2025-12-31", "statut": "validee", "creee_par": "Awa", "ouverte_le": "2026-01-05T08:00:00Z",
            "validee_par": "Kofi", "zones": [{"id": 3, "lieu_id": "12", "libelle": "Siège › Étage 1", "statut": "close",
            "recomptage": true, "recompte_le": "2026-01-09", "attendus": 40, "trouves": "38", "manquants": 2,
            "entrants": 1, "nouveaux": 0, "equipe": [{"id": 5, "user_id": 8, "user_nom": "Moussa", "passage": 2}, 3]}]})"));
        QCOMPARE(c.id, 9);
        QCOMPARE(c.type, u"tournante"_s);
        QCOMPARE(c.statut, StatutCampagne::validee);
        QCOMPARE(c.ouverteLe, QDateTime(QDate(2026, 1, 5), QTime(8, 0), Qt::UTC));
        QCOMPARE(c.valideePar, u"Kofi"_s);
        // No nb_zones was sent, so this 1 comes from the length of the zones list.
        QCOMPARE(c.nbZones, 1);
        const ZoneCampagne &z = c.zones.at(0);
        QCOMPARE(z.lieuId, 12);
        QCOMPARE(z.libelle, u"Siège › Étage 1"_s);
        QCOMPARE(z.statut, u"close"_s);
        QVERIFY(z.recomptage);
        QCOMPARE(z.trouves, 38);
        QCOMPARE(z.entrants, 1);
        QCOMPARE(z.equipe.size(), 1);
        QCOMPARE(z.equipe[0].nom, u"Moussa"_s);
        QCOMPARE(z.equipe[0].passage, 2);
    }

    void zoneParDefaut()
    {
        // The text "true" is not a JSON boolean, so recomptage stays false.
        const ZoneCampagne z = lireZoneCampagneJson(json(R"({"id": 1, "lieu_id": 2, "recomptage": "true"})"));
        QCOMPARE(z.statut, u"a_faire"_s);
        QVERIFY(!z.recomptage);
        QCOMPARE(z.attendus, 0);
        QVERIFY(!z.recompteLe && z.equipe.isEmpty());
    }

    void echecs_data()
    {
        QTest::addColumn<QByteArray>("objet");

        QTest::addRow("sans id") << QByteArray(R"({"libelle": "x"})");
        // A valid zone comes first to show that one bad zone fails the whole campaign. This
        // differs from list elements that are not objects, which nbZones_data shows being skipped.
        QTest::addRow("zone sans lieu") << QByteArray(R"({"id": 1, "zones": [{"id": 1, "lieu_id": 2}, {"id": 2}]})");
        QTest::addRow("zone sans id") << QByteArray(R"({"id": 1, "zones": [{"lieu_id": 2}]})");
        QTest::addRow("membre sans utilisateur")
            << QByteArray(R"({"id": 1, "zones": [{"id": 1, "lieu_id": 2, "equipe": [{"id": 4, "nom": "Awa"}]}]})");
        // The failure climbs two levels: a member without its id makes the zone fail, and the zone
        // makes the campaign fail.
        QTest::addRow("membre sans id") << QByteArray(
            R"({"id": 1, "zones": [{"id": 1, "lieu_id": 2, "equipe": [{"user_id": 4}]}]})");
    }

    void echecs()
    {
        QFETCH(QByteArray, objet);
        const Json j = json(objet);
        // The JSON is parsed before the lambda, so what echoue observes is the reader's own
        // failure and not a typing error in the table.
        QVERIFY(echoue([&] { return lireCampagneJson(j); }));
    }

    void nomMembre_data()
    {
        QTest::addColumn<QByteArray>("objet");
        QTest::addColumn<QString>("nom");

        QTest::addRow("nom") << QByteArray(R"({"nom": "Awa", "user_nom": "Awa K."})") << u"Awa"_s;
        // A null nom gives way to user_nom, but the empty nom of the next row is kept as a real
        // value and hides "Awa K.".
        QTest::addRow("nom null") << QByteArray(R"({"nom": null, "user_nom": "Awa K."})") << u"Awa K."_s;
        QTest::addRow("nom vide") << QByteArray(R"({"nom": "", "user_nom": "Awa K."})") << QString();
        QTest::addRow("ni l'un ni l'autre") << QByteArray("{}") << QString();
    }

    void nomMembre()
    {
        QFETCH(QByteArray, objet);
        Json j = json(objet);
        // Both identifiers are required, so they are added here and the rows can list just the
        // names under test.
        j["id"] = 1;
        j["user_id"] = 2;
        const MembreEquipe m = lireMembreEquipeJson(j);
        QTEST(m.nom, "nom");
        QCOMPARE(m.passage, 1);
    }

    void agent()
    {
        const AgentInventaire a = lireAgentInventaireJson(json(R"({"id": 3})"));
        QCOMPARE(a.nom, QString());
        QCOMPARE(a.role, QString());
        QCOMPARE(lireAgentInventaireJson(json(R"({"id": 3, "nom": "Awa", "role": "agent"})")).role, u"agent"_s);
        // The name and role may be missing, but the id may not.
        QVERIFY(echoue([] { return lireAgentInventaireJson(json(R"({"nom": "Awa"})")); }));
    }

    void ecart_data()
    {
        QTest::addColumn<QByteArray>("objet");
        QTest::addColumn<QStringList>("decisions");
        QTest::addColumn<QVariant>("bienId");

        QTest::addRow("minimal") << QByteArray(R"({"id": 1})") << QStringList() << QVariant();
        QTest::addRow("décisions en objet")
            << QByteArray(R"({"id": 1, "decisions_possibles": {"a": 1}})") << QStringList() << QVariant();
        QTest::addRow("décisions en texte")
            << QByteArray(R"({"id": 1, "decisions_possibles": "laisser"})") << QStringList() << QVariant();
        // Elements are turned into text one by one and none is dropped: 2 becomes "2" and null
        // becomes the word "null". A value that is not a list gives an empty list, as the two rows
        // above show.
        QTest::addRow("décisions mêlées") << QByteArray(R"({"id": 1, "decisions_possibles": ["laisser", 2, null]})")
                                          << QStringList{u"laisser"_s, u"2"_s, u"null"_s} << QVariant();
        // A bare text in place of the asset object gives no bienId. The record itself is still
        // accepted.
        QTest::addRow("bien en texte") << QByteArray(R"({"id": 1, "bien": "IMM-4"})") << QStringList() << QVariant();
        QTest::addRow("bien objet") << QByteArray(R"({"id": 1, "bien": {"id": "4"}})") << QStringList()
                                    << QVariant(4LL);
    }

    void ecart()
    {
        QFETCH(QByteArray, objet);
        QFETCH(QVariant, bienId);
        const Ecart e = lireEcartJson(json(objet));
        QTEST(e.decisionsPossibles, "decisions");
        QCOMPARE(e.bienId ? QVariant(*e.bienId) : QVariant(), bienId);
        // No row sends these three fields, so their defaults can be checked for each of them: the
        // word "null" for the category, and an empty object, not null, for detail and parametres.
        QCOMPARE(e.categorie, u"null"_s);
        QVERIFY(e.detail == Json::object());
        QVERIFY(e.parametres == Json::object());
    }

    void ecartComplet()
    {
        const Ecart e = lireEcartJson(json(R"({"id": 6, "categorie": "deplace", "libelle": "Trouvé ailleurs",
            "decisions_possibles": ["transferer", "laisser"], "bien": {"id": 4, "numero": "IMM-4",
            "designation": "Chaise"}, "zone": "Étage 2", "zone_id": 3, "detail": {"suggestions": [1, 2],
            "code_lu": "IMM-4"}, "decision": "transferer", "parametres": {"zone_id": 3}, "motif": "Vu sur place",
            "decide_par": "Kofi", "decide_le": "2026-01-10T11:00:00Z"})"));
        QCOMPARE(e.categorie, u"deplace"_s);
        QCOMPARE(e.bienNumero, u"IMM-4"_s);
        QCOMPARE(e.bienDesignation, u"Chaise"_s);
        QCOMPARE(e.zoneId, 3);
        // Comparing the dumped text, and not the parsed values, also checks that the keys keep the
        // order in which they were sent.
        QCOMPARE(QByteArray::fromStdString(e.detail.dump()), QByteArray(R"({"suggestions":[1,2],"code_lu":"IMM-4"})"));
        QCOMPARE(e.decision, u"transferer"_s);
        QVERIFY(e.parametres["zone_id"] == Json(3));
        QCOMPARE(e.decideLe, QDateTime(QDate(2026, 1, 10), QTime(11, 0), Qt::UTC));
        QVERIFY(echoue([] { return lireEcartJson(json(R"({"categorie": "sorti"})")); }));
        // A detail that is a list is replaced by an empty value, and the record is still read.
        QVERIFY(lireEcartJson(json(R"({"id": 1, "detail": [1]})")).detail.empty());
    }
};

// Supplies a main that needs no display. The .moc include after it is required because the
// Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(TestInventaire)
#include "tst_inventaire.moc"
