/*
 * Reads the state of the server's backups: whether a password exists, the current alert, then the
 * destinations, the dossiers and the past runs, each list with its own element reader. Dates and
 * messages stay optional, so something that has not happened is not confused with a real value.
 */
#include "model/sauvegardes.h"
#include "model/lecteur_json.h"

#include "model/lecture_stricte.h"

EtatSauvegardes lireEtatSauvegardesJson(const ValeurLue &reponse)
{
    const LecteurJson l(reponse, "EtatSauvegardes");
    // non gardés : "alerte_jours", "demandee"
    return {
        .motDePasse = l.drapeau("mot_de_passe", false),
        .alerte = texteStrict(l, "alerte"),
        .destinations = listeStricte(l, "destinations", lireDestinationSauvegardeJson),
        .dossiers = listeStricte(l, "dossiers", lireSauvegardeDossierJson),
        .passages = listeStricte(l, "passages", lirePassageSauvegardeJson),
    };
}

DestinationSauvegarde lireDestinationSauvegardeJson(const ValeurLue &objet)
{
    const LecteurJson l(objet, "DestinationSauvegarde");
    // "libelle" quand il est là et non nul, sinon la clé telle qu'envoyée.
    const QString libelle = l["libelle"].is_null() ? l.texteBrut("destination") : l.texteBrut("libelle");
    // For {"destination": "local"} without a label, both fields hold "local"; the key is kept
    // apart so that a label never replaces it. The four flags fall back to false, so a destination
    // counts as set up or available only when the server says so.
    return {
        .destination = l.texteBrut("destination"),
        .libelle = libelle,
        .reglee = l.drapeau("reglee", false),
        .disponible = l.drapeau("disponible", false),
        .enCours = l.drapeau("en_cours", false),
        .enRetard = l.drapeau("en_retard", false),
        .raison = texteStrict(l, "raison"),
        .derniereReussie = l.date("derniere_reussie"),
        .dernierEchec = l.date("dernier_echec"),
        .derniereErreur = texteStrict(l, "derniere_erreur"),
        .dernierEssai = l.date("dernier_essai"),
    };
}

SauvegardeDossier lireSauvegardeDossierJson(const ValeurLue &objet)
{
    const LecteurJson l(objet, "SauvegardeDossier");
    // The id is required but the two dates are read independently: a dossier may have a local
    // backup, an online one, both or neither.
    return {
        .id = l.entierRequis("id"),
        .code = l.texteBrut("code"),
        .nom = l.texteBrut("nom"),
        .local = l.date("local"),
        .enLigne = l.date("en_ligne"),
    };
}

PassageSauvegarde lirePassageSauvegardeJson(const ValeurLue &objet)
{
    // octetsAjoutes is read without a fallback: 0 would mean a run that added nothing, while an
    // empty value means that no figure is known.
    const LecteurJson l(objet, "PassageSauvegarde");
    (void)l.entierRequis("id"); // requis, non gardé
    // non gardés : "fin", "envoyes", "inchanges"
    return {
        .destination = l.texteBrut("destination"),
        .type = l.texte("type", QStringLiteral("sauvegarde")),
        .statut = l.texteBrut("statut"),
        .debut = l.date("debut"),
        .octetsAjoutes = l.entier("octets_ajoutes"),
        .message = texteStrict(l, "message"),
        .demandePar = texteStrict(l, "demande_par"),
    };
}
