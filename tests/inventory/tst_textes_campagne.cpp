// Les textes des campagnes et de leurs écarts, tirés des enregistrements tels que le serveur les
// envoie : lignes de la liste, description, confirmations, état des zones, situations et
// décisions des écarts, candidats au rapprochement, puces du filtre.

#include "inventory/dialogue_nouvelle_campagne.h"
#include "inventory/dialogue_zones.h"
#include "inventory/etapes_campagne.h"
#include "inventory/textes_campagne.h"
#include "inventory/textes_ecarts.h"
#include "inventory/zones_a_compter.h"
#include "locations/index_lieux.h"

#include <QTest>

namespace {

// Going through lireCampagneJson() rather than filling the structure by hand puts the reader's
// defaults under test too: rows below leave out "statut" and expect a draft, or leave out "type"
// and expect an annual inventory.
Campagne campagne(const char *json)
{
    return lireCampagneJson(Json::parse(json));
}

// Records pass through the real reader, so the rows can mix identifiers written as numbers and as
// text, such as "lieu_attendu" given as 3 or as "3", and expect the same sentence.
Ecart ecart(const char *json)
{
    return lireEcartJson(Json::parse(json));
}

// Three places are enough for the cases below: a root that is not a counting zone, an open zone
// (3) and a closed one (4). Each path ends with the place's own id and starts with its parent's
// path. arbreDesZones() extends this list, so adding an open zone here changes the counts it
// expects.
IndexLieux index()
{
    QList<Lieu> lieux;
    lieux << Lieu{.id = 1, .libelle = QStringLiteral("Siège"), .chemin = QStringLiteral("1")}
          << Lieu{.id = 3,
                  .parentId = 1,
                  .libelle = QStringLiteral("Bureau"),
                  .chemin = QStringLiteral("1/3"),
                  .zoneInventaire = true}
          << Lieu{.id = 4,
                  .parentId = 1,
                  .libelle = QStringLiteral("Accueil"),
                  .chemin = QStringLiteral("1/4"),
                  .zoneInventaire = true,
                  .actif = false};
    return IndexLieux(lieux);
}

// Zone ids (10, 11) are deliberately distinct from place ids (3, 4): a function that confuses the
// two finds nothing and its row fails. The labels spell out the whole path, which the expected
// sentences repeat.
const QList<ZoneCampagne> zones{ZoneCampagne{.id = 10, .lieuId = 3, .libelle = QStringLiteral("Siège › Bureau")},
                                ZoneCampagne{.id = 11, .lieuId = 4, .libelle = QStringLiteral("Siège › Accueil")}};

} // namespace

// Qt Test runs a slot once for each row added by the slot of the same name ending in _data. The
// column names and types declared there must match the QFETCH calls on the other side, or the test
// aborts at run time, not at compilation.
class TestTextesCampagne : public QObject {
    Q_OBJECT

private slots:
    void ligneDeLaListe_data();
    void ligneDeLaListe();
    void descriptionCompteChaqueAgentUneFois();
    void messages_data();
    void messages();
    void etapesEtChiffres_data();
    void etapesEtChiffres();
    void etatDesZones_data();
    void etatDesZones();
    void affectationsEtContreComptage();
    void situations_data();
    void situations();
    void decisions_data();
    void decisions();
    void suggestionsLues();
    void candidatsAuRapprochement();
    void pucesEtFiltre();
    void nouvelleCampagne_data();
    void nouvelleCampagne();
    void arbreDesZones();
};

// Rows follow a campaign from draft to signed record, with a field missing here and there. The
// unknown type "flash" is displayed as received, and the zone segment disappears when there is
// none to count, instead of saying 0.
void TestTextesCampagne::ligneDeLaListe_data()
{
    QTest::addColumn<QString>("json");
    QTest::addColumn<QString>("detail");
    QTest::addColumn<QString>("etat");
    QTest::addColumn<QString>("pv");
    QTest::addColumn<QString>("statut");
    QTest::addColumn<bool>("enCours");
    QTest::addRow("brouillon sans auteur, sorte inconnue, sans zones")
        << R"({"id":1,"libelle":"A","type":"flash","date_arrete":"2025-12-31","statut":"brouillon"})"
        << "flash · arrêté au 31/12/2025"
        << "En préparation"
        << ""
        << "Préparation" << false;
    // The number of zones comes from "nb_zones" here, as no list is supplied. The absent status
    // reads as a draft.
    QTest::addRow("brouillon, une zone")
        << R"({"id":1,"type":"annuelle","date_arrete":"2025-12-31","creee_par":"Awa","nb_zones":1})"
        << "Inventaire annuel · arrêté au 31/12/2025 · 1 zone"
        << "Préparée par Awa"
        << ""
        << "Préparation" << false;
    // Without "nb_zones", the two entries of "zones" are counted instead, so both shapes of the
    // record lead to the same kind of line.
    QTest::addRow("ouverte, zones comptées sur la liste")
        << R"({"id":1,"type":"sondage","date_arrete":"2025-12-31","statut":"ouverte","ouverte_le":"2026-01-05T08:30:00Z","zones":[{"id":1,"lieu_id":2},{"id":2,"lieu_id":3}]})"
        << "Sondage · arrêté au 31/12/2025 · 2 zones"
        << "Ouverte le 05/01/2026"
        << ""
        << "Sur le terrain" << true;
    // A missing closing date leaves a dash in the sentence rather than an empty gap. The campaign
    // still counts as in progress at this stage, unlike a draft or a validated one.
    QTest::addRow("terrain clos sans date")
        << R"({"id":1,"type":"primaire","date_arrete":"2025-12-31","statut":"terrain_clos"})"
        << "Inventaire primaire · arrêté au 31/12/2025"
        << "Terrain clos le —"
        << ""
        << "Rapprochement" << true;
    // Once a campaign is validated, the absence of "pv" is itself information and gives "PV à
    // établir". The earlier statuses expect no badge.
    QTest::addRow("validée sans procès-verbal")
        << R"({"id":1,"type":"tournante","date_arrete":"2025-12-31","statut":"validee","validee_le":"2026-01-10T10:00:00Z","validee_par":"Awa"})"
        << "Inventaire tournant · arrêté au 31/12/2025"
        << "Validée le 10/01/2026 par Awa"
        << "PV à établir"
        << "Validée" << false;
    // Without "validee_par" the sentence stops after the date, with no dangling "par".
    QTest::addRow("validée, procès-verbal à signer")
        << R"({"id":1,"date_arrete":"2025-12-31","statut":"validee","validee_le":"2026-01-10T10:00:00Z","pv":{"numero":"PV-1","statut":"a_signer"}})"
        << "Inventaire annuel · arrêté au 31/12/2025"
        << "Validée le 10/01/2026"
        << "PV à signer"
        << "Validée" << false;
    QTest::addRow("validée, procès-verbal signé")
        << R"({"id":1,"date_arrete":"2025-12-31","statut":"validee","pv":{"numero":"PV-1","statut":"signe"}})"
        << "Inventaire annuel · arrêté au 31/12/2025"
        << "Validée le —"
        << "PV signé"
        << "Validée" << false;
}

