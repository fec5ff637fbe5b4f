// Les calculs des campagnes d'essai : chiffres des zones, écarts de la clôture du terrain,
// application des décisions au registre à la validation.

#include "contexte_essai.h"
#include "domaines/etat_inventaire.h"
#include "domaines/etat_lieux.h"
#include "domaines/etat_registre.h"

#include <QDateTime>
#include <QSet>

namespace {

// Expects a JSON object, since value() throws on anything else. Missing, null and non-string
// values all read as empty.
QString texte(const Json &objet, const char *cle)
{
    const Json &v = objet.value(cle, Json());
    return v.is_string() ? versQString(v.get<std::string>()) : QString();
}

// Zero stands for a missing or non-integer value, so an asset without a place is searched for
// under place 0.
qint64 entier(const Json &objet, const char *cle)
{
    const Json &v = objet.value(cle, Json());
    return v.is_number_integer() ? v.get<qint64>() : 0;
}

// Only "sorti" counts as gone; drafts are present, and it is their missing number that keeps them
// out of the expected ones.
bool present(const Json &bien)
{
    return texte(bien, "statut") != u"sorti";
}

// Attendu sur le terrain : présent et numéroté (une fiche sans numéro ne se lit pas).
bool attendu(const Json &bien)
{
    return present(bien) && !texte(bien, "numero").isEmpty();
}

// Le bien de ce numéro, nul s'il n'y en a pas.
Json *bienDuCode(RegistreDossier &registre, const QString &code)
{
    // Scans in id order, so the lowest id wins if two assets share a number. Assets that have left
    // are matched too, which lets the closing report them as found again.
    for (auto &[id, bien] : registre.biens)
        if (texte(bien, "numero") == code)
            return &bien;
    return nullptr;
}

// A copy taken when the discrepancy is raised: later changes to the register do not show in it, so
// applying decisions goes back to the live asset through its id.
Json vueBienEcart(const Json &bien)
{
    return Json{{"id", bien.at("id")},
                {"numero", bien.value("numero", Json())},
                {"designation", bien.value("designation", Json())}};
}

} // namespace

QString CampagneEssai::statut() const
{
    return texte(donnees, "statut");
}

// Points into the campaign's own list, so the pointer must not be kept across a change to that
// list.
Json *CampagneEssai::zone(qint64 id)
{
    for (Json &z : zones)
        if (entier(z, "id") == id)
            return &z;
    return nullptr;
}

Json *CampagneEssai::ecart(qint64 id)
{
    for (Json &e : ecarts)
        if (entier(e, "id") == id)
            return &e;
    return nullptr;
}

void recalculerCampagne(ContexteEssai &contexte, qint64 dossier, CampagneEssai &c)
{
    // Raised before the early return, so the campaign is marked as computed even when the register
    // or the places are missing.
    c.calcule = true;
    RegistreDossier *registre = registreDuDossier(contexte, dossier);
    LieuxDossier *lieux = lieuxDuDossier(contexte, dossier);
    if (!registre || !lieux)
        return;
    for (Json &zone : c.zones) {
        const QSet<qint64> sousArbre = lieux->sousArbre(entier(zone, "lieu_id"));
        QSet<qint64> attendus;
        for (const auto &[id, bien] : registre->biens)
            if (attendu(bien) && sousArbre.contains(entier(bien, "lieu_id")))
                attendus.insert(id);
        qint64 trouves = 0, entrants = 0, nouveaux = 0;
        QSet<qint64> vus;
        for (const Json &releve : c.releves.value(entier(zone, "id"))) {
            const Json *bien = bienDuCode(*registre, texte(releve, "code"));
            if (!bien) {
                // Unknown codes are counted at each reading, whereas a known asset counts once per
                // zone however often it is scanned.
                ++nouveaux;
                continue;
            }
            const qint64 id = entier(*bien, "id");
            if (vus.contains(id))
                continue;
            vus.insert(id);
            // Anything recognised but not expected in this zone is an entrant, whether it is
            // recorded elsewhere or has already left the register.
            if (attendus.contains(id))
                ++trouves;
            else
                ++entrants;
        }
        const bool close = texte(zone, "statut") == u"close";
        zone["attendus"] = attendus.size();
        zone["trouves"] = trouves;
        // Nothing is called missing until the zone is closed. With 10 expected and 7 found, an
        // open zone shows 0 and a closed one shows 3.
        zone["manquants"] = close ? attendus.size() - trouves : 0;
        zone["entrants"] = entrants;
        zone["nouveaux"] = nouveaux;
    }
    // Comes after the loop because the summary adds up the "attendus" just written to the zones.
    calculerResume(contexte, dossier, c);
}

