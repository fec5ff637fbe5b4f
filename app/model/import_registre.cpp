/*
 * Turns the server's replies about a spreadsheet import into plain records, in two separate
 * stages: lireLectureImportJson for the first reading of the file, then lireAnalyseImportJson for
 * the verdict on its rows. Both wrap the reply in a LecteurJson and hand nested lists to the
 * smaller readers. Text and numbers are copied into Qt values, so the results do not depend on the
 * parsed document.
 */
#include "model/import_registre.h"
#include "model/lecteur_json.h"

namespace {

// Cellules d'un titre ou d'une ligne d'aperçu : null donne le texte vide (pas "null").
QStringList lireCellules(simdjson::dom::array liste)
{
    QStringList cellules;
    // The size serves only as a hint: simdjson caps it at 0xFFFFFF for huge arrays, and append
    // grows the list beyond that if needed.
    cellules.reserve(qsizetype(liste.size()));
    for (const simdjson::dom::element c : liste)
        cellules.append(c.is_null() ? QString() : texteBrut(c));
    return cellules;
}

QStringList lireEntete(const LecteurJson &l)
{
    const simdjson::dom::element v = l["entete"];
    // A missing key also reads as null, so both cases give an empty header; any other non-list
    // throws below, and echouer does not return.
    if (v.is_null())
        return {};
    simdjson::dom::array liste;
    if (v.get(liste) != simdjson::SUCCESS)
        l.echouer("entete", "n’est pas une liste");
    return lireCellules(liste);
}

QList<QStringList> lireApercu(const LecteurJson &l)
{
    const simdjson::dom::element v = l["apercu"];
    if (v.is_null())
        return {};
    simdjson::dom::array liste;
    if (v.get(liste) != simdjson::SUCCESS)
        l.echouer("apercu", "n’est pas une liste");
    QList<QStringList> lignes;
    for (const simdjson::dom::element ligne : liste) {
        simdjson::dom::array cellules;
        // A row that is not a list is skipped without failing, so positions can shift: [["a"],
        // null, ["b"]] gives two rows, with "b" at index 1.
        if (ligne.get(cellules) == simdjson::SUCCESS)
            lignes.append(lireCellules(cellules));
    }
    return lignes;
}

CarteOrdonnee<qint64> lireColonnes(const ValeurLue &objet)
{
    CarteOrdonnee<qint64> colonnes;
    // A non-object has no entries and gives an empty map. A role whose column cannot be read as an
    // integer is kept, with column 0.
    for (const auto [cle, valeur] : entrees(objet))
        colonnes.inserer(versQString(cle), lireEntier(valeur).value_or(0));
    return colonnes;
}

} // namespace

RoleColonne lireRoleColonneJson(const ValeurLue &objet)
{
    const LecteurJson l(objet, "RoleColonne");
    return {
        .cle = l.texteBrut("cle"),
        .libelle = l.texteBrut("libelle"),
        .obligatoire = l.drapeau("obligatoire", false),
    };
}

LectureImport lireLectureImportJson(const ValeurLue &reponse)
{
    const LecteurJson l(reponse, "LectureImport");
    // Braced initialisers run in order, so a malformed "entete" throws before "apercu" is looked
    // at, and no partial record is returned.
    return {
        .ligneEntete = l.entier("ligne_entete", 0),
        .entete = lireEntete(l),
        .colonnes = lireColonnes(l["colonnes"]),
        .roles = l.liste("roles", lireRoleColonneJson),
        .apercu = lireApercu(l),
        .lignes = l.entier("lignes", 0),
        .dateCumul = l.dateDuTexte("date_cumul"),
    };
}

CompteImport lireCompteImportJson(const ValeurLue &objet)
{
    const LecteurJson l(objet, "CompteImport");
    // ecart is read without a default: an absent gap stays empty and is not mistaken for a gap of
    // 0.
    return {
        .compte = l.texteBrut("compte"),
        .biens = l.entier("biens", 0),
        .valeurOrigine = l.entier("valeur_origine", 0),
        .cumulFichier = l.entier("cumul_fichier", 0),
        .cumulCalcule = l.entier("cumul_calcule", 0),
        .ecart = l.entier("ecart"),
    };
}

LigneImport lireLigneImportJson(const ValeurLue &objet)
{
    const LecteurJson l(objet, "LigneImport");
    return {
        .rang = l.entier("rang", 0),
        .designation = l.texte("designation", {}),
        .statut = l.texte("statut", {}),
        .ancienNumero = l.texte("ancien_numero"),
        .numero = l.texte("numero"),
        .erreurs = l.listeTextes("erreurs"),
        .avertissements = l.listeTextes("avertissements"),
        // non gardés : "cumul_fichier", "cumul_calcule", "ecart"
    };
}

AnalyseImport lireAnalyseImportJson(const ValeurLue &reponse)
{
    const LecteurJson l(reponse, "AnalyseImport");
    // When "resume" is missing or not an object, this reader sees an empty object and the counters
    // taken from it become 0.
    const LecteurJson resume = l.sous("resume");
    // non gardés : "importe", "resume"."lignes"
    return {
        .dateCumul = l.dateDuTexte("date_cumul"),
        .tolerance = l.entier("tolerance", 0),
        .aImporter = resume.entier("a_importer", 0),
        .enErreur = resume.entier("en_erreur", 0),
        .sorties = resume.entier("sorties", 0),
        .ecartsCumul = resume.entier("ecarts_cumul", 0),
        .valeurOrigine = resume.entier("valeur_origine", 0),
        .cumulFichier = resume.entier("cumul_fichier", 0),
        .cumulCalcule = resume.entier("cumul_calcule", 0),
        .bloquants = l.listeTextes("bloquants"),
        .lieuxCrees = l.listeTextes("lieux_crees"),
        .comptes = l.liste("comptes", lireCompteImportJson),
        .lignes = l.liste("lignes", lireLigneImportJson),
        .lignesTronquees = l.entier("lignes_tronquees", 0),
    };
}
