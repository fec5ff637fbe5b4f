/*
 * Turns a successful write on a dossier into one journal line and, when an asset enters or leaves
 * the register, a movement in its history. A table maps method and path to an action code and an
 * object type. avantEcriture must run before the write, because it copies the targeted asset while
 * its old values still exist; noterEcriture runs afterwards with that copy and the response, finds
 * the asset again and records what differs. Requests that match no row, or whose status is outside
 * 200 to 299, leave nothing.
 */
#include "domaines/journal_ecritures.h"

#include "domaines/etat_administration.h"
#include "domaines/etat_registre.h"
#include "domaines/lecture_json.h"

#include <QRegularExpression>

namespace {

// Une écriture et la ligne qu'elle laisse : méthode, chemin sous le dossier, action, type d'objet.
// Les écritures qui notent déjà leur ligne elles-mêmes (accès, pièces, fiche modifiée) n'y sont pas.
struct Trace {
    const char *methode;
    // A regular expression fragment that traceDe anchors at both ends. Its first captured group is
    // the object's id; further numbers are left uncaptured on purpose, as in
    // "biens/(\\d+)/depenses/\\d+", where the asset counts and not the expense.
    const char *chemin;
    const char *action; // nul : l'action dépend du résultat
    // Goes into the line as it is, and "Bien" also switches on the asset lookup before and after
    // the write.
    const char *objetType;
};

// Patterns must match the whole path, so "biens" does not catch "biens/12/sortie", and the first
// matching row wins.
const Trace traces[] = {
    {"POST", "biens", nullptr, "Bien"},
    {"DELETE", "biens/(\\d+)", "bien.brouillon_supprime", "Bien"},
    {"POST", "biens/(\\d+)/qualification", "bien.qualifie", "Bien"},
    {"POST", "biens/(\\d+)/composants", "bien.comptabilite_modifiee", "Bien"},
    {"POST", "biens/(\\d+)/mise-en-service", "bien.comptabilite_modifiee", "Bien"},
    {"POST", "biens/(\\d+)/depenses", "bien.comptabilite_modifiee", "Bien"},
    {"DELETE", "biens/(\\d+)/depenses/\\d+", "bien.comptabilite_modifiee", "Bien"},
    {"POST", "achats-groupes", "bien.qualifie", "Bien"},
    {"POST", "lieux", "lieu.cree", "Lieu"},
    {"PATCH", "lieux/(\\d+)", "lieu.modifie", "Lieu"},
    {"DELETE", "lieux/(\\d+)", "lieu.supprime", "Lieu"},
    {"POST", "familles", "famille.creee", "Famille"},
    {"PATCH", "familles/(\\d+)", "famille.modifiee", "Famille"},
    {"PATCH", "reglages", "dossier.regle", "Dossier"},
    {"POST", "transferts", "transfert.demande", "Transfert"},
    {"POST", "transferts/(\\d+)/approbation", "transfert.approuve", "Transfert"},
    {"POST", "transferts/(\\d+)/refus", "transfert.refuse", "Transfert"},
    {"POST", "transferts/(\\d+)/annulation", "transfert.annule", "Transfert"},
    {"POST", "transferts/(\\d+)/execution", "transfert.execute", "Transfert"},
    {"POST", "biens/(\\d+)/sortie", "sortie.demandee", "Bien"},
    {"POST", "sorties/(\\d+)/validation", "sortie.validee", "Bien"},
    {"POST", "sorties/(\\d+)/refus", "sortie.refusee", "Bien"},
    {"POST", "etiquettes/impressions", "etiquettes.imprimees", "Bien"},
    {"POST", "etiquettes/lots", "etiquettes.lot_cree", "Lot"},
    {"POST", "etiquettes/vierges/pose", "etiquette.posee", "Bien"},
    {"POST", "etiquettes/vierges/annulation", "etiquettes.annulees", "Lot"},
    {"POST", "campagnes", "campagne.creee", "Campagne"},
    {"POST", "campagnes/(\\d+)/ouverture", "campagne.ouverte", "Campagne"},
    {"POST", "campagnes/(\\d+)/comptages", "zone.close", "Campagne"},
    {"POST", "campagnes/(\\d+)/zones/\\d+/reouverture", "zone.rouverte", "Campagne"},
    {"POST", "campagnes/(\\d+)/zones/\\d+/recomptage", "zone.recomptage_demande", "Campagne"},
    {"POST", "campagnes/(\\d+)/cloture-terrain", "campagne.terrain_clos", "Campagne"},
    {"POST", "campagnes/(\\d+)/reouverture-terrain", "campagne.terrain_rouvert", "Campagne"},
    {"POST", "campagnes/(\\d+)/ecarts/\\d+/decision", "ecart.decide", "Campagne"},
    {"POST", "campagnes/(\\d+)/validation", "campagne.validee", "Campagne"},
    {"POST", "campagnes/(\\d+)/pv", "pv.etabli", "Campagne"},
    {"POST", "campagnes/(\\d+)/pv/signatures/\\d+", "pv.signature", "Campagne"},
    {"POST", "campagnes/(\\d+)/pv/archivage", "pv.archive", "Campagne"},
    {"POST", "ged", "ged.relie", "Dossier"},
    {"DELETE", "ged", "ged.delie", "Dossier"},
    {"POST", "exercices", "exercice.ouvert", "Exercice"},
    {"POST", "exercices/(\\d+)/cloture", "exercice.cloture", "Exercice"},
    {"POST", "exercices/calcul", "dotations.recalculees", "Dossier"},
};

// Le chemin sous "/api/dossiers/<id>/".
QString sousDossier(const QString &chemin)
{
    // Static, so the expression is compiled once and not on each request.
    static const QRegularExpression prefixe(QStringLiteral("^/api/dossiers/\\d+/"));
    QString reste = chemin;
    return reste.remove(prefixe);
}

// Finds the row for a request and the id held in its path. DELETE on
// /api/dossiers/3/biens/12/depenses/5 is reduced to "biens/12/depenses/5" and gives objetId 12.
// Without a match it returns null and leaves objetId as the caller set it.
const Trace *traceDe(const RequeteDossier &r, qint64 &objetId)
{
    const QString chemin = sousDossier(r.requete.chemin);
    for (const Trace &t : traces) {
        if (r.requete.methode != t.methode)
            continue;
        const QRegularExpression motif(QStringLiteral("^%1$").arg(QLatin1String(t.chemin)));
        const QRegularExpressionMatch m = motif.match(chemin);
        if (!m.hasMatch())
            continue;
        // The last captured index is 0 when the pattern has no group, as for "lieux"; the id is
        // then 0, which the callers read as "no id in the path".
        objetId = m.lastCapturedIndex() >= 1 ? m.captured(1).toLongLong() : 0;
        return &t;
    }
    return nullptr;
}

// Le bien que vise l'écriture : celui du chemin, ou celui qui attend la sortie du chemin.
const Json *bienVise(ContexteEssai &contexte, const RequeteDossier &r)
{
    qint64 id = 0;
    const Trace *t = traceDe(r, id);
    RegistreDossier *registre = registreDuDossier(contexte, r.dossier());
    // The string_view makes this compare text; two const char pointers would compare addresses.
    // The test on 0 drops routes such as "etiquettes/impressions", typed "Bien" but naming no
    // asset.
    if (!t || !registre || std::string_view(t->objetType) != "Bien" || id == 0)
        return nullptr;
    // In "sorties/7/validation" the 7 identifies the pending exit, not the asset, so the register
    // is searched for the asset whose sortie_en_attente has id 7.
    if (std::string_view(t->chemin).starts_with("sorties/")) {
        // The is_object test must come first: operator[] on a const Json requires the key to be
        // present.
        for (const auto &[cle, bien] : registre->biens)
            if (bien.value("sortie_en_attente", Json()).is_object() && entierOu(bien["sortie_en_attente"], "id") == id)
                return &bien;
        return nullptr;
    }
    return registre->bien(id);
}

// Les clés simples qui ont changé, d'avant et d'après, dans l'ordre de la fiche.
std::pair<Json, Json> difference(const Json &avant, const Json &apres)
{
    Json a = Json::object(), b = Json::object();
    if (!apres.is_object())
        return {Json(), Json()};
    // Walks the keys of the new state, so a key found only in the old one is not reported. From
    // {"statut":"brouillon","quantite":1} to {"statut":"actif","quantite":1} the result is
    // {"statut":"brouillon"} and {"statut":"actif"}.
    for (auto it = apres.begin(); it != apres.end(); ++it) {
        if (it->is_structured())
            continue;
        // A missing old key reads as null, so a new key that is itself null does not count as a
        // change.
        const Json ancienne = avant.is_object() ? avant.value(it.key(), Json()) : Json();
        if (ancienne == *it)
            continue;
        if (avant.is_object())
            a[it.key()] = ancienne;
        b[it.key()] = *it;
    }
    return {a.empty() ? Json() : a, b.empty() ? Json() : b};
}

// Le texte de l'objet : numéro, libellé ou code de ce que la réponse rend.
Json texteObjet(const Json &objet)
{
    // The first non-empty string wins, in this order; chaineDe accepts a null object, so a
    // response without data simply gives null.
    for (const char *cle : {"numero", "libelle", "code", "designation"})
        if (const std::string t = chaineDe(objet, cle); !t.empty())
            return t;
    return nullptr;
}

} // namespace

