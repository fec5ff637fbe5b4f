/*
 * Reads two separate server replies, the dashboard and the asset statistics. The dashboard reader
 * hands each part to its own reader, and tasks, their elements and recent activity end in the same
 * target reader. Amounts are read without a fallback, so a missing amount stays distinct from a
 * real zero, while simple asset counts fall back to 0.
 */
#include "model/tableau_de_bord.h"
#include "model/lecteur_json.h"

TableauDeBord lireTableauDeBordJson(const ValeurLue &reponse)
{
    const LecteurJson l(reponse, "TableauDeBord");
    // The year goes straight to its reader, so an ExerciceTableauDeBord is built whatever stands
    // under the key. Figures and inventory pass through l.objet instead, which leaves room for
    // their absence.
    return {
        .exercice = lireExerciceTableauDeBordJson(l["exercice"]),
        .chiffres = l.objet("chiffres", lireChiffresTableauDeBordJson),
        .inventaire = l.objet("inventaire", lireInventaireTableauDeBordJson),
        .aFaire = l.listeObjets("a_faire", lireTacheAFaireJson),
        .activite = l.listeObjetsOuRien("activite", lireActiviteRecenteJson),
    };
}

ExerciceTableauDeBord lireExerciceTableauDeBordJson(const ValeurLue &valeur)
{
    // The year is closed only when the status is exactly the text "cloture". texteUtf8 gives an
    // empty optional for anything but text, and that never equals a string, so a missing status
    // means open and raises no error.
    const LecteurJson l(valeur, "ExerciceTableauDeBord");

    // non gardé : "debut"
    return {
        .libelle = l.texte("libelle", {}),
        .fin = l.date("fin"),
        .cloture = texteUtf8(l["statut"]) == std::string_view("cloture"),
    };
}

ChiffresTableauDeBord lireChiffresTableauDeBordJson(const ValeurLue &objet)
{
    const LecteurJson l(objet, "ChiffresTableauDeBord");
    // biens to sortis are counts with 0 as fallback; the next four have none, so a caller must
    // handle their absence before showing or adding them.
    return {
        .biens = l.entier("biens", 0),
        .composants = l.entier("composants", 0),
        .aQualifier = l.entier("a_qualifier", 0),
        .sortis = l.entier("sortis", 0),
        .valeurOrigine = l.entier("valeur_origine"),
        .valeurNette = l.entier("valeur_nette"),
        .dotations = l.entier("dotations"),
        .totalementAmortis = l.entier("totalement_amortis"),
        .postes = l.listeObjets("postes", lirePosteChiffresJson),
    };
}

PosteChiffres lirePosteChiffresJson(const ValeurLue &objet)
{
    const LecteurJson l(objet, "PosteChiffres");
    return {
        .code = l.texteBrut("code"),
        .libelle = l.texteBrut("libelle"),
        .biens = l.entier("biens", 0),
        // non gardé : "brut"
        .vnc = l.entier("vnc"),
    };
}

InventaireTableauDeBord lireInventaireTableauDeBordJson(const ValeurLue &objet)
{
    const LecteurJson l(objet, "InventaireTableauDeBord");
    // The two fields of the nested "pv" object are flattened into pvNumero and pvStatut, so no
    // separate type is needed for them.
    const LecteurJson pv = l.sous("pv");
    return {
        .id = l.entierRequis("id"),
        .libelle = l.texteBrut("libelle"),
        .statut = lireStatutCampagne(l["statut"]),
        .dateArrete = l.date("date_arrete"),
        .zones = l.entier("zones", 0),
        .zonesCloses = l.entier("zones_closes", 0),
        .attendus = l.entier("attendus"),
        .trouves = l.entier("trouves"),
        .ecartsADecider = l.entier("ecarts_a_decider"),
        .pvNumero = pv.texte("numero"),
        .pvStatut = pv.texte("statut"),
    };
}

TacheAFaire lireTacheAFaireJson(const ValeurLue &objet)
{
    const LecteurJson l(objet, "TacheAFaire");
    // A task may have no target, and its elements carry their own, each read separately: a target
    // on the task is not passed down to them.
    return {
        .cle = l.texteBrut("cle"),
        .nombre = l.entier("nombre", 0),
        .titre = l.texteBrut("titre"),
        .detail = l.texte("detail"),
        .ton = l.texte("ton", QStringLiteral("info")),
        .cible = lireCibleNavigationJson(l["cible"]),
        .elements = l.listeObjets("elements", lireElementTacheJson),
    };
}

ElementTache lireElementTacheJson(const ValeurLue &objet)
{
    const LecteurJson l(objet, "ElementTache");
    // This reader also serves the object of a recent activity, so a key changed here affects both
    // the task list and the activity list.
    return {
        .texte = l.texteBrut("texte"),
        .detail = l.texte("detail"),
        .cible = lireCibleNavigationJson(l["cible"]),
    };
}

std::optional<CibleNavigation> lireCibleNavigationJson(const ValeurLue &valeur)
{
    const LecteurJson l(valeur, "CibleNavigation");
    // "ecran" alone decides whether there is a target. {"id": 5} gives nothing, while {"ecran":
    // "biens", "id": 5} gives a target with id 5 and no status. Callers pass l["cible"] without
    // testing it, so this check also covers a null target.
    if (l["ecran"].is_null())
        return std::nullopt;
    return CibleNavigation{
        .ecran = l.texteBrut("ecran"),
        .id = l.entier("id"),
        .statut = l.texte("statut"),
    };
}

ActiviteRecente lireActiviteRecenteJson(const ValeurLue &objet)
{
    const LecteurJson l(objet, "ActiviteRecente");
    (void)l.entierRequis("id"); // requis, non gardé
    // non gardé : "action"
    return {
        .libelle = l.texteBrut("libelle"),
        .quand = l.date("quand"),
        .par = l.texte("par"),
        .objet = l.objet("objet", lireElementTacheJson),
    };
}

StatistiquesBiens lireStatistiquesJson(const ValeurLue &reponse)
{
    // Several keys are the same as in lireChiffresTableauDeBordJson, but here they sit at the top
    // of the reply and not under "chiffres". A renamed key has to be changed in both readers.
    const LecteurJson l(reponse, "StatistiquesBiens");
    // non gardé : "exercice"
    return {
        .finExercice = l.date("fin_exercice"),
        .biens = l.entier("biens", 0),
        .composants = l.entier("composants", 0),
        .aQualifier = l.entier("a_qualifier", 0),
        .sortis = l.entier("sortis", 0),
        .valeurOrigine = l.entier("valeur_origine"),
        .valeurNette = l.entier("valeur_nette"),
        .inventaire = l.objet("inventaire", lireInventaireStatistiquesJson),
    };
}

InventaireStatistiques lireInventaireStatistiquesJson(const ValeurLue &objet)
{
    const LecteurJson l(objet, "InventaireStatistiques");
    (void)l.entierRequis("id"); // requis, non gardé
    // Unlike in the dashboard's inventory, attendus and trouves fall back to 0 here, so a missing
    // count cannot be told from a real zero.
    return {
        .libelle = l.texte("libelle", {}),
        .attendus = l.entier("attendus", 0),
        .trouves = l.entier("trouves", 0),
    };
}