void TestTextesCampagne::ligneDeLaListe()
{
    QFETCH(QString, json);
    QFETCH(QString, detail);
    QFETCH(QString, etat);
    QFETCH(QString, pv);
    QFETCH(QString, statut);
    QFETCH(bool, enCours);
    const LigneCampagne l = construireLigneCampagne(campagne(json.toUtf8().constData()));
    QCOMPARE(l.detail, detail);
    QCOMPARE(l.etat, etat);
    // The badge is optional and its text is the first half of the pair. Turning absence into an
    // empty string lets the rows write "" for no badge.
    QCOMPARE(l.pv ? l.pv->first : QString(), pv);
    QCOMPARE(l.statut, statut);
    QCOMPARE(l.enCours, enCours);
}

void TestTextesCampagne::descriptionCompteChaqueAgentUneFois()
{
    // Three team entries, but user 2 sits in both zones: counting by user_id gives 2 agents,
    // whereas counting the entries (ids 5, 6, 7) would give 3.
    const Campagne c = campagne(R"({"id":1,"type":"annuelle","date_arrete":"2025-12-31","statut":"validee",
        "terrain_clos_le":"2026-01-09T17:00:00Z","validee_le":"2026-01-10T10:00:00Z","validee_par":"Awa",
        "zones":[{"id":1,"lieu_id":2,"equipe":[{"id":5,"user_id":2},{"id":6,"user_id":3}]},
                 {"id":2,"lieu_id":3,"equipe":[{"id":7,"user_id":2}]}]})");
    QCOMPARE(descriptionCampagne(c), "Inventaire annuel · arrêté au 31/12/2025 · 2 zones · 2 agents · terrain clos le "
                                     "09/01/2026 · validée le 10/01/2026 par Awa");
    // Same description with nothing closed or validated: those segments are dropped, and both
    // counts switch to the singular.
    const Campagne seule = campagne(
        R"({"id":1,"date_arrete":"2025-12-31","zones":[{"id":1,"lieu_id":2,"equipe":[{"id":5,"user_id":2}]}]})");
    QCOMPARE(descriptionCampagne(seule), "Inventaire annuel · arrêté au 31/12/2025 · 1 zone · 1 agent");
}

