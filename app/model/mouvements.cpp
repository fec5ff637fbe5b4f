/*
 * Turns server responses about what happens to assets after their entry into structs: movement
 * history, transfer slips and the preview of an exit. Larger readers call the smaller ones: a page
 * reads its movements, a movement its two positions and its source, a slip its lines, a preview
 * its entries and their lines. The id of a movement, a slip or a slip line is required, while many
 * other fields tolerate absence through an optional or a default. Amounts are taken as received,
 * with no computation here.
 */
#include "model/mouvements.h"
#include "model/lecteur_json.h"

PositionBien lirePositionBienJson(const ValeurLue &valeur)
{
    const LecteurJson l(valeur, "PositionBien");
    return {
        .lieuId = l.entier("lieu_id"),
        .lieu = l.texte("lieu"),
        .detenteur = l.texte("detenteur"),
    };
}

std::optional<SourceMouvement> lireSourceMouvementJson(const ValeurLue &valeur)
{
    // An empty object must give nothing; otherwise the movement would carry a source whose texte
    // is blank.
    if (entrees(valeur).size() == 0)
        return std::nullopt;
    const LecteurJson l(valeur, "SourceMouvement");
    // non gardé : "id"
    return SourceMouvement{
        .type = l.texteBrut("type"),
        .texte = l.texte("texte", {}),
    };
}

Mouvement lireMouvementJson(const ValeurLue &objet)
{
    const LecteurJson l(objet, "Mouvement");
    (void)l.entierRequis("id"); // requis, non gardé
    // The asset is nested under "bien"; its id is read as optional, unlike the movement's own id.
    const LecteurJson bien = l.sous("bien");
    return {
        .type = lireTypeMouvement(l["type"]),
        .quand = l.date("quand"),
        .par = l.texte("par"),
        .bienId = bien.entier("id"),
        .bienNumero = bien.texte("numero"),
        .bienDesignation = bien.texte("designation"),
        .de = lirePositionBienJson(l["de"]),
        .vers = lirePositionBienJson(l["vers"]),
        .date = l.date("date"),
        .motif = l.texte("motif"),
        .montant = l.entier("montant"),
        .source = lireSourceMouvementJson(l["source"]),
    };
}

PageMouvements lirePageMouvementsJson(const ValeurLue &reponse)
{
    const LecteurJson l(reponse, "PageMouvements");
    // Les numéros de page viennent de "meta" quand c'est un objet, sinon du haut de la réponse.
    const std::optional<simdjson::dom::element> meta = l.objetOuRien("meta");
    // One place supplies the three numbers, never a mix: with
    // {"meta":{"current_page":2,"last_page":5}}, total is 0 even if the top level has one. The
    // list itself is read from the top level in both cases.
    const LecteurJson pages(meta ? ValeurLue(*meta) : reponse, "PageMouvements");
    return {
        .data = l.liste("data", lireMouvementJson),
        .currentPage = pages.entier("current_page", 1),
        .lastPage = pages.entier("last_page", 1),
        .total = pages.entier("total", 0),
    };
}

LigneBonTransfert lireLigneBonTransfertJson(const ValeurLue &objet)
{
    const LecteurJson l(objet, "LigneBonTransfert");
    // The origin arrives as flat keys ending in "_origine", so it is built here instead of through
    // lirePositionBienJson, which reads "lieu_id", "lieu" and "detenteur".
    return {
        .id = l.entierRequis("id"),
        .numero = l.texte("numero"),
        .designation = l.texte("designation", {}),
        .marque = l.texte("marque"),
        .numeroSerie = l.texte("numero_serie"),
        .origine =
            {
                .lieuId = l.entier("lieu_origine_id"),
                .lieu = l.texte("lieu_origine"),
                .detenteur = l.texte("detenteur_origine"),
            },
    };
}

