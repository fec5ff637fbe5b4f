/*
 * Converts decoded JSON into the asset structures, from a full register page down to a single
 * label or attachment. The asset reader sits at the centre: the page and save responses call it,
 * and it calls the readers for plans, expenses, advances, disposals and grouped purchases. An
 * exception raised in a nested reader therefore rejects the whole response, not just the faulty
 * element. A field read without a default stays empty when absent, which keeps "not sent" distinct
 * from zero.
 */
#include "model/biens.h"
#include "model/lecteur_json.h"

// The id is the one required field of the asset itself, but its nested objects have their own: one
// expense without a date is enough to make the asset unreadable. Whether a default is given
// matters: a missing "vnc" stays empty, whereas a missing "quantite" becomes 1.
Bien lireBienJson(const ValeurLue &objet)
{
    const LecteurJson l(objet, "Bien");
    // Designated initialisers must follow the order of declaration in Bien, so a new field takes
    // the same place in both.
    return {
        .id = l.entierRequis("id"),
        .numero = l.texte("numero"),
        .designation = l.texte("designation", {}),
        .parentId = l.entier("parent_id"),
        .familleId = l.entier("famille_id"),
        .compte = l.texte("compte"),
        .lieuId = l.entier("lieu_id"),
        .quantite = l.entier("quantite", 1),
        .marque = l.texte("marque"),
        .modele = l.texte("modele"),
        .numeroSerie = l.texte("numero_serie"),
        .etat = lireEtatBien(l["etat"]),
        .statut = lireStatutBien(l["statut"]),
        .dateMiseEnService = l.date("date_mise_en_service"),
        .dateAcquisition = l.date("date_acquisition"),
        .dateSortie = l.date("date_sortie"),
        .motifSortie = l.texte("motif_sortie"),
        .detenteur = l.texte("detenteur"),
        .note = l.texte("note"),
        .referenceTerrain = l.texte("reference_terrain"),
        .ancienNumero = l.texte("ancien_numero"),
        .valeurOrigine = l.entier("valeur_origine"),
        .valeurResiduelle = l.entier("valeur_residuelle"),
        .prixCession = l.entier("prix_cession"),
        .fournisseur = l.texte("fournisseur"),
        .piece = l.texte("piece"),
        .montantHt = l.entier("montant_ht"),
        .tva = l.entier("tva"),
        .tvaDeductible = l.booleen("tva_deductible"),
        .ensembleId = l.entier("ensemble_id"),
        .ensemble = l.objet("ensemble", lireReferenceEnsembleJson),
        .elements = l.entier("elements", 0),
        .methodeValorisation = l.texte("methode_valorisation"),
        .valeurANeuf = l.entier("valeur_a_neuf"),
        .tauxVetuste = l.entier("taux_vetuste"),
        .dateEstimee = l.drapeau("date_estimee", false),
        .vnc = l.entier("vnc"),
        .composants = l.entier("composants", 0),
        .plans = l.liste("plans", lirePlanAmortissementJson),
        // non gardé : "montants_masques"
        .sortieEnAttente = l.objet("sortie_en_attente", lireSortieBienJson),
        .etiquette = l.objet("etiquette", lireEtiquetteBienJson).value_or(EtiquetteBien{}),
        .enCours = l.drapeau("en_cours", false),
        .compteEnCours = l.texte("compte_en_cours"),
        .depenses = l.liste("depenses", lireDepenseJson),
        .acomptes = l.liste("acomptes", lireAcompteJson),
        .achatGroupe = l.objet("achat_groupe", lireAchatGroupeJson),
    };
}

// One unreadable asset fails the page, so a short list is never the result of skipped rows.
PageBiens lirePageBiensJson(const ValeurLue &reponse)
{
    const LecteurJson l(reponse, "PageBiens");
    // Without "meta" the page counts as page 1 of 1 with a total of 0, even when "data" holds
    // assets; the total is not deduced from the list.
    const LecteurJson meta = l.sous("meta");
    return {
        .data = l.liste("data", lireBienJson),
        .currentPage = meta.entier("current_page", 1),
        .lastPage = meta.entier("last_page", 1),
        .total = meta.entier("total", 0),
    };
}

