// Le domaine des inventaires du serveur d'essai, par le vrai client : une campagne créée, ses
// zones et son équipe, les relevés du terrain, les écarts posés à la clôture, les décisions,
// la validation qui change le registre ; les refus et les droits.

#include "api/client_api.h"
#include "outils_inventaire.h"
#include "processus_essai.h"

#include <QTest>

#include <algorithm>

class TestDomaineInventaire : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY2(serveur_.demarrer(), "serveur d'essai introuvable ou muet"); }
    void campagneDuDebutALaValidation();
    void refusEtDroits();

private:
    ProcessusEssai serveur_;
};

void TestDomaineInventaire::campagneDuDebutALaValidation()
{
    const auto c = clientInventaire(serveur_.adresse());
    const Campagne creee = attendre(c->creerCampagne(1, Json{{"libelle", "Essai complet"},
                                                             {"type", "tournante"},
                                                             {"date_arrete", "2025-06-30"},
                                                             {"etiquetage", "avant"}}));
    QCOMPARE(creee.statut, StatutCampagne::brouillon);
    QCOMPARE(creee.type, "tournante");
    const qint64 id = creee.id;

    // Deux zones : le bureau de la direction (3) et la salle de réunion (6).
    const Campagne zonee = attendre(c->modifierZonesCampagne(1, id, {3, 6}));
    QCOMPARE(zonee.zones.size(), 2);
    const ZoneCampagne bureau = zonee.zones.at(0);
    const ZoneCampagne salle = zonee.zones.at(1);
    QCOMPARE(bureau.lieuId, 3);
    QVERIFY(bureau.libelle.endsWith(QStringLiteral(" › Bureau de la direction")));
    const auto biensBureau = biensDuLieu(*c, 3);
    const auto biensSalle = biensDuLieu(*c, 6);
    QVERIFY2(biensBureau.size() >= 2 && biensSalle.size() >= 2, "il faut des biens dans les deux lieux");
    QCOMPARE(bureau.attendus, biensBureau.size());

    const QList<AgentInventaire> agents = attendre(c->listerAgents(1));
    QVERIFY(agents.size() >= 2);
    attendre(c->creerAffectation(1, id, agents.at(1).id, bureau.id));
    // Les agents sont les utilisateurs du dossier.
    attendre(c->creerAffectation(1, id, agents.at(0).id, salle.id));
    QVERIFY(erreurApiDe(c->creerAffectation(1, id, agents.at(1).id, bureau.id)));
    attendre(c->lancerCampagne(1, id));
    QCOMPARE(attendre(c->lireCampagne(1, id)).statut, StatutCampagne::ouverte);

    // Le bureau : tout sauf son dernier bien, plus un bien de la salle et un code inconnu.
    QStringList codesBureau;
    for (int i = 0; i + 1 < biensBureau.size(); ++i)
        codesBureau << biensBureau.at(i).second;
    const auto [deplace, codeDeplace] = biensSalle.constLast();
    codesBureau << codeDeplace << QStringLiteral("INCONNU-42");
    QStringList codesSalle;
    for (int i = 0; i + 1 < biensSalle.size(); ++i)
        codesSalle << biensSalle.at(i).second;
    releverZone(*c, id, bureau.id, codesBureau);
    releverZone(*c, id, salle.id, codesSalle);
    const Campagne comptee = attendre(c->lireCampagne(1, id));
    QCOMPARE(comptee.zones.at(0).statut, "close");
    QCOMPARE(comptee.zones.at(0).trouves, biensBureau.size() - 1);
    QCOMPARE(comptee.zones.at(0).entrants, 1);
    QCOMPARE(comptee.zones.at(0).nouveaux, 1);

    attendre(c->cloturerTerrain(1, id));
    QList<Ecart> ecarts = attendre(c->listerEcarts(1, id));
    QStringList categories;
    for (const Ecart &e : ecarts)
        categories << e.categorie;
    categories.sort();
    QCOMPARE(categories, QStringList({"deplace", "non_inscrit", "non_trouve"}));
    const auto parCategorie = [&](const char *categorie) {
        return *std::find_if(ecarts.cbegin(), ecarts.cend(),
                             [&](const Ecart &e) { return e.categorie == QLatin1String(categorie); });
    };
    const Ecart manquant = parCategorie("non_trouve");
    QCOMPARE(*manquant.bienId, biensBureau.constLast().first);
    // Le code inconnu du bureau propose le manquant du bureau.
    const Json suggestions = parCategorie("non_inscrit").detail.at("suggestions");
    QCOMPARE(suggestions.size(), std::size_t(1));
    QCOMPARE(suggestions.at(0).at("bien_id").get<qint64>(), *manquant.bienId);

    // Valider avec des écarts en attente : refusé.
    QVERIFY(erreurApiDe(c->validerCampagne(1, id)));
    attendre(c->enregistrerDecisionEcart(1, id, parCategorie("deplace").id, QStringLiteral("transferer"), std::nullopt,
                                         std::nullopt));
    QVERIFY(erreurApiDe(c->enregistrerDecisionEcart(1, id, parCategorie("deplace").id, QStringLiteral("inconnue"),
                                                    std::nullopt, std::nullopt)));
    attendre(c->enregistrerDecisionEcart(1, id, parCategorie("non_inscrit").id, QStringLiteral("rapprocher"),
                                         std::nullopt, Json{{"bien_id", *manquant.bienId}, {"regle", "suggestion"}}));
    ecarts = attendre(c->listerEcarts(1, id));
    const Ecart retrouve = parCategorie("non_trouve");
    QCOMPARE(retrouve.decision, QStringLiteral("retrouve"));
    QCOMPARE(retrouve.parametres.at("ecart_id").get<qint64>(), parCategorie("non_inscrit").id);

    const CarteOrdonnee<qint64> bilan = attendre(c->validerCampagne(1, id));
    QCOMPARE(bilan.valeur(QStringLiteral("transferts"), -1), 1);
    QCOMPARE(bilan.valeur(QStringLiteral("rapprochements"), -1), 1);
    QCOMPARE(bilan.valeur(QStringLiteral("sorties"), -1), 0);
    // Le bien vu dans le bureau y est désormais rangé.
    QCOMPARE(lieuDuBien(*c, deplace), 3);
    const Campagne validee = attendre(c->lireCampagne(1, id));
    QCOMPARE(validee.statut, StatutCampagne::validee);
    QVERIFY(validee.valideePar);
    QVERIFY(erreurApiDe(c->rouvrirTerrain(1, id)));
}

