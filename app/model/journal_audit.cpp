/*
 * Reads audit journal replies into records and gives French labels for event codes.
 * lirePageJournalJson reads the page numbers and applies lireLigneJournalJson to each object under
 * "data"; lireVerificationJournalJson reads the chain verdict on its own. The readers store the
 * raw event code and never call libelleActionJournal, so the label is looked up separately from
 * that code.
 */
#include "model/journal_audit.h"
#include "model/lecteur_json.h"

#include <QHash>

#include <utility>

// A line without a usable id throws even though the id is not stored. As liste catches nothing,
// one such line makes the whole page fail.
LigneJournal lireLigneJournalJson(const ValeurLue &objet)
{
    const LecteurJson l(objet, "LigneJournal");
    (void)l.entierRequis("id"); // requis, non gardé
    // Gardés au-delà de la lecture : copiés hors du document, dans l'ordre du serveur.
    const std::optional<simdjson::dom::element> avant = l.objetOuRien("avant");
    // A side that is missing or not an object stays empty, whereas {} gives an owned empty object,
    // so the two remain distinct for the reader of the line.
    const std::optional<simdjson::dom::element> apres = l.objetOuRien("apres");
    // rang and objet_id have no default, because a 0 could not be told from a number really sent.
    return {
        .quand = l.date("quand"),
        .utilisateurNom = l.texte("utilisateur_nom"),
        .action = l.texteBrut("action"),
        .avant = avant ? std::optional<Json>(copierJson(*avant)) : std::nullopt,
        .apres = apres ? std::optional<Json>(copierJson(*apres)) : std::nullopt,
        .appareil = l.texte("appareil"),
        .motif = l.texte("motif"),
        .rang = l.entier("rang"),
        .empreinte = l.texte("empreinte"),
        .objetType = l.texte("objet_type"),
        .objetId = l.entier("objet_id"),
        .objet = l.texte("objet"),
    };
}

PageJournal lirePageJournalJson(const ValeurLue &reponse)
{
    const LecteurJson l(reponse, "PageJournal");
    // Les numéros viennent de "meta" quand c'est un objet, sinon du haut de la réponse.
    const std::optional<simdjson::dom::element> meta = l.objetOuRien("meta");
    // The choice is made once for all three numbers, not key by key: {"meta": {"current_page": 2},
    // "total": 40} gives page 2 and total 0, since the root is no longer consulted.
    const LecteurJson pages(meta ? ValeurLue(*meta) : reponse, "PageJournal");
    // A reply holding only "data" reads as page 1 of 1 with total 0, even when it has lines; total
    // is not derived from the list.
    return {
        .data = l.liste("data", lireLigneJournalJson),
        .currentPage = pages.entier("current_page", 1),
        .lastPage = pages.entier("last_page", 1),
        .total = pages.entier("total", 0),
    };
}

VerificationJournal lireVerificationJournalJson(const ValeurLue &objet)
{
    const LecteurJson l(objet, "VerificationJournal");
    // "rupture" n'est lue que si c'est un objet ; sinon ses deux champs restent vides.
    const LecteurJson rupture = l.sous("rupture");
    // integre is true only for the literal true, so a missing or malformed verdict reads as not
    // intact. It is not cross-checked with "rupture": both are reported as sent.
    return {
        .integre = l.drapeau("integre", false),
        .lignes = l.entier("lignes", 0),
        .anterieures = l.entier("anterieures", 0),
        .sceau = l.texte("sceau"),
        .ruptureId = rupture.entier("id"),
        .ruptureRaison = rupture.texte("raison"),
        .verifieLe = l.date("verifie_le"),
    };
}

