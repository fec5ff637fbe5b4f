/*
 * Reads the comparison of the register with an imported balance into rows, totals by nature and
 * details of the imported table. Rows and totals go through the same row reader, and the totals
 * are then corrected from their key. Differences and the overall verdict are taken as sent, not
 * worked out here.
 */
#include "model/rapprochement.h"
#include "model/lecteur_json.h"

#include "model/exercice.h"

namespace {

// Chaque entrée de "totaux" est lue comme une ligne dont la nature est la clé, sans
// compte ; seules les dépréciations ne sont pas suivies par le registre.
CarteOrdonnee<LigneRapprochement> lireTotaux(const ValeurLue &valeur)
{
    CarteOrdonnee<LigneRapprochement> totaux;
    for (const auto [cle, v] : entrees(valeur)) {
        const QString nature = versQString(cle);
        LigneRapprochement ligne = lireLigneRapprochementJson(lireCarte(v));
        // The row reader has fallbacks meant for account rows, "brut" and true, so these three
        // fields are overwritten after it. Under the key "depreciations" a total ends with that
        // nature, no account and auRegistre false, whatever the entry itself says.
        ligne.compte.clear();
        ligne.nature = nature;
        ligne.auRegistre = cle != "depreciations";
        // The row is moved into the map, so it must not be read after this call.
        totaux.inserer(nature, std::move(ligne));
    }
    return totaux;
}

} // namespace

Rapprochement lireRapprochementJson(const ValeurLue &reponse)
{
    const LecteurJson l(reponse, "Rapprochement");
    (void)lireAnomalies(l["anomalies"]); // non gardées, mais mal formées elles font échouer
    // non gardé : "niveau"
    return {
        .lignes = l.liste("lignes", lireLigneRapprochementJson),
        .totaux = lireTotaux(l["totaux"]),
        .concordant = l.drapeau("concordant", false),
        .balance = l.objet("balance", lireBalanceImporteeJson),
        .lecture = l.objet("lecture", lireLectureBalanceJson),
    };
}

LigneRapprochement lireLigneRapprochementJson(const ValeurLue &objet)
{
    const LecteurJson l(objet, "LigneRapprochement");
    // ecart is read like the two amounts: 500 in the register and 700 in the balance give 200 only
    // if the server sends it. intitule has no fallback, so it stays optional.
    return {
        .compte = l.texte("compte", {}),
        .nature = l.texte("nature", QStringLiteral("brut")),
        .intitule = l.texte("intitule"),
        .registre = l.entier("registre", 0),
        .balance = l.entier("balance", 0),
        .ecart = l.entier("ecart", 0),
        .auRegistre = l.drapeau("au_registre", true),
    };
}

BalanceImportee lireBalanceImporteeJson(const ValeurLue &objet)
{
    const LecteurJson l(objet, "BalanceImportee");
    return {
        .fichier = l.texte("fichier", {}),
        .comptes = l.entier("comptes", 0),
        .importeeLe = l.date("importee_le"),
        .importeePar = l.texte("importee_par"),
    };
}

LectureBalance lireLectureBalanceJson(const ValeurLue &objet)
{
    const LecteurJson l(objet, "LectureBalance");
    CarteOrdonnee<qint64> colonnes;
    for (const auto [cle, v] : entrees(l["colonnes"]))
        colonnes.inserer(versQString(cle), lireEntier(v).value_or(0));
    // non gardé : "ignorees"
    return {
        .entete = l.listeTextes("entete"),
        .colonnes = colonnes,
        .comptes = l.entier("comptes", 0),
    };
}