// The texts are computed while the rows are being built, so messages() merely compares two
// strings. This lets functions with different parameters share one table.
void TestTextesCampagne::messages_data()
{
    QTest::addColumn<QString>("obtenu");
    QTest::addColumn<QString>("attendu");
    // Common start of the three opening messages. The warning about zones without an agent is
    // added after a blank line, and only when there is at least one.
    const QString ouverture =
        QStringLiteral("Les agents affectés la verront sur leur appareil et pourront compter. Les "
                       "zones ne se changeront plus.");
    QTest::addRow("ouverture, toutes les zones ont un agent")
        << messageOuvertureCampagne(
               campagne(R"({"id":1,"zones":[{"id":1,"lieu_id":2,"equipe":[{"id":5,"user_id":2}]}]})"))
        << ouverture;
    // The second zone has no "equipe" key at all, which must count as an empty team. One zone out
    // of two is concerned, hence the singular.
    QTest::addRow("ouverture, une zone sans agent")
        << messageOuvertureCampagne(campagne(
               R"({"id":1,"zones":[{"id":1,"lieu_id":2,"equipe":[{"id":5,"user_id":2}]},{"id":2,"lieu_id":3}]})"))
        << ouverture +
               QStringLiteral("\n\n1 zone n’a pas encore d’agent : vous pourrez en affecter pendant le terrain.");
    QTest::addRow("ouverture, deux zones sans agent")
        << messageOuvertureCampagne(campagne(R"({"id":1,"zones":[{"id":1,"lieu_id":2},{"id":2,"lieu_id":3}]})"))
        << ouverture +
               QStringLiteral("\n\n2 zones n’ont pas encore d’agent : vous pourrez en affecter pendant le terrain.");
    QTest::addRow("validation sans écart")
        << messageValidationCampagne(0)
        << "Les 0 décision seront appliquées au registre (transferts, états, sorties, fiches nouvelles), chacune "
           "avec son auteur. Une campagne validée ne se rouvre pas.";
    QTest::addRow("validation, un écart")
        << messageValidationCampagne(1)
        << "La décision sera appliquée au registre (transferts, états, sorties, fiches nouvelles), avec son auteur. "
           "Une campagne validée ne se rouvre pas.";
    // The first 22 characters reach exactly to the end of "seront", enough to check the plural
    // without repeating the long sentence of the previous row.
    QTest::addRow("validation, deux écarts") << messageValidationCampagne(2).left(22) << "Les 2 décisions seront";
    // Nothing left to decide means no tooltip text, not a sentence about 0 items.
    QTest::addRow("info-bulle, aucun") << infoBulleValidation(0) << "";
    QTest::addRow("info-bulle, un") << infoBulleValidation(1) << "1 écart attend encore une décision";
    QTest::addRow("info-bulle, trois") << infoBulleValidation(3) << "3 écarts attendent encore une décision";
    QTest::addRow("hors zones, un")
        << avisHorsZones(1)
        << "1 bien du registre est rangé hors des zones choisies : il ne sera pas attendu pendant ce comptage.";
    QTest::addRow("hors zones, plusieurs")
        << avisHorsZones(12)
        << "12 biens du registre sont rangés hors des zones choisies : ils ne seront pas attendus pendant ce "
           "comptage.";
    QTest::addRow("zones choisies, une") << sousTitreZonesChoisies(1) << "1 lieu choisi";
    QTest::addRow("zones choisies, deux") << sousTitreZonesChoisies(2) << "2 lieux choisis";
}

void TestTextesCampagne::messages()
{
    QFETCH(QString, obtenu);
    QFETCH(QString, attendu);
    QCOMPARE(obtenu, attendu);
}

// Each list holds four entries, one per step or per card, in display order. Adding a step or a
// card therefore means extending every row.
void TestTextesCampagne::etapesEtChiffres_data()
{
    QTest::addColumn<QString>("json");
    QTest::addColumn<QStringList>("etapes");
    QTest::addColumn<QStringList>("valeurs");
    QTest::addColumn<QStringList>("sousTitres");
    // Before opening, only the expected count means anything: it is shown with a narrow no-break
    // space (1234 becomes "1 234"), while the other three cards show a dash and say when they will
    // fill.
    QTest::addRow("brouillon")
        << R"({"id":1,"statut":"brouillon","resume":{"attendus":1234},"zones":[{"id":1,"lieu_id":2}]})"
        << QStringList{"1. Préparation · en cours", "2. Relevé terrain", "3. Rapprochement", "4. Validation"}
        << QStringList{"1\u202F234", "—", "—", "—"}
        << QStringList{"dans 1 zone", "après l’ouverture", "après l’ouverture", "après l’ouverture"};
    // Found items are summed over the zones, 2 + 1 = 3 out of 4 expected. One zone in two is
    // closed. The last card adds 2 not found and 1 moved to reach 3, and the unknown key "inconnu"
    // with its 9 must not enter the sum.
    QTest::addRow("terrain clos")
        << R"({"id":1,"statut":"terrain_clos","resume":{"attendus":4,"non_trouve":2,"deplace":1,"inconnu":9},
               "zones":[{"id":1,"lieu_id":2,"trouves":2,"statut":"close"},{"id":2,"lieu_id":3,"trouves":1}]})"
        << QStringList{"✓1. Préparation", "✓2. Relevé terrain", "3. Rapprochement · en cours", "4. Validation"}
        << QStringList{"4", "3 sur 4", "1 sur 2", "3"} << QStringList{"dans 2 zones", "", "", "2 introuvables"};
    // Neither expected items nor zones: the cards still read "0 sur 0". Once validated, the fourth
    // step is ticked as well, so no step remains in progress.
    QTest::addRow("validée, rien d'attendu")
        << R"({"id":1,"statut":"validee","resume":{"non_trouve":1}})"
        << QStringList{"✓1. Préparation", "✓2. Relevé terrain", "✓3. Rapprochement", "✓4. Validation"}
        << QStringList{"0", "0 sur 0", "0 sur 0", "1"} << QStringList{"dans 0 zone", "", "", "1 introuvable"};
}

void TestTextesCampagne::etapesEtChiffres()
{
    QFETCH(QString, json);
    QFETCH(QStringList, etapes);
    QFETCH(QStringList, valeurs);
    QFETCH(QStringList, sousTitres);
    const Campagne c = campagne(json.toUtf8().constData());
    QStringList lues;
    // The tick stands for the "faite" state, which the text alone does not carry. The current step
    // needs no mark, since its own text ends with "en cours".
    for (const EtapeCampagne &e : etapesCampagne(c.statut))
        lues << (e.etat == EtapeCampagne::Etat::faite ? QStringLiteral("✓") : QString()) + e.texte;
    QCOMPARE(lues, etapes);
    QStringList v, s;
    for (const ChiffreCampagne &chiffre : chiffresCampagne(c)) {
        v << chiffre.valeur;
        // A card may have no subtitle. It becomes an empty string so that the two lists stay
        // aligned by position.
        s << chiffre.sousTitre.value_or(QString());
    }
    QCOMPARE(v, valeurs);
    QCOMPARE(s, sousTitres);
    // Pas de barre sans attendus ni sans zones.
    if (c.statut == StatutCampagne::validee) {
        QVERIFY(!chiffresCampagne(c).at(1).ratio);
        QVERIFY(!chiffresCampagne(c).at(2).ratio);
    }
    // Sans résumé, aucune carte.
    Campagne sansResume = c;
    sansResume.resume.reset();
    QVERIFY(chiffresCampagne(sansResume).isEmpty());
}