namespace {

// Holds plain pointers to UTF-16 literals, so no QString is built until the first lookup. Codes
// must match the server's exactly, case included, and be unique: QHash::insert replaces the
// earlier label when a key comes twice. The order of the pairs has no effect on lookups.
const std::pair<const char16_t *, const char16_t *> libellesActionsJournal[] = {
    {u"journal.chaine", u"Journal chaîné par empreinte"},
    {u"journal.exporte", u"Export pour le commissaire aux comptes"},
    {u"dossier.remis", u"Dossier remis au client (archive complète)"},
    {u"dossier.importe", u"Dossier reçu d’un autre serveur"},
    {u"dossier.cree", u"Dossier créé"},
    {u"dossier.regle", u"Paramètres du dossier modifiés"},
    {u"acces.donne", u"Accès donné"},
    {u"acces.modifie", u"Accès modifié"},
    {u"acces.retire", u"Accès retiré"},
    {u"lieu.cree", u"Lieu créé"},
    {u"lieu.modifie", u"Lieu modifié"},
    {u"lieu.supprime", u"Lieu supprimé"},
    {u"famille.creee", u"Famille créée"},
    {u"famille.modifiee", u"Famille modifiée"},
    {u"bien.propose", u"Bien proposé"},
    {u"bien.qualifie", u"Bien qualifié, entré au registre"},
    {u"bien.modifie", u"Bien modifié"},
    {u"bien.deplace", u"Bien déplacé"},
    {u"bien.comptabilite_modifiee", u"Données comptables modifiées"},
    {u"bien.brouillon_supprime", u"Brouillon supprimé"},
    {u"dotations.recalculees", u"Dotations recalculées"},
    {u"sortie.demandee", u"Sortie demandée"},
    {u"sortie.validee", u"Sortie validée"},
    {u"sortie.refusee", u"Sortie refusée"},
    {u"transfert.demande", u"Bon demandé"},
    {u"transfert.approuve", u"Bon approuvé"},
    {u"transfert.refuse", u"Bon refusé"},
    {u"transfert.execute", u"Bon exécuté"},
    {u"transfert.annule", u"Bon annulé"},
    {u"piece.ajoutee", u"Pièce jointe ajoutée"},
    {u"piece.retiree", u"Pièce jointe retirée"},
    {u"etiquettes.imprimees", u"Étiquettes imprimées"},
    {u"etiquettes.lot_cree", u"Lot d’étiquettes vierges créé"},
    {u"etiquette.posee", u"Étiquette vierge posée"},
    {u"etiquettes.annulees", u"Étiquettes vierges annulées"},
    {u"campagne.creee", u"Campagne créée"},
    {u"campagne.ouverte", u"Campagne ouverte"},
    {u"zone.close", u"Zone close"},
    {u"zone.rouverte", u"Zone rouverte"},
    {u"zone.recomptage_demande", u"Contre-comptage demandé"},
    {u"zone.recomptee", u"Contre-comptage clos"},
    {u"campagne.terrain_clos", u"Terrain clos"},
    {u"campagne.terrain_rouvert", u"Terrain rouvert"},
    {u"ecart.decide", u"Écart décidé"},
    {u"campagne.validee", u"Campagne validée"},
    {u"pv.etabli", u"PV établi"},
    {u"pv.signature", u"PV signé par un membre"},
    {u"pv.signe", u"PV signé par tous"},
    {u"pv.archive", u"PV archivé dans Dossivo"},
    {u"ged.relie", u"Relié à Dossivo"},
    {u"ged.delie", u"Délié de Dossivo"},
    {u"exercice.ouvert", u"Exercice ouvert"},
    {u"exercice.cloture", u"Exercice clôturé"},
    {u"ecritures.exportees", u"Écritures exportées"},
    {u"notes.exportees", u"Notes exportées"},
    {u"sauvegarde.restauree", u"Dossier restauré d’une sauvegarde"},
};

} // namespace

QString libelleActionJournal(const QString &code)
{
    // Built on the first call and kept for the life of the program. C++ makes this initialisation
    // thread-safe, and later calls only read the const table.
    static const QHash<QString, QString> table = [] {
        QHash<QString, QString> t;
        // fromUtf16 without a length reads up to the terminating zero, so each entry has to be a
        // zero-terminated literal.
        for (const auto &[c, libelle] : libellesActionsJournal)
            t.insert(QString::fromUtf16(c), QString::fromUtf16(libelle));
        return t;
    }();
    // The code is both key and default: "lieu.cree" gives "Lieu créé", while an unlisted
    // "lieu.fusionne" comes back as "lieu.fusionne". An empty code likewise gives an empty label.
    return table.value(code, code);
}