ReferenceEnsemble lireReferenceEnsembleJson(const ValeurLue &objet)
{
    const LecteurJson l(objet, "ReferenceEnsemble");
    return {
        .id = l.entierRequis("id"),
        .numero = l.texte("numero"),
        .designation = l.texte("designation", {}),
    };
}

// Every field may be missing. When the label object itself is absent, the asset reader substitutes
// a default EtiquetteBien, so both cases look the same to callers.
EtiquetteBien lireEtiquetteBienJson(const ValeurLue &objet)
{
    const LecteurJson l(objet, "EtiquetteBien");
    return {
        .imprimeeLe = l.date("imprimee_le"),
        .lueLe = l.date("lue_le"),
        .aRefaire = l.drapeau("a_refaire", false),
        .posee = l.texte("posee"),
    };
}

// Duration and coefficient stay empty when absent, so callers have to test them before any
// calculation.
PlanAmortissement lirePlanAmortissementJson(const ValeurLue &objet)
{
    const LecteurJson l(objet, "PlanAmortissement");
    return {
        .nature = l.texteBrut("nature"),
        .methode = l.texteBrut("methode"),
        .dureeMois = l.entier("duree_mois"),
        .coefficient = l.nombre("coefficient"),
    };
}

// Here a missing "tva_deductible" means deductible, unlike on the asset, where it stays undecided.
// Amounts fall back to 0, but the id and the date are required.
Depense lireDepenseJson(const ValeurLue &objet)
{
    const LecteurJson l(objet, "Depense");
    return {
        .id = l.entierRequis("id"),
        .date = l.dateRequise("date"),
        .libelle = l.texteBrut("libelle"),
        .montantHt = l.entier("montant_ht", 0),
        .tva = l.entier("tva", 0),
        .tvaDeductible = l.drapeau("tva_deductible", true),
        // non gardé : "fournisseur"
        .piece = l.texte("piece"),
    };
}

// Filled in two steps, because the asset that received the advance comes as a nested object whose
// fields are flattened into this structure.
Acompte lireAcompteJson(const ValeurLue &objet)
{
    const LecteurJson l(objet, "Acompte");
    Acompte a{
        .id = l.entierRequis("id"),
        .date = l.dateRequise("date"),
        .fournisseur = l.texteBrut("fournisseur"),
        .compte = l.texteBrut("compte"),
        .montant = l.entier("montant", 0),
        .piece = l.texte("piece"),
        // non gardé : "note"
    };
    // "bien" n'est lu que si c'est un objet ; sinon ses trois champs restent vides.
    const LecteurJson bien = l.sous("bien");
    // The id is optional here, so an advance not yet assigned to an asset can be read without
    // error.
    a.bienId = bien.entier("id");
    a.bienNumero = bien.texte("numero");
    a.bienDesignation = bien.texte("designation");
    // The date of assignment belongs to the advance itself and is read from l, not from the nested
    // asset.
    a.imputeLe = l.date("impute_le");
    return a;
}

// The id is checked although no field receives it: a grouped purchase without one is rejected.
// Each asset in the list also needs its own id.
AchatGroupe lireAchatGroupeJson(const ValeurLue &objet)
{
    const LecteurJson l(objet, "AchatGroupe");
    (void)l.entierRequis("id"); // requis, non gardé
    return {
        .methode = l.texteBrut("methode"),
        .piece = l.texte("piece"),
        // non gardés : "fournisseur", "montant_ht", "tva"
        .valeurEstimee = l.entier("valeur_estimee"),
        .biens = l.liste("biens", lireReferenceBien),
    };
}

// Keeps just enough to name an asset and find it again by id; the number may be empty.
ReferenceBien lireReferenceBien(const ValeurLue &objet)
{
    const LecteurJson l(objet, "ReferenceBien");
    return {
        .id = l.entierRequis("id"),
        .numero = l.texte("numero"),
        .designation = l.texteBrut("designation"),
    };
}

