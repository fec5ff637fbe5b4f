/*
 * Builds the reference data of a dossier (places, place types and asset families) from JSON
 * objects. Each reader demands an id; the other fields fall back to a default or stay empty.
 */
#include "model/lieux.h"
#include "model/lecteur_json.h"

Lieu lireLieuJson(const ValeurLue &objet)
{
    const LecteurJson l(objet, "Lieu");
    // biens is read without a default, so a count that was not requested stays distinct from a
    // count of 0.
    return {
        .id = l.entierRequis("id"),
        .parentId = l.entier("parent_id"),
        .code = l.texte("code"),
        .codeComplet = l.texte("code_complet"),
        .typeLieuId = l.entier("type_lieu_id"),
        .libelle = l.texte("libelle", {}),
        .chemin = l.texte("chemin", {}),
        .zoneInventaire = l.drapeau("zone_inventaire", false),
        .actif = l.drapeau("actif", true),
        .biens = l.entier("biens"),
    };
}

TypeLieu lireTypeLieuJson(const ValeurLue &objet)
{
    const LecteurJson l(objet, "TypeLieu");
    return {
        .id = l.entierRequis("id"),
        .libelle = l.texte("libelle", {}),
        .ordre = l.entier("ordre", 0),
        .prefixe = l.texte("prefixe"),
        .chiffres = l.entier("chiffres"),
        .lieux = l.entier("lieux", 0),
    };
}

Famille lireFamilleJson(const ValeurLue &objet)
{
    const LecteurJson l(objet, "Famille");
    // A missing methode reads as "lineaire"; a given one is kept as it is, with no check against a
    // list here.
    return {
        .id = l.entierRequis("id"),
        .code = l.texte("code"),
        .libelle = l.texte("libelle", {}),
        .compte = l.texte("compte"),
        .methode = l.texte("methode").value_or(QStringLiteral("lineaire")),
        .dureeMoisComptable = l.entier("duree_mois_comptable"),
        .dureeMoisFiscale = l.entier("duree_mois_fiscale"),
        .coefficient = l.nombre("coefficient"),
        .tvaDeductible = l.drapeau("tva_deductible", true),
    };
}