// A zone's label depends on its own fields and on the campaign's status, so both are columns. The
// fill is a fraction between 0 and 1, and the detail lists only the counts that are not zero.
void TestTextesCampagne::etatDesZones_data()
{
    QTest::addColumn<QString>("json");
    QTest::addColumn<QString>("statutCampagne");
    QTest::addColumn<QString>("etat");
    // The tone travels as an int and is cast the same way when compared, which keeps the column to
    // a built-in type.
    QTest::addColumn<int>("ton");
    QTest::addColumn<double>("remplissage");
    QTest::addColumn<QString>("detail");
    // This row and the next use the same zone. Only the campaign's status differs, and it alone
    // turns "À compter" into "Pas commencée".
    QTest::addRow("brouillon") << R"({"id":1,"lieu_id":2,"attendus":3})"
                               << "brouillon"
                               << "À compter" << int(Ton::neutre) << 0.0 << "";
    QTest::addRow("pas commencée") << R"({"id":1,"lieu_id":2,"attendus":3})"
                                   << "ouverte"
                                   << "Pas commencée" << int(Ton::neutre) << 0.0 << "";
    // 3 found for 2 expected would be 1.5: the fill is capped at 1. The detail also shows that
    // "nouveau" takes its own plural, with an x.
    QTest::addRow("en cours, au-delà du compte")
        << R"({"id":1,"lieu_id":2,"statut":"en_cours","attendus":2,"trouves":3,"entrants":1,"nouveaux":2})"
        << "ouverte"
        << "En cours" << int(Ton::info) << 1.0 << "1 venu d’ailleurs · 2 nouveaux";
    // With nothing expected there is no ratio to compute, so the zone's status decides: closed
    // means full. The row after it, identical in that respect but still open, expects an empty
    // bar.
    QTest::addRow("close sans attendus")
        << R"({"id":1,"lieu_id":2,"statut":"close","manquants":2,"entrants":3,"nouveaux":1})"
        << "ouverte"
        << "Close" << int(Ton::ok) << 1.0 << "2 manquants · 3 venus d’ailleurs · 1 nouveau";
    QTest::addRow("ouverte sans attendus") << R"({"id":1,"lieu_id":2,"statut":"en_cours","manquants":1})"
                                           << "ouverte"
                                           << "En cours" << int(Ton::info) << 0.0 << "1 manquant";
    // A requested recount takes precedence over "close" in the label. The fill keeps following the
    // counts: 1 found out of 4 gives 0.25.
    QTest::addRow("contre-comptage en cours")
        << R"({"id":1,"lieu_id":2,"statut":"close","recomptage":true,"attendus":4,"trouves":1})"
        << "ouverte"
        << "Contre-comptage" << int(Ton::warn) << 0.25 << "";
    // The date in "recompte_le" ends the recount and prevails even though the zone is still
    // "en_cours". The fill stays at 0, as nothing is expected and the zone is not closed.
    QTest::addRow("contre-comptée")
        << R"({"id":1,"lieu_id":2,"statut":"en_cours","recomptage":true,"recompte_le":"2026-01-06T10:00:00Z"})"
        << "ouverte"
        << "Contre-comptée" << int(Ton::ok) << 0.0 << "";
}

void TestTextesCampagne::etatDesZones()
{
    QFETCH(QString, json);
    QFETCH(QString, statutCampagne);
    QFETCH(QString, etat);
    QFETCH(int, ton);
    QFETCH(double, remplissage);
    QFETCH(QString, detail);
    const ZoneCampagne z = lireZoneCampagneJson(Json::parse(json.toStdString()));
    // The campaign's status goes through its reader as a JSON string, so the rows can use the
    // server's own words.
    const auto [texte, tonLu] = etatZoneCampagne(z, lireStatutCampagne(Json(statutCampagne.toStdString())));
    QCOMPARE(texte, etat);
    QCOMPARE(int(tonLu), ton);
    // The expected fractions (0, 0.25, 1) are exact in binary, so rounding does not blur the
    // comparison.
    QCOMPARE(remplissageZone(z), remplissage);
    QCOMPARE(detailZone(z), detail);
}