void TestDomaineInventaire::refusEtDroits()
{
    const auto awa = clientInventaire(serveur_.adresse());
    const auto koffi =
        clientInventaire(serveur_.adresse(), QStringLiteral("koffi@exemple.ci"), QStringLiteral("Koffi-Essai-2026"));
    // Koffi compte, mais ne crée ni ne valide rien.
    const std::optional<ErreurApi> refus = erreurApiDe(koffi->creerCampagne(
        1,
        Json{{"libelle", "Par Koffi"}, {"type", "annuelle"}, {"date_arrete", "2025-12-31"}, {"etiquetage", "apres"}}));
    QVERIFY(refus);
    QCOMPARE(refus->statut(), 403);
    QVERIFY(!attendre(koffi->listerCampagnes(1)).isEmpty());

    // Sans nom ni date : erreurs de champs.
    const std::optional<ErreurApi> champs = erreurApiDe(awa->creerCampagne(
        1, Json{{"libelle", " "}, {"type", "annuelle"}, {"date_arrete", ""}, {"etiquetage", "apres"}}));
    QVERIFY(champs);
    QVERIFY(champs->erreursChamps().contains(QStringLiteral("libelle")));
    QVERIFY(champs->erreursChamps().contains(QStringLiteral("date_arrete")));

    const Campagne c = attendre(awa->creerCampagne(
        1, Json{{"libelle", "Refus"}, {"type", "annuelle"}, {"date_arrete", "2025-12-31"}, {"etiquetage", "apres"}}));
    QVERIFY(erreurApiDe(awa->modifierZonesCampagne(1, c.id, {})));
    QVERIFY(erreurApiDe(awa->cloturerTerrain(1, c.id)));
    attendre(awa->lancerCampagne(1, c.id));
    // Ouverte : les zones ne bougent plus.
    QVERIFY(erreurApiDe(awa->modifierZonesCampagne(1, c.id, {3})));

    // Le terrain rouvert efface les décisions et les écarts.
    const Campagne ouverte = attendre(awa->lireCampagne(1, c.id));
    releverZone(*awa, c.id, ouverte.zones.at(0).id, {});
    attendre(awa->cloturerTerrain(1, c.id));
    QVERIFY(!attendre(awa->listerEcarts(1, c.id)).isEmpty());
    attendre(awa->rouvrirTerrain(1, c.id));
    QVERIFY(attendre(awa->listerEcarts(1, c.id)).isEmpty());
    QCOMPARE(attendre(awa->lireCampagne(1, c.id)).statut, StatutCampagne::ouverte);

    // Contre-comptage : jamais par un agent du premier passage.
    const QList<AgentInventaire> agents = attendre(awa->listerAgents(1));
    const qint64 zone = ouverte.zones.at(0).id;
    attendre(awa->creerAffectation(1, c.id, agents.at(1).id, zone));
    QVERIFY(erreurApiDe(awa->demanderRecomptage(1, c.id, zone, agents.at(1).id)));
    // L'autre utilisateur du dossier contre-compte.
    attendre(awa->demanderRecomptage(1, c.id, zone, agents.at(0).id));
    const ZoneCampagne recomptee = attendre(awa->lireCampagne(1, c.id)).zones.at(0);
    QVERIFY(recomptee.recomptage);
    QVERIFY(!recomptee.recompteLe);
    QCOMPARE(recomptee.equipe.constLast().passage, 2);
}

QTEST_GUILESS_MAIN(TestDomaineInventaire)
#include "tst_domaine_inventaire.moc"