// Returns a copy and not a pointer, since the write changes the register entry in place or erases
// it. The copy is null when the path names no existing asset, as on creation.
AvantEcriture avantEcriture(ContexteEssai &contexte, const RequeteDossier &requete)
{
    const Json *bien = bienVise(contexte, requete);
    return {bien ? *bien : Json()};
}

void noterEcriture(ContexteEssai &contexte, const RequeteDossier &r, const AvantEcriture &avant, const Reponse &reponse)
{
    qint64 objetId = 0;
    const Trace *t = traceDe(r, objetId);
    if (!t || reponse.statut < 200 || reponse.statut >= 300)
        return;
    // Une simulation n'enregistre rien.
    if (std::string_view(t->action ? t->action : "") == "dotations.recalculees" && vraiDe(r.corps(), "simulation"))
        return;
    // Parsing without exceptions: a body that is not JSON gives a discarded value, which fails
    // is_object and leaves donnees null.
    const Json corps = Json::parse(reponse.corps.constBegin(), reponse.corps.constEnd(), nullptr, false);
    const Json donnees = corps.is_object() ? corps.value("data", Json()) : Json();
    RegistreDossier *registre = registreDuDossier(contexte, r.dossier());
    const bool surBien = std::string_view(t->objetType) == "Bien";
    // The id from the earlier copy replaces the one in the path: for exit 7 of asset 12, objetId
    // goes from 7 to 12. On a creation the path has no id, so the response's data supplies it.
    if (avant.bien.is_object())
        objetId = entierOu(avant.bien, "id");
    else if (objetId == 0 && donnees.is_object())
        objetId = entierOu(donnees, "id");
    // Looked up after the write, so it shows the new state; it is null for a deleted draft and for
    // the other object types.
    const Json *bien = surBien && registre && objetId ? registre->bien(objetId) : nullptr;

    std::string action = t->action ? t->action : "";
    // Demandée par qui la valide, pièce jointe : la sortie est faite aussitôt.
    if (action == "sortie.demandee" && bien && chaineDe(*bien, "statut") == "sorti")
        action = "sortie.validee";
    // La qualification d'un bien déjà en service en corrige la valeur.
    if (action == "bien.qualifie" && chaineDe(avant.bien, "statut") == "actif")
        action = "bien.comptabilite_modifiee";
    // The row without a fixed action is the creation of an asset: still a draft it was proposed,
    // otherwise it was entered in the register directly.
    if (action.empty())
        action = bien && chaineDe(*bien, "statut") == "brouillon" ? "bien.propose" : "bien.qualifie";

    Json ligne{{"utilisateur_nom", versStdString(r.acces.nom)},
               {"action", action},
               {"avant", nullptr},
               {"apres", nullptr},
               {"appareil", nullptr},
               {"motif", r.corps().value("motif", Json()).is_string() ? r.corps()["motif"] : Json()},
               {"objet_type", t->objetType},
               {"objet_id", objetId ? Json(objetId) : Json()},
               {"objet", bien                     ? texteObjet(*bien)
                         : avant.bien.is_object() ? texteObjet(avant.bien)
                                                  : texteObjet(donnees)}};
    if (bien || avant.bien.is_object()) {
        const auto [a, b] = difference(avant.bien, bien ? *bien : Json::object());
        ligne["avant"] = a;
        ligne["apres"] = b;
    } else {
        // For other objects no earlier state was kept, so the simple, non-null fields of the
        // request body stand as the new values and "avant" stays null.
        const auto [a, b] = difference(Json(), r.corps());
        ligne["apres"] = b;
    }
    // La validation d'une campagne garde son bilan : le procès-verbal le relit.
    if (action == "campagne.validee" && corps.is_object() && corps.value("bilan", Json()).is_object())
        ligne["apres"] = corps["bilan"];
    noterJournal(etatAdministration(contexte), r.dossier(), std::move(ligne));

    // Les mouvements : un bien qui entre au registre, un bien qui en sort.
    if (!registre)
        return;
    // Compares the status before and after, so correcting an active asset adds no second entry.
    // For an asset created active the old status reads as an empty string, which counts as a
    // change.
    if (bien && chaineDe(*bien, "statut") == "actif" && chaineDe(avant.bien, "statut") != "actif" &&
        (action == "bien.qualifie"))
        noterMouvementBien(contexte, r, *bien, "entree", Json::object());
    // Une sortie validée, ou aussitôt faite par qui la valide.
    if (bien && chaineDe(*bien, "statut") == "sorti" && chaineDe(avant.bien, "statut") != "sorti")
        noterMouvementBien(contexte, r, *bien, "sortie", Json{{"type", "sortie"}, {"texte", texteObjet(*bien)}});
}
