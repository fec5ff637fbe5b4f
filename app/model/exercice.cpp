/*
 * Reads accounting years, years that can be opened, and calculation anomalies from JSON.
 * lireAnomalies applies lireAnomalieJson to each element of a list and is shared with other
 * replies, such as the accounting entries.
 */
#include "model/exercice.h"
#include "model/lecteur_json.h"

#include "model/lecture_stricte.h"

Exercice lireExerciceJson(const ValeurLue &objet)
{
    const LecteurJson l(objet, "Exercice");
    // The start and end dates have no empty form in the struct, so they go through dateRequise;
    // the closing date is optional and uses date.
    return {
        .id = l.entierRequis("id"),
        .libelle = l.texteBrut("libelle"),
        .debut = l.dateRequise("debut"),
        .fin = l.dateRequise("fin"),
        .statut = l.texteBrut("statut"),
        .clotureLe = l.date("cloture_le"),
    };
}

ExerciceOuvrable lireExerciceOuvrableJson(const ValeurLue &objet)
{
    const LecteurJson l(objet, "ExerciceOuvrable");
    return {
        .libelle = l.texteBrut("libelle"),
        .debut = l.dateRequise("debut"),
        .fin = l.dateRequise("fin"),
    };
}

Anomalie lireAnomalieJson(const ValeurLue &objet)
{
    const LecteurJson l(objet, "Anomalie");
    return {
        .bien = l.entier("bien"),
        .message = l.texte("message", {}),
        .numero = texteStrict(l, "numero"),
    };
}

QList<Anomalie> lireAnomalies(const ValeurLue &valeur)
{
    return lireListeStricte(valeur, "Anomalie", lireAnomalieJson);
}