// Built first and completed afterwards, because the attachments are checked between the two steps
// and the flag is set last.
SortieBien lireSortieBienJson(const ValeurLue &objet)
{
    const LecteurJson l(objet, "SortieBien");
    SortieBien s{
        .id = l.entierRequis("id"),
        .motif = l.texteBrut("motif"),
        .statut = l.texteBrut("statut"),
        .dateSortie = l.date("date_sortie"),
        .prixCession = l.entier("prix_cession"),
        // non gardés : "indemnite", "cession_taxee"
        .note = l.texte("note"),
        .demandeePar = l.texte("demandee_par"),
        // non gardés : "decidee_par", "motif_refus"
    };
    // Les pièces ne sont pas gardées, mais une pièce sans identifiant fait échouer : seul
    // l'identifiant de chacune est lu.
    (void)l.liste("pieces",
                  [](const ValeurLue &piece) { return LecteurJson(piece, "PieceJointe").entierRequis("id"); });
    // The flag comes from its own field and is not deduced from the list just checked: attachments
    // sent without "a_une_piece" still leave it false.
    s.aUnePiece = l.drapeau("a_une_piece", false);
    return s;
}

// The nature is read once and serves two fields with different fallbacks. With "facture" and no
// label, both hold "facture"; with neither sent, the nature is "autre" and the label is empty, so
// a caller showing the label must expect an empty text.
PieceJointe lirePieceJointeJson(const ValeurLue &objet)
{
    const LecteurJson l(objet, "PieceJointe");
    const qint64 id = l.entierRequis("id");
    const QString nom = l.texte("nom", {});
    const std::optional<QString> nature = l.texte("nature");
    const std::optional<QString> natureLibelle = l.texte("nature_libelle");
    return {
        .id = id,
        .nom = nom,
        .nature = nature.value_or(QStringLiteral("autre")),
        // Le libellé de la nature, sinon la nature elle-même telle qu'envoyée, sinon vide.
        .natureLibelle = natureLibelle ? *natureLibelle : nature.value_or(QString()),
        .mime = l.texte("mime"),
        .taille = l.entier("taille"),
        // non gardé : "vignette"
        .origine = l.texte("origine", QStringLiteral("bien")),
        .ajouteePar = l.texte("ajoutee_par"),
        .ajouteeLe = l.date("ajoutee_le"),
        .retireeLe = l.date("retiree_le"),
        .retireePar = l.texte("retiree_par"),
        .motifRetrait = l.texte("motif_retrait"),
    };
}

// The saved asset goes through the same reader as a register row, with the same required id. The
// closed-year gaps and the warnings come alongside the asset and do not make the read fail by
// being present.
ResultatEnregistrementBien lireResultatEnregistrementBienJson(const ValeurLue &reponse)
{
    const LecteurJson l(reponse, "ResultatEnregistrementBien");
    return {
        .data = lireBienJson(lireCarte(l["data"])),
        .ecartsExercicesClotures = l.liste("ecarts_exercices_clotures", lireEcartExerciceClosJson),
        .avertissements = l.listeTextes("avertissements"),
    };
}

// Recorded and computed amounts default to 0 separately, so a single missing side shows up as a
// gap equal to the other.
EcartExerciceClos lireEcartExerciceClosJson(const ValeurLue &objet)
{
    const LecteurJson l(objet, "EcartExerciceClos");
    return {
        .exercice = l.texteBrut("exercice"),
        .nature = l.texteBrut("nature"),
        .enregistre = l.entier("enregistre", 0),
        .calcule = l.entier("calcule", 0),
    };
}

// Keeps the rows and the warnings; anyone who needs the original value has to take it from the
// asset.
EcheancierAmortissement lireEcheancierAmortissementJson(const ValeurLue &reponse)
{
    const LecteurJson l(reponse, "EcheancierAmortissement");
    // non gardés : "valeur_origine", "base_amortissable"
    return {
        .lignes = l.liste("lignes", lireLigneEcheancierJson),
        .avertissements = l.listeTextes("avertissements"),
    };
}

// The "derogatoire" amount is read, not derived from the fiscal and accounting ones. If it is
// missing it is 0, even with 150000 fiscal against 100000 accounting.
LigneEcheancier lireLigneEcheancierJson(const ValeurLue &objet)
{
    const LecteurJson l(objet, "LigneEcheancier");
    return {
        .exercice = l.texteBrut("exercice"),
        .comptable = l.entier("comptable", 0),
        .fiscal = l.entier("fiscal", 0),
        .derogatoire = l.entier("derogatoire", 0),
        .vnc = l.entier("vnc", 0),
    };
}
