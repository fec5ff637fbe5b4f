/*
 * Builds the accounting entries of a year from the server's reply, from the outside in. The reply
 * reader hands lireEcritureJson to listeStricte, and that one hands it lireLigneEcritureJson in
 * turn. The two totals are taken from the reply, not summed from the lines.
 */
#include "model/ecritures.h"
#include "model/lecteur_json.h"

#include "model/exercice.h"
#include "model/lecture_stricte.h"

EcrituresExercice lireEcrituresExerciceJson(const ValeurLue &reponse)
{
    const LecteurJson l(reponse, "EcrituresExercice");
    (void)lireAnomalies(l["anomalies"]); // non gardées, mais mal formées elles font échouer
    return {
        .ecritures = listeStricte(l, "ecritures", lireEcritureJson),
        .totalDebit = l.entier("total_debit", 0),
        .totalCredit = l.entier("total_credit", 0),
    };
}

Ecriture lireEcritureJson(const ValeurLue &objet)
{
    const LecteurJson l(objet, "Ecriture");
    return {
        .date = l.date("date"),
        .libelle = l.texte("libelle", {}),
        .lignes = listeStricte(l, "lignes", lireLigneEcritureJson),
        .equilibree = l.drapeau("equilibree", true),
    };
}

LigneEcriture lireLigneEcritureJson(const ValeurLue &objet)
{
    const LecteurJson l(objet, "LigneEcriture");
    // Designated initializers must follow the struct's field order, hence credit before debit.
    return {
        .compte = l.texteBrut("compte"),
        .credit = l.entier("credit", 0),
        .debit = l.entier("debit", 0),
        .libelle = l.texte("libelle", {}),
    };
}
