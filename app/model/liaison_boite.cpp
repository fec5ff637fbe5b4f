/*
 * Turns the JSON of a linked box, or of a box probed before linking, into plain structs. A missing
 * address becomes empty text, while the fields kept from texteStrict stay optional so that absence
 * remains visible.
 */
#include "model/liaison_boite.h"
#include "model/lecteur_json.h"

#include "model/lecture_stricte.h"

LiaisonBoite lireLiaisonBoiteJson(const ValeurLue &objet)
{
    const LecteurJson l(objet, "LiaisonBoite");
    (void)texteStrict(l, "empreinte"); // non gardée, mais un texte ou rien
    return {
        .adresse = l.texte("adresse", {}),
        .source = l.texte("source", {}),
        .relieLe = dateOu1erJanvier2000(l, "relie_le"),
        .box = texteStrict(l, "box"),
        .version = texteStrict(l, "version"),
        .empreinteLisible = texteStrict(l, "empreinte_lisible"),
        .reliePar = texteStrict(l, "relie_par"),
        .etat = texteStrict(l, "etat"),
    };
}

SondeBoite lireSondeBoiteJson(const ValeurLue &objet)
{
    const LecteurJson l(objet, "SondeBoite");
    (void)texteStrict(l, "mode"); // non gardé, mais un texte ou rien
    // Here empreinte is kept, unlike in LiaisonBoite, because it has to be sent back to link the
    // box.
    return {
        .adresse = l.texte("adresse", {}),
        .nom = texteStrict(l, "nom"),
        .version = texteStrict(l, "version"),
        .empreinte = texteStrict(l, "empreinte"),
        .empreinteLisible = texteStrict(l, "empreinte_lisible"),
    };
}