BonTransfert lireBonTransfertJson(const ValeurLue &objet)
{
    const LecteurJson l(objet, "BonTransfert");

    // Each permission defaults to false: an action the server does not mention stays closed.
    const LecteurJson actions = l.sous("actions");
    // The nature is compared exactly, and any other text reads as a transfer.
    return {
        .id = l.entierRequis("id"),
        .numero = l.texteBrut("numero"),
        .affectation = texteUtf8(l["nature"]) == std::string_view("affectation"),
        .statut = lireStatutBon(l["statut"]),
        // non gardé : "lieu_id"
        .lieu = l.texte("lieu"),
        .detenteur = l.texte("detenteur"),
        .motif = l.texte("motif"),
        .datePrevue = l.date("date_prevue"),
        .demandePar = l.texte("demande_par"),
        .demandeLe = l.date("demande_le"),
        .decidePar = l.texte("decide_par"),
        .decideLe = l.date("decide_le"),
        .motifRefus = l.texte("motif_refus"),
        .executePar = l.texte("execute_par"),
        .executeLe = l.date("execute_le"),
        .biens = l.liste("biens", lireLigneBonTransfertJson),
        .approuver = actions.drapeau("approuver", false),
        .refuser = actions.drapeau("refuser", false),
        .executer = actions.drapeau("executer", false),
        .annuler = actions.drapeau("annuler", false),
    };
}

BonTransfert lireBonTransfertData(const ValeurLue &reponse)
{
    const LecteurJson l(reponse, "BonTransfert");
    return lireBonTransfertJson(l.objetRequis("data"));
}

LigneEcritureSortie lireLigneEcritureSortieJson(const ValeurLue &objet)
{
    const LecteurJson l(objet, "LigneEcritureSortie");
    // A side left out counts as 0: a line with just a debit of 1500 reads as debit 1500, credit 0.
    return {
        .compte = l.texteBrut("compte"),
        // non gardé : "libelle"
        .debit = l.entier("debit", 0),
        .credit = l.entier("credit", 0),
    };
}

EcritureSortie lireEcritureSortieJson(const ValeurLue &objet)
{
    const LecteurJson l(objet, "EcritureSortie");
    return {
        .date = l.dateTelleQuelle("date"),
        .libelle = l.texteBrut("libelle"),
        .lignes = l.liste("lignes", lireLigneEcritureSortieJson),
    };
}

namespace {

// Une partie absente, null ou d'un autre type que l'objet se lit avec ses valeurs par défaut :
// l'aperçu se montre quand même (zéros, sans nature ni raison).
simdjson::dom::element partieApercu(const LecteurJson &l, std::string_view cle)
{
    // The empty object lets the caller build its LecteurJson as usual, and each key then falls to
    // its own default.
    return l.objetOuRien(cle).value_or(objetVideDom());
}

} // namespace

ApercuSortie lireApercuSortieJson(const ValeurLue &objet)
{
    const LecteurJson l(objet, "ApercuSortie");
    const LecteurJson comptable(partieApercu(l, "comptable"), "ApercuSortie.comptable");
    const LecteurJson produit(partieApercu(l, "produit"), "ApercuSortie.produit");
    const LecteurJson tva(partieApercu(l, "tva"), "ApercuSortie.tva");
    // Kept optional, unlike the three parts above: having no fiscal part is not the same as a tax
    // value of 0.
    const std::optional<simdjson::dom::element> fiscal = l.objetOuRien("fiscal");
    // With "comptable" holding just "vnc": 200000 and no "fiscal" part, vnc is 200000,
    // valeurOrigine is 0 and vncFiscale is empty. The two gains and derogatoire_repris are read
    // from the top level, not from a part.
    return {
        .exercice = l.texteBrut("exercice"),
        .valeurOrigine = comptable.entier("valeur_origine", 0),
        .dotationComplementaire = comptable.entier("dotation_complementaire", 0),
        .cumul = comptable.entier("cumul", 0),
        .vnc = comptable.entier("vnc", 0),
        .vncFiscale = fiscal ? lireEntier(LecteurJson(*fiscal, "ApercuSortie.fiscal")["vnc"]) : std::nullopt,
        .derogatoireRepris = l.entier("derogatoire_repris", 0),
        .produitNature = produit.texte("nature"),
        .produitMontant = produit.entier("montant", 0),
        .plusValueComptable = l.entier("plus_value_comptable", 0),
        .plusValueFiscale = l.entier("plus_value_fiscale", 0),
        // non gardé : "tva"."deduite"
        .tvaReversee = tva.entier("reversee", 0),
        .raison = tva.texteBrut("raison"),
        .ecritures = l.liste("ecritures", lireEcritureSortieJson),
        .avertissements = l.listeTextes("avertissements"),
    };
}
