// Le tableau de bord : l'exercice et l'activité viennent de "tableau-de-bord.json", les chiffres
// et les tâches sur les biens sont comptés sur le registre du moment. Un compte ne voit que ce
// que ses droits montrent : sans montants, aucun montant n'est envoyé.

#include "contexte_essai.h"
#include "domaines/domaines.h"
#include "domaines/etat_lieux.h"
#include "domaines/etat_registre.h"

#include <QMap>

namespace {

bool estFeuilleActive(const Json &bien)
{
    return bien.value("statut", std::string()) == "actif" && bien.value("composants", 0) == 0;
}

qint64 montant(const Json &bien, const char *cle)
{
    const Json &valeur = bien.value(cle, Json());
    return valeur.is_number() ? valeur.get<qint64>() : 0;
}

Json chiffres(const RegistreDossier &registre, bool montants)
{
    struct Rubrique {
        QString libelle;
        qint64 biens = 0, brut = 0, vnc = 0;
    };
    QMap<QString, Rubrique> rubriques;
    qint64 biens = 0, composants = 0, aQualifier = 0, sortis = 0, valeur = 0, nette = 0, dotations = 0, amortis = 0;
    const int annee = registre.finExercice.year();
    for (const auto &[id, bien] : registre.biens) {
        const std::string statut = bien.value("statut", std::string());
        aQualifier += statut == "brouillon";
        sortis += statut == "sorti";
        if (statut != "actif")
            continue;
        ++biens;
        composants += !bien.value("parent_id", Json()).is_null();
        if (!estFeuilleActive(bien))
            continue;
        const Json *plan = planDeNature(bien, "comptable");
        valeur += montant(bien, "valeur_origine");
        nette += montant(bien, "vnc");
        dotations += amortissementCumule(bien, plan, annee) - amortissementCumule(bien, plan, annee - 1);
        const bool amortissable = plan && plan->value("methode", std::string()) != "non_amortissable";
        amortis += amortissable && !bien.value("en_cours", false) && montant(bien, "vnc") == 0;
        const Json &compte = bien.value("compte", Json());
        const auto [code, libelle] =
            rubriqueDuCompte(compte.is_string() ? versQString(compte.get<std::string>()) : QString());
        Rubrique &r = rubriques[code];
        r.libelle = libelle;
        ++r.biens;
        r.brut += montant(bien, "valeur_origine");
        r.vnc += montant(bien, "vnc");
    }
    Json corps{{"biens", biens}, {"composants", composants}, {"a_qualifier", aQualifier}, {"sortis", sortis}};
    if (montants) {
        corps["valeur_origine"] = valeur;
        corps["valeur_nette"] = nette;
        corps["dotations"] = dotations;
        corps["totalement_amortis"] = amortis;
    }
    Json postes = Json::array();
    for (auto it = rubriques.cbegin(); it != rubriques.cend(); ++it) {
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
    modele["nombre"] = nombre;
    modele["elements"] = std::move(elements);
    return modele;
}

Json aFaire(ContexteEssai &contexte, const RequeteDossier &requete, const RegistreDossier &registre, const Json &seme)
{
    const LieuxDossier *lieux = lieuxDuDossier(contexte, requete.dossier());
    qint64 brouillons = 0, etiquettes = 0;
    Json elementsBrouillons = Json::array(), elementsEtiquettes = Json::array();
    for (const auto &[id, bien] : registre.biens) {
        const std::string statut = bien.value("statut", std::string());
        if (statut == "brouillon") {
            if (++brouillons <= 5) {
                const Json &lieu = bien.value("lieu_id", Json());
                const Json *fiche = lieux && lieu.is_number_integer() ? lieux->lieu(lieu.get<qint64>()) : nullptr;
                elementsBrouillons.push_back(Json{{"texte", bien.value("designation", Json(""))},
                                                  {"detail", fiche ? fiche->value("libelle", Json()) : Json()},
                                                  {"cible", {{"ecran", "bien"}, {"id", id}}}});
            }
        } else if (statut == "actif" && bien.value("parent_id", Json()).is_null() &&
                   bien.value("etiquette", Json::object()).value("imprimee_le", Json()).is_null()) {
            if (++etiquettes <= 5)
                elementsEtiquettes.push_back(Json{
                    {"texte", bien.value("numero", std::string()) + " · " + bien.value("designation", std::string())},
                    {"detail", nullptr},
                    {"cible", {{"ecran", "bien"}, {"id", id}}}});
        }
    }
    // Chaque tâche ne va qu'à qui peut la faire.
    Json liste = Json::array();
    for (const Json &t : seme.value("a_faire", Json::array())) {
        const std::string cle = t.value("cle", std::string());
        if (cle == "biens_a_qualifier") {
            if (requete.acces.possede(QStringLiteral("biens.qualifier")) && brouillons > 0)
                liste.push_back(tache(t, brouillons, elementsBrouillons));
        } else if (cle == "etiquettes") {
            if (requete.acces.possede(QStringLiteral("etiquettes.gerer")) && etiquettes > 0)
                liste.push_back(tache(t, etiquettes, elementsEtiquettes));
        } else if (requete.acces.possede(QStringLiteral("biens.voir"))) {
            liste.push_back(t);
        }
    }
    return liste;
}

Reponse tableauDeBord(ContexteEssai &contexte, const RequeteDossier &requete)
{
    const RegistreDossier *registre = registreDuDossier(contexte, requete.dossier());
    const Json seme = contexte.lireDonnee(QStringLiteral("dossiers/%1/tableau-de-bord.json").arg(requete.dossier()));
    if (!registre || !seme.is_object())
        return introuvable();
    Json corps = seme;
    corps["chiffres"] = chiffres(*registre, requete.acces.voirMontants);
    corps["a_faire"] = aFaire(contexte, requete, *registre, seme);
    if (!requete.acces.possede(QStringLiteral("journal.voir")))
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
