/*
 * Builds the annex notes of a financial year from the whole response. Notes 3A and 3C share one
 * reader for movements, 3D has its own for disposals, and the totals of the three go through
 * lireLigneNoteJson. Those overall totals get a fixed label, while ordinary lines and subtotals
 * keep the one the server sends.
 */
#include "model/notes_annexes.h"
#include "model/lecteur_json.h"

#include "model/lecture_stricte.h"

NotesAnnexes lireNotesAnnexesJson(const ValeurLue &reponse)
{
    const LecteurJson l(reponse, "NotesAnnexes");
    const LecteurJson controles(objetStrict(l, "controles"), "NotesAnnexes.controles");
    // non gardé : "exercice"
    return {
        .anomalies = lireAnomalies(l["anomalies"]),
        .note3a = lireNoteMouvementsJson(objetStrict(l, "note_3a")),
        .note3c = lireNoteMouvementsJson(objetStrict(l, "note_3c")),
        .note3d = lireNoteCessionsJson(objetStrict(l, "note_3d")),
        .controleValeurNette = controles.entier("valeur_nette", 0),
    };
}

NoteMouvements lireNoteMouvementsJson(const ValeurLue &objet)
{
    const LecteurJson l(objet, "NoteMouvements");
    // The lambda is needed because a default argument is lost when a function is passed by name:
    // lireLigneNoteJson would then expect two arguments.
    return {
        .lignes = listeStricte(l, "lignes", [](const simdjson::dom::element &o) { return lireLigneNoteJson(o); }),
        .totalIncorporelles =
            lireLigneNoteJson(objetStrict(l, "total_incorporelles"), QStringLiteral("Immobilisations incorporelles")),
        .totalCorporelles =
            lireLigneNoteJson(objetStrict(l, "total_corporelles"), QStringLiteral("Immobilisations corporelles")),
        .total = lireLigneNoteJson(objetStrict(l, "total"), QStringLiteral("Total")),
    };
}

NoteCessions lireNoteCessionsJson(const ValeurLue &objet)
{
    const LecteurJson l(objet, "NoteCessions");
    return {
        .biens = listeStricte(l, "biens", lireLigneCessionJson),
        .sousTotaux =
            listeStricte(l, "sous_totaux", [](const simdjson::dom::element &o) { return lireLigneNoteJson(o); }),
        .total = lireLigneNoteJson(objetStrict(l, "total"), QStringLiteral("Total")),
    };
}

LigneNote lireLigneNoteJson(const ValeurLue &objet, const std::optional<QString> &libelle)
{
    const LecteurJson l(objet, "LigneNote");
    // A given label wins: with "Total" passed in, a "libelle" in the JSON is ignored. lireMontants
    // receives the whole object, the same one that holds poste and libelle.
    return {
        .poste = l.texte("poste", {}),
        .libelle = libelle ? *libelle : l.texte("libelle", {}),
        .montants = lireMontants(objet),
    };
}

LigneCession lireLigneCessionJson(const ValeurLue &objet)
{
    const LecteurJson l(objet, "LigneCession");
    // The gain or loss is the server's figure, not prixCession minus vnc computed here. An absent
    // amount reads as 0, an absent date stays empty.
    return {
        .poste = l.texte("poste", {}),
        .numero = texteStrict(l, "numero"),
        .designation = l.texte("designation", {}),
        .dateSortie = l.date("date_sortie"),
        .motif = texteStrict(l, "motif"),
        .brut = l.entier("brut", 0),
        .amortissements = l.entier("amortissements", 0),
        .vnc = l.entier("vnc", 0),
        .prixCession = l.entier("prix_cession", 0),
        .plusOuMoinsValue = l.entier("plus_ou_moins_value", 0),
    };
}
