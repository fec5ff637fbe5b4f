/*
 * Reads the label counters, the batches of blank labels and the single labels of a batch from JSON
 * objects. Each function wraps its object in a LecteurJson and fills one struct from it, with no
 * state kept between calls. Keys read with a fallback fill plain fields, the others fill optional
 * ones.
 */
#include "model/etiquettes.h"
#include "model/lecteur_json.h"

CompteursEtiquettes lireCompteursEtiquettesJson(const ValeurLue &reponse)
{
    const LecteurJson l(reponse, "CompteursEtiquettes");
    return {
        .viergesLibres = l.entier("vierges_libres", 0),
        .etiquetables = l.entier("etiquetables", 0),
        .aImprimer = l.entier("a_imprimer", 0),
        .aRefaire = l.entier("a_refaire", 0),
        .imprimees = l.entier("imprimees", 0),
        .nonLues = l.entier("non_lues", 0),
        .lues = l.entier("lues", 0),
    };
}

LotEtiquettes lireLotEtiquettesJson(const ValeurLue &objet)
{
    const LecteurJson l(objet, "LotEtiquettes");
    return {
        .lot = l.entier("lot", 0),
        .quantite = l.entier("quantite", 0),
        .libres = l.entier("libres", 0),
        .posees = l.entier("posees", 0),
        .annulees = l.entier("annulees", 0),
        .premier = l.texte("premier"),
        .dernier = l.texte("dernier"),
        .creeLe = l.date("cree_le"),
        .creePar = l.texte("cree_par"),
    };
}

// The status stays a text and is not checked against a list, so a value other than the known ones
// reaches the caller as it is. The three bien fields are read through the nested reader, the rest
// through the outer one.
EtiquetteVierge lireEtiquetteViergeJson(const ValeurLue &objet)
{
    const LecteurJson l(objet, "EtiquetteVierge");
    // "bien" n'est lu que si c'est un objet : une étiquette libre ou annulée n'a pas de bien.
    const LecteurJson bien = l.sous("bien");
    // non gardés : "lot", "posee_le"
    return {
        .numero = l.texte("numero", {}),
        .statut = l.texte("statut", QStringLiteral("libre")),
        .bienId = bien.entier("id"),
        .bienNumero = bien.texte("numero"),
        .bienDesignation = bien.texte("designation"),
        .poseePar = l.texte("posee_par"),
        .motif = l.texte("motif"),
    };
}
