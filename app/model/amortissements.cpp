/*
 * Converts the server's depreciation responses into plain structures: the table for a financial
 * year, the totals per account, and the outcome of a recalculation. Each response reader delegates
 * its rows to a row reader, and the total line goes through the same one as the ordinary rows.
 * Amounts are taken as sent; no sum or difference is worked out or checked here.
 */
#include "model/amortissements.h"
#include "model/lecteur_json.h"

#include "model/lecture_stricte.h"

TableauAmortissement lireTableauAmortissementJson(const ValeurLue &reponse)
{
    const LecteurJson l(reponse, "TableauAmortissement");
    (void)lireAnomalies(l["anomalies"]); // non gardées, mais mal formées elles font échouer
    // The lambdas are needed because the row reader has a second parameter: its default value is
    // not part of the function's type and would be lost if the function were passed by name.
    return {
        .biens = l.liste("biens", [](const simdjson::dom::element &o) { return lireLigneTableauAmortissementJson(o); }),
        .familles =
            l.liste("familles", [](const simdjson::dom::element &o) { return lireLigneTableauAmortissementJson(o); }),
        .total = lireLigneTableauAmortissementJson(lireCarte(l["total"]), QStringLiteral("Total")),
    };
}

LigneTableauAmortissement lireLigneTableauAmortissementJson(const ValeurLue &objet,
                                                            const std::optional<QString> &libelle)
{
    const LecteurJson l(objet, "LigneTableauAmortissement");
    QString texte;
    // The test is on the presence of the label, not its content: an empty string passed by the
    // caller still wins over "designation".
    if (libelle)
        texte = *libelle;
    else if (!l["designation"].is_null())
        texte = l.texteBrut("designation");
    else
        texte = l.texte("famille", {});
    // The keys named for lireMontants are numbers but not amounts: identifiers, a duration and a
    // count. A new numeric field of that kind has to join them, or it would be taken for an
    // amount.
    return {
        .libelle = texte,
        .id = l.entier("id"),
        .numero = l.texte("numero"),
        .sortie = l.date("sortie"),
        .biens = l.entier("biens"),
        .montants = lireMontants(objet, {"id", "famille_id", "duree_mois", "biens"}),
    };
}

// A total that disagrees with the sum of its lines is kept as received.
TotauxDotations lireTotauxDotationsJson(const ValeurLue &reponse)
{
    const LecteurJson l(reponse, "TotauxDotations");
    // La ligne de total ne porte jamais de compte, quoi que l'objet contienne.
    DotationsCompte total = lireDotationsCompteJson(objetStrict(l, "total"));
    total.compte.clear();
    return {
        .lignes = listeStricte(l, "lignes", lireDotationsCompteJson),
        .total = total,
    };
}

// A missing amount becomes 0 and can no longer be told apart from a real zero.
DotationsCompte lireDotationsCompteJson(const ValeurLue &objet)
{
    const LecteurJson l(objet, "DotationsCompte");
    return {
        .compte = l.texte("compte", {}),
        .comptable = l.entier("comptable", 0),
        .fiscal = l.entier("fiscal", 0),
        .derogatoire = l.entier("derogatoire", 0),
    };
}

// The number of changes comes from its own field and not from the length of the list, so the two
// can differ: with "nb_changements" absent it is 0 even if changes are listed.
RecalculDotations lireRecalculDotationsJson(const ValeurLue &reponse)
{
    const LecteurJson l(reponse, "RecalculDotations");
    // non gardé : "simulation"
    return {
        .biens = l.entier("biens", 0),
        .anomalies = lireAnomalies(l["anomalies"]),
        .ecarts = listeStricte(l, "ecarts", lireEcartRecalculJson),
        .nbChangements = l.entier("nb_changements", 0),
        .changements = listeStricte(l, "changements", lireChangementDotationJson),
        .totaux = listeStricte(l, "totaux", lireTotalRecalculJson),
    };
}

// Both sides of the gap are kept, not their difference: 120000 recorded against 100000 computed
// stays as two values, and the caller subtracts.
EcartRecalcul lireEcartRecalculJson(const ValeurLue &objet)
{
    const LecteurJson l(objet, "EcartRecalcul");
    return {
        .bien = l.entier("bien"),
        .numero = texteStrict(l, "numero"),
        .exercice = l.texte("exercice", {}),
        .nature = l.texte("nature", {}),
        .enregistre = l.entier("enregistre", 0),
        .calcule = l.entier("calcule", 0),
    };
}

// The asset id, number and designation may each be empty, so a caller must test them before
// opening or naming an asset.
ChangementDotation lireChangementDotationJson(const ValeurLue &objet)
{
    const LecteurJson l(objet, "ChangementDotation");
    return {
        .bien = l.entier("bien"),
        .numero = texteStrict(l, "numero"),
        .designation = texteStrict(l, "designation"),
        .exercice = l.texte("exercice", {}),
        .nature = l.texte("nature", {}),
        .avant = l.entier("avant", 0),
        .apres = l.entier("apres", 0),
    };
}

// Before and after are read independently; if one is missing it becomes 0, which then looks like a
// change of the full amount.
TotalRecalcul lireTotalRecalculJson(const ValeurLue &objet)
{
    const LecteurJson l(objet, "TotalRecalcul");
    return {
        .exercice = l.texte("exercice", {}),
        .comptableAvant = l.entier("comptable_avant", 0),
        .comptableApres = l.entier("comptable_apres", 0),
        .fiscalAvant = l.entier("fiscal_avant", 0),
        .fiscalApres = l.entier("fiscal_apres", 0),
    };
}