void calculerResume(ContexteEssai &contexte, qint64 dossier, CampagneEssai &c)
{
    // Les attendus sont ceux des zones telles qu'elles se montrent, les écarts ceux de la liste :
    // la page et ses zones disent les mêmes nombres.
    qint64 attendusTotal = 0;
    for (const Json &zone : c.zones)
        attendusTotal += entier(zone, "attendus");
    qint64 horsZones = 0;
    RegistreDossier *registre = registreDuDossier(contexte, dossier);
    LieuxDossier *lieux = lieuxDuDossier(contexte, dossier);
    // Without any zone, the out-of-zone count stays 0 instead of covering the whole register.
    if (registre && lieux && !c.zones.isEmpty()) {
        QSet<qint64> dansLesZones;
        for (const Json &zone : c.zones)
            dansLesZones.unite(lieux->sousArbre(entier(zone, "lieu_id")));
        for (const auto &[id, bien] : registre->biens)
            if (attendu(bien) && !dansLesZones.contains(entier(bien, "lieu_id")))
                ++horsZones;
    }
    Json resume{{"attendus", attendusTotal}, {"hors_zones", horsZones}};
    // Each category starts at zero so that the summary has these keys even when no discrepancy
    // falls under them.
    for (const char *cle :
         {"non_trouve", "deplace", "non_inscrit", "degrade", "doublon", "etiquette", "sorti", "description"})
        resume[cle] = 0;
    for (const Json &e : c.ecarts)
        resume[versStdString(texte(e, "categorie"))] = resume.value(versStdString(texte(e, "categorie")), 0) + 1;
    c.resume = resume;
}

