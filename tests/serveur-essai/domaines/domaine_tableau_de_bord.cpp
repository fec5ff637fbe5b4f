// Le tableau de bord : l'exercice et l'activité viennent de "tableau-de-bord.json", les chiffres
// et les tâches sur les biens sont comptés sur le registre du moment. Un compte ne voit que ce
// que ses droits montrent : sans montants, aucun montant n'est envoyé.

#include "contexte_essai.h"
#include "domaines/chiffres_dossier.h"
#include "domaines/domaines.h"
#include "domaines/etat_administration.h"
#include "domaines/etat_exercices.h"
#include "domaines/etat_inventaire.h"
#include "domaines/etat_lieux.h"
#include "domaines/etat_registre.h"
#include "domaines/lecture_json.h"
#include "model/journal_audit.h"

#include <QMap>

namespace {

// Without the right to see amounts, the keys are left out altogether and not sent as 0 or null,
// both for the dossier and for each poste. Counts of assets are sent in both cases.
Json chiffres(const ChiffresDossier &c, bool montants)
{
    Json corps{{"biens", c.biens}, {"composants", c.composants}, {"a_qualifier", c.aQualifier}, {"sortis", c.sortis}};
    if (montants) {
        corps["valeur_origine"] = c.valeurOrigine;
        corps["valeur_nette"] = c.valeurNette;
        corps["dotations"] = c.dotations;
        corps["totalement_amortis"] = c.totalementAmortis;
    }
    Json postes = Json::array();
    for (auto it = c.postes.cbegin(); it != c.postes.cend(); ++it) {
        Json poste{{"code", versStdString(it.key())}, {"libelle", versStdString(it->libelle)}, {"biens", it->biens}};
        if (montants) {
            poste["brut"] = it->brut;
            poste["vnc"] = it->vnc;
        }
        postes.push_back(std::move(poste));
    }
    corps["postes"] = postes;
    return corps;
}

// Les tâches sur les biens, recomptées ; les autres tâches du fichier restent telles quelles.
Json tache(Json modele, qint64 nombre, Json elements)
{
    // `modele` is a copy, so the seeded task keeps its own count and the other fields, such as the
    // key, pass through.
    modele["nombre"] = nombre;
    modele["elements"] = std::move(elements);
    return modele;
}

Json aFaire(ContexteEssai &contexte, const RequeteDossier &requete, const RegistreDossier &registre, const Json &seme)
{
    const LieuxDossier *lieux = lieuxDuDossier(contexte, requete.dossier());
    qint64 brouillons = 0, etiquettes = 0;
    Json elementsBrouillons = Json::array(), elementsEtiquettes = Json::array();
    // One pass over the register fills both lists. An asset is either a draft or a candidate for a
    // label, as the two branches require different statuses.
    for (const auto &[id, bien] : registre.biens) {
        const std::string statut = chaineDe(bien, "statut");
        if (statut == "brouillon") {
            // The counter covers all drafts but the list stops at five: twelve drafts give
            // "nombre" 12 with five elements.
            if (++brouillons <= 5) {
                const Json &lieu = bien.value("lieu_id", Json());
                // The detail is null when the dossier has no places, the draft has no place id or
                // that id is unknown.
                const Json *fiche = lieux && lieu.is_number_integer() ? lieux->lieu(lieu.get<qint64>()) : nullptr;
                elementsBrouillons.push_back(Json{{"texte", bien.value("designation", Json(""))},
                                                  {"detail", fiche ? fiche->value("libelle", Json()) : Json()},
                                                  {"cible", {{"ecran", "bien"}, {"id", id}}}});
            }
        } else if (statut == "actif" && bien.value("parent_id", Json()).is_null() &&
                   bien.value("etiquette", Json::object()).value("imprimee_le", Json()).is_null()) {
            // Counts active assets that are not components of another and have no print date; one
            // without an "etiquette" object counts as not printed.
            if (++etiquettes <= 5)
                elementsEtiquettes.push_back(
                    Json{{"texte", chaineDe(bien, "numero") + " · " + chaineDe(bien, "designation")},
                         {"detail", nullptr},
                         {"cible", {{"ecran", "bien"}, {"id", id}}}});
        }
    }
    // Chaque tâche ne va qu'à qui peut la faire.
    Json liste = Json::array();
    // The seeded file decides which tasks exist and in what order; the register only supplies the
    // numbers. A task it does not list is not added, even with drafts waiting, and a recounted
    // task at zero disappears.
    for (const Json &t : seme.value("a_faire", Json::array())) {
        const std::string cle = chaineDe(t, "cle");
        if (cle == "biens_a_qualifier") {
            if (requete.acces.possede(QStringLiteral("biens.qualifier")) && brouillons > 0)
                liste.push_back(tache(t, brouillons, elementsBrouillons));
        } else if (cle == "etiquettes") {
            if (requete.acces.possede(QStringLiteral("etiquettes.gerer")) && etiquettes > 0)
                liste.push_back(tache(t, etiquettes, elementsEtiquettes));
        } else if (requete.acces.possede(QStringLiteral("biens.voir"))) {
            // Any other key needs the right to see assets, and its seeded count is sent without
            // being checked against the register.
            liste.push_back(t);
        }
    }
    return liste;
}

// Les dernières lignes du journal, telles quelles : l'activité récente est celle du journal.
Json activite(ContexteEssai &contexte, qint64 dossier)
{
    Json lignes = Json::array();
    // The journal is kept newest first, so the first eight lines are the latest ones.
    for (const Json &l : etatAdministration(contexte).journaux.value(dossier)) {
        if (lignes.size() >= 8)
            break;
        const std::string type = chaineDe(l, "objet_type");
        // An object type outside these three has no screen to open, and its target stays null.
        const char *ecran = type == "Bien"       ? "bien"
                            : type == "Campagne" ? "campagne"
                            : type == "Lieu"     ? "lieux"
                                                 : nullptr;
        Json cible = ecran ? Json{{"ecran", ecran}} : Json();
        // "lieux" is opened without an id; the two other screens need the id of the object.
        if (ecran && type != "Lieu")
            cible["id"] = l.value("objet_id", Json());
        const QString action = versQString(chaineDe(l, "action"));
        // A line whose object is not text gets a null "objet" as a whole, target included.
        lignes.push_back(Json{{"id", l.value("id", Json())},
                              {"action", versStdString(action)},
                              {"libelle", versStdString(libelleActionJournal(action))},
                              {"quand", l.value("quand", Json())},
                              {"par", l.value("utilisateur_nom", Json())},
                              {"objet", l.value("objet", Json()).is_string()
                                            ? Json{{"texte", l["objet"]}, {"detail", nullptr}, {"cible", cible}}
                                            : Json()}});
    }
    return lignes;
}

Reponse tableauDeBord(ContexteEssai &contexte, const RequeteDossier &requete)
{
    const RegistreDossier *registre = registreDuDossier(contexte, requete.dossier());
    const Json seme = contexte.lireDonnee(QStringLiteral("dossiers/%1/tableau-de-bord.json").arg(requete.dossier()));
    // Both the register and the seeded file are needed; if one is missing the answer is "not
    // found" and not a half-filled page.
    if (!registre || !seme.is_object())
        return introuvable();
    // The answer starts as a copy of the file, so keys that are not replaced below are sent as
    // seeded.
    Json corps = seme;
    // The seeded year is replaced when the dossier has a current one; otherwise the file's own
    // value remains.
    if (ExercicesDossier *exercices = exercicesDuDossier(contexte, requete.dossier()))
        if (const ExerciceEssai *courant = exerciceCourant(*exercices)) {
            const Json e = courant->enJson();
            corps["exercice"] =
                Json{{"libelle", e["libelle"]}, {"debut", e["debut"]}, {"fin", e["fin"]}, {"statut", e["statut"]}};
        }
    corps["chiffres"] = chiffres(chiffresDossier(contexte, requete.dossier()), requete.acces.voirMontants);
    corps["inventaire"] = campagneEnCours(contexte, requete.dossier());
    corps["a_faire"] = aFaire(contexte, requete, *registre, seme);
    // Erasing is needed, not just skipping: the copy may already hold the seeded "activite", which
    // would then reach an account without the right to the journal.
    if (requete.acces.possede(QStringLiteral("journal.voir")))
        corps["activite"] = activite(contexte, requete.dossier());
    else
        corps.erase("activite");
    return Reponse::json(corps);
}

} // namespace

void poserDomaineTableauDeBord(ContexteEssai &contexte)
{
    ContexteEssai *c = &contexte;
    contexte.routes("tableau-de-bord")
        .lecture(QStringLiteral("/api/dossiers/{dossier}/tableau-de-bord"),
                 [c](const RequeteDossier &requete) { return tableauDeBord(*c, requete); });
}