void TestTextesCampagne::affectationsEtContreComptage()
{
    // One member for each passage: user 2 did the first count and user 3 the second. The entry
    // ids, 5 and 6, match no agent below, so a mix-up between id and user_id would show.
    const ZoneCampagne z = lireZoneCampagneJson(Json::parse(R"({"id":1,"lieu_id":2,"libelle":"Siège › Bureau",
        "equipe":[{"id":5,"user_id":2,"passage":1},{"id":6,"user_id":3,"passage":2}]})"));
    const QList<AgentInventaire> agents{{1, QStringLiteral("Awa"), {}},
                                        {2, QStringLiteral("Aya"), {}},
                                        {3, QStringLiteral("Koffi"), {}},
                                        {4, QStringLiteral("Yao"), {}}};
    // Names are collected in the order returned, so the test also requires the agents to keep the
    // order of the list supplied.
    QStringList libres;
    for (const AgentInventaire &a : agentsAffectables(agents, z))
        libres << a.nom;
    // Un membre, à l'un ou l'autre passage, n'est plus offert.
    QCOMPARE(libres, QStringList({"Awa", "Yao"}));
    // Seul le premier passage est écarté du contre-comptage.
    QCOMPARE(exclusContreComptage(z), QSet<qint64>({2}));
    // Only the last segment of the path is kept: "Siège › Bureau" gives "Bureau".
    QCOMPARE(nomZone(z), "Bureau");
}

// The sentence draws on three sources: the record, the index of places and the campaign's zones.
// The avecIndex column set to false simulates an index not yet loaded, for which the text must
// remain readable.
void TestTextesCampagne::situations_data()
{
    QTest::addColumn<QString>("json");
    QTest::addColumn<bool>("avecIndex");
    QTest::addColumn<QString>("situation");
    QTest::addRow("introuvable, index lu")
        << R"({"id":1,"categorie":"non_trouve","zone_id":10,"detail":{"lieu_attendu":"3"}})" << true
        << "Attendu à Siège › Bureau, pas vu";
    // Same expected sentence without the index: the label of zone 10, which the campaign already
    // knows, is enough to name the place.
    QTest::addRow("introuvable, index en lecture")
        << R"({"id":1,"categorie":"non_trouve","zone_id":10,"detail":{"lieu_attendu":3}})" << false
        << "Attendu à Siège › Bureau, pas vu";
    // Zone 99 is not among the campaign's zones, so the name stored in the record itself serves as
    // a fallback.
    QTest::addRow("introuvable, zone inconnue : son texte")
        << R"({"id":1,"categorie":"non_trouve","zone_id":99,"zone":"Cour","detail":{}})" << false
        << "Attendu à Cour, pas vu";
    // The index is loaded but does not hold place 77: its number is shown, which still lets
    // someone look it up.
    QTest::addRow("déplacé, lieu hors index")
        << R"({"id":1,"categorie":"deplace","zone_id":10,"detail":{"lieu_enregistre":77}})" << true
        << "Au registre : Lieu n° 77 · vu à Siège › Bureau";
    // Here place 3 cannot be searched for, since there is no index. A dash is expected instead of
    // "Lieu n° 3", which is kept for places that were looked up and not found. With no zone
    // either, the second half gets a dash too.
    QTest::addRow("déplacé, index en lecture")
        << R"({"id":1,"categorie":"deplace","detail":{"lieu_enregistre":3}})" << false << "Au registre : — · vu à —";
    QTest::addRow("hors service") << R"({"id":1,"categorie":"degrade","zone":"Cour"})" << true
                                  << "Constaté hors service à Cour";
    // For "non_inscrit", "raison" selects the sentence. The next three rows cover a disposed item,
    // then the case without a reason, where the code that was read is quoted, or "?" when there is
    // none.
    QTest::addRow("nouveau, fiche proposée")
        << R"({"id":1,"categorie":"non_inscrit","zone_id":11,"detail":{"raison":"fiche_proposee"}})" << true
        << "Relevé sur le terrain à Siège › Accueil, sans fiche au registre";
    QTest::addRow("nouveau, bien sorti")
        << R"({"id":1,"categorie":"non_inscrit","zone_id":11,"detail":{"raison":"bien_sorti"}})" << true
        << "Sorti du registre, pourtant compté à Siège › Accueil";
    QTest::addRow("nouveau, code inconnu")
        << R"({"id":1,"categorie":"non_inscrit","zone_id":11,"detail":{"code_lu":"X-1"}})" << true
        << "Code « X-1 » inconnu, lu à Siège › Accueil";
    QTest::addRow("nouveau, sans code") << R"({"id":1,"categorie":"non_inscrit","detail":{}})" << true
                                        << "Code « ? » inconnu, lu à —";
    // Zone ids are accepted as a number or as text, so 10 and "11" both find their label. 42
    // belongs to no known zone and is shown by its number rather than skipped, which keeps the
    // count of places right.
    QTest::addRow("compté deux fois") << R"({"id":1,"categorie":"doublon","detail":{"zones":[10,"11",42]}})" << true
                                      << "Compté dans : Siège › Bureau ; Siège › Accueil ; zone 42";
    QTest::addRow("étiquette") << R"({"id":1,"categorie":"etiquette","zone_id":10})" << true
                               << "Étiquette manquante ou illisible à Siège › Bureau";
    // The date is reformatted and the reason code gets its label: "vol" becomes "(Vol)". The next
    // row has no date and the code "autre", and the sentence must then close up without empty
    // brackets.
    QTest::addRow("sorti, complet")
        << R"({"id":1,"categorie":"sorti","zone_id":10,"detail":{"date_sortie":"2025-03-04","motif_sortie":"vol"}})"
        << true << "Sorti du registre le 04/03/2025 (Vol), pourtant compté à Siège › Bureau";
    QTest::addRow("sorti, sans date ni motif connu")
        << R"({"id":1,"categorie":"sorti","zone_id":10,"detail":{"motif_sortie":"autre"}})" << true
        << "Sorti du registre, pourtant compté à Siège › Bureau";
    // Three differing fields, joined by semicolons. "marque" and "numero_serie" have a label,
    // "couleur" has none and keeps its raw key. A value missing from the record card shows as a
    // dash.
    QTest::addRow("description")
        << R"({"id":1,"categorie":"description","detail":{"champs":[{"champ":"marque","constate":"HP","fiche":"Dell"},
               {"champ":"numero_serie","constate":"S1"},{"champ":"couleur","constate":"bleu","fiche":"rouge"}]}})"
        << true
        << "Marque relevé « HP », fiche « Dell » ; N° de série relevé « S1 », fiche « — » ; couleur relevé "
           "« bleu », fiche « rouge »";
    // An unknown category falls back on the label sent with the record, so a new category on the
    // server side still displays something useful.
    QTest::addRow("catégorie inconnue") << R"({"id":1,"categorie":"autre","libelle":"Cas à part"})" << true
                                        << "Cas à part";
}