// Builds the discrepancies in two passes: first where each asset was expected and seen, then one
// verdict per asset in id order, followed by the unknown codes. The list is rebuilt from empty, so
// decisions recorded on earlier entries are dropped.
void poserEcarts(ContexteEssai &contexte, qint64 dossier, InventaireDossier &inventaire, CampagneEssai &c)
{
    c.ecarts.clear();
    RegistreDossier *registre = registreDuDossier(contexte, dossier);
    LieuxDossier *lieux = lieuxDuDossier(contexte, dossier);
    if (!registre || !lieux)
        return;
    const auto nouvelEcart = [&](const char *categorie, const char *libelle, const Json &bien, const Json &zone,
                                 Json detail, QStringList decisions) {
        Json possibles = Json::array();
        for (const QString &d : decisions)
            possibles.push_back(versStdString(d));
        // Ids come from a counter shared by the dossier's campaigns, so entries rebuilt by another
        // call get new ids.
        Json e{{"id", inventaire.prochainEcart++},
               {"categorie", categorie},
               {"libelle", libelle},
               {"decisions_possibles", possibles},
               {"bien", bien},
               {"zone", zone.is_object() ? zone.value("libelle", Json()) : Json()},
               {"zone_id", zone.is_object() ? zone.value("id", Json()) : Json()},
               {"detail", std::move(detail)},
               {"decision", nullptr},
               {"parametres", Json::object()},
               {"motif", nullptr},
               {"decide_par", nullptr},
               {"decide_le", nullptr}};
        c.ecarts.append(std::move(e));
    };
    // Où chaque bien a été vu : zones dans l'ordre de la campagne.
    QHash<qint64, QList<qint64>> vuDans;
    // Holds the last non-empty condition read, following the order of the zones and then of the
    // readings.
    QHash<qint64, QString> etatVu;
    QList<std::pair<qint64, QString>> inconnus;
    QSet<qint64> attendusTous;
    QHash<qint64, qint64> zoneAttendue;
    for (const Json &zone : c.zones) {
        const qint64 idZone = entier(zone, "id");
        const QSet<qint64> sousArbre = lieux->sousArbre(entier(zone, "lieu_id"));
        for (const auto &[id, bien] : registre->biens)
            if (attendu(bien) && sousArbre.contains(entier(bien, "lieu_id"))) {
                attendusTous.insert(id);
                zoneAttendue.insert(id, idZone);
            }
        for (const Json &releve : c.releves.value(idZone)) {
            const Json *bien = bienDuCode(*registre, texte(releve, "code"));
            if (!bien) {
                inconnus.append({idZone, texte(releve, "code")});
                continue;
            }
            const qint64 id = entier(*bien, "id");
            // A zone is noted once per asset, so scanning the same label twice in one zone does
            // not make a duplicate.
            if (!vuDans.value(id).contains(idZone))
                vuDans[id].append(idZone);
            if (!texte(releve, "etat").isEmpty())
                etatVu.insert(id, texte(releve, "etat"));
        }
    }
    for (const auto &[id, bien] : registre->biens) {
        const QList<qint64> zones = vuDans.value(id);
        if (zones.isEmpty()) {
            // An unseen asset matters only if a zone expected it. Drafts, assets that have left
            // and those outside the zones are passed over in silence. The zone lookup can be
            // dereferenced because zoneAttendue is filled together with attendusTous.
            if (attendusTous.contains(id))
                nouvelEcart("non_trouve", "Attendu, pas vu", vueBienEcart(bien), *c.zone(zoneAttendue.value(id)),
                            Json{{"lieu_attendu", bien.value("lieu_id", Json())}},
                            {QStringLiteral("maintenir_en_recherche"), QStringLiteral("demander_sortie")});
            continue;
        }
        // The first zone in campaign order stands for the asset, even when it was seen in several.
        const Json &zone = *c.zone(zones.constFirst());
        // Tested before duplicates, so an asset that has left and was seen in two zones gives a
        // single "sorti" entry.
        if (!present(bien)) {
            nouvelEcart("sorti", "Sorti, mais retrouvé", vueBienEcart(bien), zone,
                        Json{{"date_sortie", bien.value("date_sortie", Json())},
                             {"motif_sortie", bien.value("motif_sortie", Json())}},
                        {QStringLiteral("reinscrire"), QStringLiteral("laisser")});
            continue;
        }
        // The continue skips the checks for a move and for condition: the zone to keep has to be
        // chosen first, and the detail lists the candidates.
        if (zones.size() > 1) {
            Json ids = Json::array();
            for (qint64 z : zones)
                ids.push_back(z);
            nouvelEcart("doublon", "Compté deux fois", vueBienEcart(bien), zone, Json{{"zones", ids}},
                        {QStringLiteral("transferer")});
            continue;
        }
        // An asset expected in no zone reads as zone 0 here, so finding it anywhere also counts as
        // a move.
        if (zoneAttendue.value(id) != zones.constFirst())
            nouvelEcart("deplace", "Trouvé dans une autre zone", vueBienEcart(bien), zone,
                        Json{{"lieu_enregistre", bien.value("lieu_id", Json())}},
                        {QStringLiteral("transferer"), QStringLiteral("laisser")});
        // Independent of the test above, so one asset can give both a move and a worn-out entry.
        // It follows the condition read in the field and does not compare it with the register.
        if (etatVu.value(id) == u"hors_service")
            nouvelEcart(
                "degrade", "Hors service", vueBienEcart(bien), zone, Json::object(),
                {QStringLiteral("mettre_a_jour"), QStringLiteral("demander_sortie"), QStringLiteral("laisser")});
    }
    // Les codes inconnus, avec les biens manquants de leur zone en suggestion.
    for (const auto &[idZone, code] : inconnus) {
        // This pass must follow the loop over the assets, because suggestions are taken from the
        // "non_trouve" entries that loop created.
        Json suggestions = Json::array();
        for (const Json &e : c.ecarts)
            if (texte(e, "categorie") == u"non_trouve" && entier(e, "zone_id") == idZone)
                suggestions.push_back(Json{{"bien_id", e.at("bien").at("id")},
                                           {"numero", e.at("bien").value("numero", Json())},
                                           {"designation", e.at("bien").value("designation", Json())},
                                           {"raisons", Json::array({"Manquant dans la même zone"})}});
        // The asset is null here, which appliquerDecisions checks before looking one up. A code
        // read twice gives two entries.
        nouvelEcart("non_inscrit", "Code inconnu", Json(), *c.zone(idZone),
                    Json{{"raison", "code_inconnu"}, {"code_lu", versStdString(code)}, {"suggestions", suggestions}},
                    {QStringLiteral("inscrire"), QStringLiteral("rapprocher"), QStringLiteral("ecarter")});
    }
}

