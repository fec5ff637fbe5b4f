/*
 * Builds inventory records from server JSON, from the top down: lireCampagneJson hands each zone
 * to lireZoneCampagneJson, which hands each team member to lireMembreEquipeJson. Optional data
 * falls back to defaults or stays empty, but a missing required id in a nested record fails the
 * whole campaign, since nothing here catches the exception. Agents and gaps have their own entry
 * points.
 */
#include "model/inventaire.h"
#include "model/lecteur_json.h"

#include "model/lecture_stricte.h"

Campagne lireCampagneJson(const ValeurLue &objet)
{
    const LecteurJson l(objet, "Campagne");
    // Sans "nb_zones", le nombre d'éléments de "zones" quand c'en est une liste
    // (objets ou non : tous comptent).
    std::optional<qint64> nbZones = l.entier("nb_zones");
    // A count sent by the server wins over the list. Without it, two elements of which one is null
    // give nbZones 2 but a single entry in zones, because liste drops non-objects.
    if (!nbZones)
        if (const std::optional<std::size_t> n = tailleListe(l["zones"]))
            nbZones = qint64(*n);
    // Keeps "no summary" apart from an empty one: null leaves the field empty, while {} gives a
    // ResumeCampagne whose counters all read as 0.
    const std::optional<simdjson::dom::element> resume = l.objetOuRien("resume");
    const std::optional<simdjson::dom::element> pv = l.objetOuRien("pv");
    std::optional<PvCampagne> resumePv;
    if (pv) {
        const LecteurJson p(*pv, "Campagne.pv");
        // Only the exact text "signe" counts as signed. For null or a number texteUtf8 returns
        // nothing, and an empty optional never equals a string_view.
        resumePv = PvCampagne{
            .numero = p.texteBrut("numero"),
            .signe = texteUtf8(p["statut"]) == std::string_view("signe"),
        };
    }
    return {
        .id = l.entierRequis("id"),
        .libelle = l.texte("libelle", {}),
        .type = l.texte("type", QStringLiteral("annuelle")),
        .dateArrete = dateOu1erJanvier2000(l, "date_arrete"),
        .statut = lireStatutCampagne(l["statut"]),
        .creePar = l.texte("creee_par"),
        .ouverteLe = l.date("ouverte_le"),
        .terrainClosLe = l.date("terrain_clos_le"),
        .valideeLe = l.date("validee_le"),
        .valideePar = l.texte("validee_par"),
        .nbZones = nbZones,
        .resume = resume ? std::optional(lireResumeCampagneJson(*resume)) : std::nullopt,
        .zones = l.liste("zones", lireZoneCampagneJson),
        .pv = resumePv,
    };
}

ResumeCampagne lireResumeCampagneJson(const ValeurLue &valeur)
{
    ResumeCampagne resume;
    // Counters keep the server's own names, so a new one needs no change here. An unreadable
    // counter is stored as 0, which valeur also returns for an absent one.
    for (const auto [cle, v] : entrees(valeur))
        resume.compteurs.inserer(versQString(cle), lireEntier(v).value_or(0));
    return resume;
}

ZoneCampagne lireZoneCampagneJson(const ValeurLue &objet)
{
    const LecteurJson l(objet, "ZoneCampagne");
    // recomptage is true only for the literal true; a 1 or a "true" in quotes reads as false.
    return {
        .id = l.entierRequis("id"),
        .lieuId = l.entierRequis("lieu_id"),
        .libelle = l.texte("libelle", {}),
        .statut = l.texte("statut", QStringLiteral("a_faire")),
        .recomptage = l.drapeau("recomptage", false),
        .recompteLe = l.date("recompte_le"),
        .attendus = l.entier("attendus", 0),
        .trouves = l.entier("trouves", 0),
        .manquants = l.entier("manquants", 0),
        .entrants = l.entier("entrants", 0),
        .nouveaux = l.entier("nouveaux", 0),
        .equipe = l.liste("equipe", lireMembreEquipeJson),
    };
}

// The fallback to "user_nom" depends on null alone, so an empty "nom" is kept as it is. A missing
// "passage" means 1, the first count.
MembreEquipe lireMembreEquipeJson(const ValeurLue &objet)
{
    const LecteurJson l(objet, "MembreEquipe");
    // "nom" quand il est là et non nul, sinon "user_nom".
    const QString nom = l["nom"].is_null() ? l.texte("user_nom", {}) : l.texteBrut("nom");
    return {
        .id = l.entierRequis("id"),
        .userId = l.entierRequis("user_id"),
        .nom = nom,
        .passage = l.entier("passage", 1),
    };
}

AgentInventaire lireAgentInventaireJson(const ValeurLue &objet)
{
    const LecteurJson l(objet, "AgentInventaire");
    return {
        .id = l.entierRequis("id"),
        .nom = l.texte("nom", {}),
        .role = l.texte("role", {}),
    };
}

Ecart lireEcartJson(const ValeurLue &objet)
{
    const LecteurJson l(objet, "Ecart");
    // "bien" n'est lu que si c'est un objet ; sinon ses trois champs restent vides.
    const LecteurJson bien = l.sous("bien");
    // Une valeur qui n'est pas une liste ne donne aucune décision (sans échouer).
    const simdjson::dom::element decisions = l["decisions_possibles"];
    // lireCarte puts an empty object in place of any non-object before the copy, so detail and
    // parametres are always objects. The copy is needed because DOM elements are valid only during
    // the reading, while the Ecart is kept.
    return {
        .id = l.entierRequis("id"),
        .categorie = l.texteBrut("categorie"),
        .libelle = l.texte("libelle", {}),
        .decisionsPossibles = decisions.is_array() ? lireListeTextes(decisions) : QStringList(),
        .bienId = bien.entier("id"),
        .bienNumero = bien.texte("numero"),
        .bienDesignation = bien.texte("designation"),
        .zone = l.texte("zone"),
        .zoneId = l.entier("zone_id"),
        .detail = copierJson(lireCarte(l["detail"])),
        .decision = l.texte("decision"),
        .parametres = copierJson(lireCarte(l["parametres"])),
        .motif = l.texte("motif"),
        .decidePar = l.texte("decide_par"),
        .decideLe = l.date("decide_le"),
    };
}