void TestTextesCampagne::situations()
{
    QFETCH(QString, json);
    QFETCH(bool, avecIndex);
    QFETCH(QString, situation);
    // The index is kept in a local variable because its address is passed on: it has to live until
    // the call returns. A null pointer stands for the index not being available.
    const IndexLieux lieux = index();
    QCOMPARE(decrireSituationEcart(ecart(json.toUtf8().constData()), avecIndex ? &lieux : nullptr, zones), situation);
}

// The same key is worded twice: on the button, as an action to take, and afterwards, as a decision
// made. In these rows "cle" equals the record's own "decision", and the category often changes the
// wording.
void TestTextesCampagne::decisions_data()
{
    QTest::addColumn<QString>("json");
    QTest::addColumn<QString>("cle");
    QTest::addColumn<QString>("bouton");
    QTest::addColumn<QString>("prise");
    // An item counted twice has several possible destinations, so the target is the zone chosen in
    // "parametres" (11). In the next row the target is the record's own zone (10), and the third,
    // with neither, describes the place without naming it.
    QTest::addRow("transférer un doublon")
        << R"({"id":1,"categorie":"doublon","decision":"transferer","parametres":{"zone_id":11}})"
        << "transferer"
        << "Choisir sa zone…"
        << "Transfert vers Siège › Accueil";
    QTest::addRow("transférer un déplacé") << R"({"id":1,"categorie":"deplace","zone_id":10,"decision":"transferer"})"
                                           << "transferer"
                                           << "Transférer ici"
                                           << "Transfert vers Siège › Bureau";
    QTest::addRow("transférer sans zone") << R"({"id":1,"categorie":"deplace","decision":"transferer"})"
                                          << "transferer"
                                          << "Transférer ici"
                                          << "Transfert vers la zone où il a été vu";
    // "laisser" is worded according to category: this row and the next have their own sentences,
    // and the third checks the general wording.
    QTest::addRow("laisser un sorti") << R"({"id":1,"categorie":"sorti","decision":"laisser"})"
                                      << "laisser"
                                      << "Laisser hors du registre"
                                      << "Laissé hors du registre";
    QTest::addRow("laisser une description") << R"({"id":1,"categorie":"description","decision":"laisser"})"
                                             << "laisser"
                                             << "Garder la fiche"
                                             << "Fiche laissée telle quelle";
    QTest::addRow("laisser autre chose") << R"({"id":1,"categorie":"deplace","decision":"laisser"})"
                                         << "laisser"
                                         << "Ne rien changer"
                                         << "Laissé tel quel";
    // The reason code is translated, "perte" giving "Perte". Without a reason, a damaged item is
    // still described as scrapped, whereas another category gets a dash, as the next two rows
    // show.
    QTest::addRow("sortie motivée")
        << R"({"id":1,"categorie":"non_trouve","decision":"demander_sortie","parametres":{"motif":"perte"}})"
        << "demander_sortie"
        << "Sortir du registre…"
        << "Sortie : Perte";
    QTest::addRow("mise au rebut") << R"({"id":1,"categorie":"degrade","decision":"demander_sortie"})"
                                   << "demander_sortie"
                                   << "Mettre au rebut"
                                   << "Sortie : mise au rebut";
    QTest::addRow("sortie sans motif") << R"({"id":1,"categorie":"sorti","decision":"demander_sortie"})"
                                       << "demander_sortie"
                                       << "Sortir du registre…"
                                       << "Sortie : —";
    // A proposed card already exists and is kept, while an unknown code requires one to be
    // created: the button differs, but the decision once taken reads the same.
    QTest::addRow("inscrire une fiche proposée")
        << R"({"id":1,"categorie":"non_inscrit","detail":{"raison":"fiche_proposee"},"decision":"inscrire"})"
        << "inscrire"
        << "Garder la fiche"
        << "Fiche gardée, à compléter";
    QTest::addRow("inscrire un code") << R"({"id":1,"categorie":"non_inscrit","decision":"inscrire"})"
                                      << "inscrire"
                                      << "Créer la fiche"
                                      << "Fiche gardée, à compléter";
    // Number and designation are joined by a dot, and the rule follows in brackets. The next row
    // has the designation alone, so neither separator nor brackets may remain.
    QTest::addRow("rapprocher par suggestion")
        << R"({"id":1,"categorie":"non_inscrit","decision":"rapprocher","parametres":{"numero":"EXE-1","designation":"Chaise","regle":"suggestion"}})"
        << "rapprocher"
        << "Rapprocher d’un manquant…"
        << "Rapproché de EXE-1 · Chaise (suggestion)";
    QTest::addRow("rapprocher, désignation seule")
        << R"({"id":1,"categorie":"non_inscrit","decision":"rapprocher","parametres":{"designation":"Chaise"}})"
        << "rapprocher"
        << "Rapprocher d’un manquant…"
        << "Rapproché de Chaise";
    // "retrouve" has a sentence as a decision taken but no button label, so the button function
    // hands back the raw key. The following row, with an unknown key, expects that fallback from
    // both functions.
    QTest::addRow("retrouvé") << R"({"id":1,"categorie":"non_trouve","decision":"retrouve"})"
                              << "retrouve"
                              << "retrouve"
                              << "Retrouvé : rapproché d’un relevé du terrain";
    QTest::addRow("clé inconnue") << R"({"id":1,"categorie":"deplace","decision":"deplacer"})"
                                  << "deplacer"
                                  << "deplacer"
                                  << "deplacer";
}