// Changes the register in place, in list order, so two decisions on one asset both take effect.
// Entries without a decision, or with "laisser" or "maintenir_en_recherche", change nothing.
// Nothing here marks a decision as applied.
Json appliquerDecisions(ContexteEssai &contexte, qint64 dossier, CampagneEssai &c)
{
    // The tallies must all exist from the start, because compter reads them with at(), which
    // throws on a missing key.
    Json bilan{{"transferts", 0},      {"etats", 0},         {"sorties", 0},          {"fiches_gardees", 0},
               {"fiches_ecartees", 0}, {"a_reetiqueter", 0}, {"fiches_corrigees", 0}, {"rapprochements", 0}};
    RegistreDossier *registre = registreDuDossier(contexte, dossier);
    if (!registre)
        return bilan;
    const auto compter = [&](const char *cle) { bilan[cle] = bilan.at(cle).get<qint64>() + 1; };
    const auto lieuDeZone = [&](qint64 zone) -> Json {
        const Json *z = c.zone(zone);
        return z ? z->value("lieu_id", Json()) : Json();
    };
    for (const Json &e : c.ecarts) {
        const QString d = texte(e, "decision");
        const QString categorie = texte(e, "categorie");
        const Json &parametres = e.value("parametres", Json::object());
        Json *bien = e.value("bien", Json()).is_object() ? registre->bien(entier(e.at("bien"), "id")) : nullptr;
        if (d == u"transferer" && bien) {
            // For a duplicate, the zone comes from the decision's parameters, since the asset was
            // seen in several; otherwise it is the zone where it was found. The asset is then
            // recorded at the zone's own place, not at a more precise one below it.
            const qint64 zone = categorie == u"doublon" ? entier(parametres, "zone_id") : entier(e, "zone_id");
            (*bien)["lieu_id"] = lieuDeZone(zone);
            compter("transferts");
        } else if (d == u"mettre_a_jour" && bien) {
            (*bien)["etat"] = "hors_service";
            compter("etats");
        } else if (d == u"demander_sortie" && bien) {
            (*bien)["statut"] = "sorti";
            (*bien)["date_sortie"] = c.donnees.value("date_arrete", Json());
            (*bien)["motif_sortie"] =
                parametres.value("motif", Json()).is_string() ? parametres.at("motif") : Json("mise_au_rebut");
            // The exit carries the campaign's cut-off date, not today's, and the reason falls back
            // to "mise_au_rebut" when the decision names none as text.
            compter("sorties");
        } else if (d == u"reinscrire" && bien) {
            (*bien)["statut"] = "actif";
            (*bien)["date_sortie"] = nullptr;
            (*bien)["motif_sortie"] = nullptr;
            // Re-entries are added to the same tally as condition updates.
            compter("etats");
        } else if (d == u"inscrire") {
            // Only counted: this step creates no asset in the register.
            compter("fiches_gardees");
        } else if (d == u"ecarter") {
            compter("fiches_ecartees");
        } else if (d == u"reetiqueter") {
            compter("a_reetiqueter");
        } else if (d == u"corriger_fiche") {
            compter("fiches_corrigees");
        } else if (d == u"rapprocher") {
            // Le bien manquant a été vu là où le code inconnu a été lu.
            if (Json *manquant = registre->bien(entier(parametres, "bien_id"))) {
                (*manquant)["lieu_id"] = lieuDeZone(entier(e, "zone_id"));
                compter("rapprochements");
            }
        }
    }
    return bilan;
}

Json vueCampagne(const CampagneEssai &c, bool avecZones)
{
    // Works on a copy, so the zones and the summary added here do not end up in the campaign's own
    // data.
    Json vue = c.donnees;
    vue["nb_zones"] = c.zones.size();
    // Null tells the reader that no summary has been computed yet, as opposed to one full of
    // zeros.
    vue["resume"] = c.resume.is_object() ? c.resume : Json(nullptr);
    if (avecZones) {
        Json zones = Json::array();
        for (const Json &z : c.zones)
            zones.push_back(z);
        vue["zones"] = zones;
    }
    return vue;
}

// Gives a JSON null when the dossier has no inventory state or when none of its campaigns is still
// open or waiting for decisions.
Json campagneEnCours(ContexteEssai &contexte, qint64 dossier)
{
    InventaireDossier *inventaire = inventaireDuDossier(contexte, dossier);
    if (!inventaire)
        return nullptr;
    // La plus récente des campagnes ouvertes ou au terrain clos.
    for (auto it = inventaire->campagnes.rbegin(); it != inventaire->campagnes.rend(); ++it) {
        const CampagneEssai &c = it->second;
        if (c.statut() != u"ouverte" && c.statut() != u"terrain_clos")
            continue;
        // Adds up the figures stored on the zones without recomputing them, so they are as fresh
        // as the last recalculerCampagne.
        qint64 attendus = 0, trouves = 0, closes = 0, aDecider = 0;
        for (const Json &z : c.zones) {
            attendus += entier(z, "attendus");
            trouves += entier(z, "trouves");
            // The comparison adds 1 for a closed zone and 0 for any other.
            closes += texte(z, "statut") == u"close";
        }
        for (const Json &e : c.ecarts)
            aDecider += e.value("decision", Json()).is_null();
        // Pending decisions are reported only once the field work is closed; an open campaign
        // shows 0 whatever its list holds.
        return Json{{"id", it->first},
                    {"libelle", c.donnees.value("libelle", Json(""))},
                    {"statut", versStdString(c.statut())},
                    {"date_arrete", c.donnees.value("date_arrete", Json())},
                    {"zones", c.zones.size()},
                    {"zones_closes", closes},
                    {"attendus", attendus},
                    {"trouves", trouves},
                    {"ecarts_a_decider", c.statut() == u"terrain_clos" ? aDecider : 0},
                    {"pv", c.donnees.value("pv", Json())}};
    }
    return nullptr;
}