void TestTextesCampagne::decisions()
{
    QFETCH(QString, json);
    QFETCH(QString, cle);
    QFETCH(QString, bouton);
    QFETCH(QString, prise);
    const Ecart e = ecart(json.toUtf8().constData());
    QCOMPARE(libelleBoutonDecision(e, cle), bouton);
    QCOMPARE(libelleDecisionPrise(e, zones), prise);
}

void TestTextesCampagne::suggestionsLues()
{
    // Four entries, two of them usable: the bare string and the id "x" are skipped without losing
    // the others. Values are converted leniently: 7.9 is cut to 7, "12" becomes 12, and the
    // numbers 3 and 42 become text.
    const Ecart e = ecart(R"({"id":1,"categorie":"non_inscrit","detail":{"suggestions":[
        {"bien_id":7.9,"numero":"EXE-7","designation":"Chaise","raisons":["Même zone",3]},
        "pas un objet", {"bien_id":"x"}, {"bien_id":"12","designation":42}]}})");
    const QList<SuggestionRapprochement> s = lireSuggestionsEcart(e);
    QCOMPARE(s.size(), 2);
    QCOMPARE(s.at(0).bienId, 7);
    QCOMPARE(s.at(0).raisons, QStringList({"Même zone", "3"}));
    QCOMPARE(s.at(1).bienId, 12);
    QCOMPARE(s.at(1).designation, "42");
    // A missing number stays absent instead of turning into an empty string, so callers can tell
    // the two apart.
    QVERIFY(!s.at(1).numero);
}

void TestTextesCampagne::candidatsAuRapprochement()
{
    // Record 8 is the one looking for a match. Of the six, 2 is already tied to 9, 4 has no item
    // to link, 5 carries another decision and 6 is in another category. Record 3 names 8 as text,
    // which must match the numeric id.
    const QList<Ecart> ecarts{
        ecart(R"({"id":1,"categorie":"non_trouve","bien":{"id":101}})"),
        ecart(
            R"({"id":2,"categorie":"non_trouve","bien":{"id":102},"decision":"retrouve","parametres":{"ecart_id":9}})"),
        ecart(
            R"({"id":3,"categorie":"non_trouve","bien":{"id":103},"decision":"retrouve","parametres":{"ecart_id":"8"}})"),
        ecart(R"({"id":4,"categorie":"non_trouve"})"),
        ecart(R"({"id":5,"categorie":"non_trouve","bien":{"id":105},"decision":"maintenir_en_recherche"})"),
        ecart(R"({"id":6,"categorie":"deplace","bien":{"id":106}})"),
    };
    QList<qint64> ids;
    // bienId is dereferenced without a check, which relies on candidates having an item: record 4,
    // which has none, must have been filtered out.
    for (const Ecart &e : candidatsRapprochement(ecarts, ecart(R"({"id":8,"categorie":"non_inscrit"})")))
        ids << *e.bienId;
    // Libre, ou déjà retrouvé par cet écart-ci ; pas celui retrouvé par un autre.
    QCOMPARE(ids, QList<qint64>({101, 103}));
}

void TestTextesCampagne::pucesEtFiltre()
{
    // With no records, not even the "Tous" chip is offered, and the heading has its own sentence.
    QVERIFY(pucesFiltreEcarts({}).isEmpty());
    QCOMPARE(enteteEcarts({}), "Aucun écart");
    // Two records are undecided (1 and 4) and two decided (2 and 3). The fourth has an unknown
    // category, to check that it is counted in the totals although no chip is dedicated to it.
    const QList<Ecart> ecarts{ecart(R"({"id":1,"categorie":"deplace"})"),
                              ecart(R"({"id":2,"categorie":"non_trouve","decision":"laisser"})"),
                              ecart(R"({"id":3,"categorie":"deplace","decision":"transferer"})"),
                              ecart(R"({"id":4,"categorie":"autre","libelle":"Cas"})")};
    // The chip for everything has no filter value, hence the optional. The star makes that absence
    // visible in the compared text.
    QStringList libelles;
    for (const auto &[valeur, libelle] : pucesFiltreEcarts(ecarts))
        libelles << valeur.value_or(QStringLiteral("*")) + QLatin1Char('=') + libelle;
    // Dans l'ordre des catégories, une inconnue sans puce.
    QCOMPARE(libelles, QStringList({"*=Tous · 4", "a_decider=À décider · 2", "non_trouve=Introuvables · 1",
                                    "deplace=Déplacés · 2"}));
    QCOMPARE(enteteEcarts(ecarts), "Écarts · 4 · 2 à décider");
    QCOMPARE(filtrerEcarts(ecarts, QStringLiteral("a_decider")).size(), 2);
    // Filtering keeps the order of the list: 1, then 4. The record of unknown category stays
    // reachable through "a_decider".
    QCOMPARE(filtrerEcarts(ecarts, QStringLiteral("a_decider")).at(1).id, 4);
    QCOMPARE(filtrerEcarts(ecarts, QStringLiteral("deplace")).size(), 2);
    QCOMPARE(pastilleEcart(ecarts.at(3)), std::make_pair(QStringLiteral("Cas"), Ton::neutre));
    // With both decided, three chips remain: everything, not found and moved. The one for pending
    // decisions disappears rather than showing 0.
    const QList<Ecart> decides{ecarts.at(1), ecarts.at(2)};
    QCOMPARE(enteteEcarts(decides), "Écarts · 2 · tous décidés");
    QCOMPARE(pucesFiltreEcarts(decides).size(), 3);
}

// The expected lists hold the keys of the fields in error. They must be written in alphabetical
// order, because QMap returns its keys sorted: "date_arrete" comes before "libelle".
void TestTextesCampagne::nouvelleCampagne_data()
{
    QTest::addColumn<QString>("nom");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QStringList>("erreurs");
    // Spaces around the name or the date are tolerated, and the next row also accepts dots and
    // single digits. A name made only of spaces, however, counts as missing.
    QTest::addRow("correct") << " Inventaire 2025 "
                             << "31/12/2025" << QStringList{};
    QTest::addRow("séparateurs admis") << "A"
                                       << " 1.2.2025 " << QStringList{};
    QTest::addRow("nom de blancs") << "   "
                                   << "31/12/2025" << QStringList{"libelle"};
    // The form is right but the day does not exist: checking the pattern alone would let it
    // through.
    QTest::addRow("31 février") << "A"
                                << "31/02/2025" << QStringList{"date_arrete"};
    QTest::addRow("pas une date") << "A"
                                  << "fin d'année" << QStringList{"date_arrete"};
    // Both mistakes are reported at once, so a first error must not stop the checks.
    QTest::addRow("les deux") << ""
                              << "2025-12-31x" << QStringList{"date_arrete", "libelle"};
}

void TestTextesCampagne::nouvelleCampagne()
{
    QFETCH(QString, nom);
    QFETCH(QString, date);
    QFETCH(QStringList, erreurs);
    const QMap<QString, QString> lues = erreursNouvelleCampagne(nom, date);
    QCOMPARE(lues.keys(), erreurs);
    // Messages are compared only for the keys present; the comparison of keys above already
    // guarantees that the expected ones are there.
    if (lues.contains(QStringLiteral("libelle")))
        QCOMPARE(lues.value(QStringLiteral("libelle")), "Donnez un nom à la campagne.");
    if (lues.contains(QStringLiteral("date_arrete")))
        QCOMPARE(lues.value(QStringLiteral("date_arrete")), "Date au format jj/mm/aaaa.");
}

void TestTextesCampagne::arbreDesZones()
{
    // Two places are added to the shared index: a cupboard below the office, not a counting zone,
    // and a place whose parent 99 does not exist but which is one.
    QList<Lieu> lieux = index().lieux();
    lieux << Lieu{.id = 5, .parentId = 3, .libelle = QStringLiteral("Placard"), .chemin = QStringLiteral("1/3/5")}
          << Lieu{.id = 8,
                  .parentId = 99,
                  .libelle = QStringLiteral("Orphelin"),
                  .chemin = QStringLiteral("99/8"),
                  .zoneInventaire = true};
    // A new index is built from the extended list; the shared helper returns a fresh one on each
    // call and is not affected.
    const IndexLieux idx(lieux);
    QStringList arbre;
    // Two spaces per level make the depth readable in the expected strings: "Placard", at level 2,
    // is preceded by four.
    for (const auto &[lieu, niveau] : arbreLieuxZones(idx))
        arbre << QString(niveau * 2, u' ') + lieu.libelle;
    // Les fermés et ce qui est dessous sont absents ; l'orphelin est à la racine.
    QCOMPARE(arbre, QStringList({"Siège", "  Bureau", "    Placard", "Orphelin"}));
    // Une zone fermée ne compte pas ; une seule garde le pluriel.
    QCOMPARE(avisZonesNouvelleCampagne(idx),
             "Zones à compter : les 2 zones d’inventaire du dossier. Vous pourrez en ajouter ou en retirer avant "
             "l’ouverture.");
    QCOMPARE(avisZonesNouvelleCampagne(index()),
             "Zones à compter : les 1 zones d’inventaire du dossier. Vous pourrez en ajouter ou en retirer avant "
             "l’ouverture.");
    // An index with no places at all leads to a different sentence, which announces a count by
    // whole site.
    QCOMPARE(avisZonesNouvelleCampagne(IndexLieux()),
             "Le dossier n’a pas encore de zone d’inventaire : chaque site sera compté d’un bloc. Vous pourrez "
             "choisir les zones avant l’ouverture.");
}

// The .moc file must be included after the class: as Q_OBJECT is used in a .cpp file, that is
// where the generated code for its slots comes in.
QTEST_MAIN(TestTextesCampagne)
#include "tst_textes_campagne.moc"
