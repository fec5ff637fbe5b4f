/*
 * Produces transfer slips, movements and their list envelopes as JSON, and registers them on a
 * fake server as the reads of the movements screen. Small builders make one record each, listeJson
 * and pageMouvementsJson wrap them in "data" with or without paging figures, and repondreLectures
 * ties the results to the paths of dossier 3. A test builds its options and records first, then
 * registers the reads, before the screen asks for them.
 */
#pragma once

// Le banc des essais des mouvements : des bons et des mouvements en JSON comme le serveur les
// écrit, le banc d'écran avec les droits voulus, les réponses des lectures de l'écran.

#include "support/banc_ecran.h"
#include "support/enregistrements_json.h"

#include <QTest>

namespace banc_mouvements {

inline const QString cheminBons = QStringLiteral("/api/dossiers/3/transferts");
inline const QString cheminMouvements = QStringLiteral("/api/dossiers/3/mouvements");

struct DrapeauxBon {
    bool approuver = false;
    bool refuser = false;
    bool executer = false;
    bool annuler = false;
};

inline Json ligneBonJson(qint64 id, const char *designation)
{
    // The number is padded to six digits, so id 1 gives "PDP-000001"; a longer id is kept whole,
    // not cut.
    return Json{{"id", id},
                {"numero", "PDP-" + QString::number(id).rightJustified(6, QLatin1Char('0')).toStdString()},
                {"designation", designation},
                {"marque", "Dell"},
                {"numero_serie", "SN" + std::to_string(id)},
                {"lieu_origine_id", 2},
                {"lieu_origine", "Bureau 12"},
                {"detenteur_origine", nullptr}};
}

inline Json bonJson(qint64 id, const char *statut, DrapeauxBon drapeaux = {}, bool affectation = false)
{
    // The decision and execution fields start as null and are filled in below according to the
    // status. Only an "affectation" names a holder; a "transfert" sends null.
    Json bon{{"id", id},
             {"numero", "BT-2026-" + QString::number(id).rightJustified(4, QLatin1Char('0')).toStdString()},
             {"nature", affectation ? "affectation" : "transfert"},
             {"statut", statut},
             {"lieu", "Secrétariat"},
             {"detenteur", affectation ? Json("Kouassi Yao") : Json(nullptr)},
             {"motif", "Réaménagement des bureaux"},
             {"date_prevue", "2026-02-02"},
             {"demande_par", "Aya Traoré"},
             {"demande_le", "2026-01-20T09:00:00+00:00"},
             {"decide_par", nullptr},
             {"decide_le", nullptr},
             {"motif_refus", nullptr},
             {"execute_par", nullptr},
             {"execute_le", nullptr},
             {"biens", Json::array({ligneBonJson(1, "Ordinateur portable Dell"), ligneBonJson(2, "Bureau en bois")})},
             {"actions",
              {{"approuver", drapeaux.approuver},
               {"refuser", drapeaux.refuser},
               {"executer", drapeaux.executer},
               {"annuler", drapeaux.annuler}}}};
    // The copy into a std::string makes the comparisons below test the characters and not the
    // pointers.
    const std::string statutTexte = statut;
    // Statuses other than these two count as decided, so "execute" gets both the decision and the
    // execution fields. motif_refus stays null even then: a test about a refusal reason has to set
    // it on the returned object.
    if (statutTexte != "soumis" && statutTexte != "annule") {
        bon["decide_par"] = "Awa Koné";
        bon["decide_le"] = "2026-01-21T10:00:00+00:00";
    }
    if (statutTexte == "execute") {
        bon["execute_par"] = "Awa Koné";
        bon["execute_le"] = "2026-01-22T15:00:00+00:00";
    }
    return bon;
}

inline Json listeJson(const Json &elements)
{
    return Json{{"data", elements}};
}

inline Json mouvementJson(qint64 bien, const char *type, bool source = false)
{
    // The movement id is the asset id plus 100, so asset 1 gives movement 101 and the two cannot
    // be mixed up in a check. The asset number stays "PDP-000001" whatever the id.
    Json m{{"id", bien + 100},
           {"type", type},
           {"quand", "2026-12-20T09:15:00+00:00"},
           {"par", "Awa Koné"},
           {"bien", {{"id", bien}, {"numero", "PDP-000001"}, {"designation", "Ordinateur portable Dell"}}},
           {"de", {{"lieu_id", 2}, {"lieu", "Bureau 12"}, {"detenteur", nullptr}}},
           {"vers", {{"lieu_id", 1}, {"lieu", "Secrétariat"}, {"detenteur", nullptr}}},
           {"date", "2026-12-20"},
           {"motif", nullptr},
           {"montant", nullptr},
           {"source", Json::object()}};
    if (source)
        m["source"] = {{"type", "transfert"}, {"texte", "BT-2026-0001"}};
    return m;
}

inline Json pageMouvementsJson(const Json &data, qint64 page = 1, qint64 derniere = 1, qint64 total = -1)
{
    // A negative total means "use the number of rows"; an explicit 0 is sent as it is.
    return Json{
        {"data", data},
        {"meta",
         {{"current_page", page}, {"last_page", derniere}, {"total", total < 0 ? qint64(data.size()) : total}}}};
}

// Ids 1 and 2 carry the same names as the "vers" and "de" places of mouvementJson, so both resolve
// to the same rooms.
inline const Json lieuxJson =
    donneesJson(Json::array({lieuJson(1, "Secrétariat", "1"), lieuJson(2, "Bureau 12", "2")}));

inline OptionsBanc optionsAvec(QStringList permissions, bool voirMontants = true)
{
    OptionsBanc options;
    options.permissions = std::move(permissions);
    options.voirMontants = voirMontants;
    return options;
}

// Les lectures de l'écran : bons en cours, bons terminés, historique, lieux, pièces vides.
inline void repondreLectures(ServeurFactice &serveur, const Json &enCours, const Json &termines, const Json &mouvements)
{
    // Both slip lists share one path and differ only by the "statut" parameter: "termines" gets
    // the finished ones, while another value or no parameter gets the current ones. The lists are
    // captured by copy because the handler runs after this function has returned.
    serveur.repondreAvec("GET", cheminBons, [enCours, termines](const RequeteRecue &r) {
        return Reponse::json(
            listeJson(r.parametre(QStringLiteral("statut")) == QStringLiteral("termines") ? termines : enCours));
    });
    serveur.repondre("GET", cheminMouvements, Reponse::json(mouvements));
    serveur.repondre("GET", QStringLiteral("/api/dossiers/3/lieux"), Reponse::json(lieuxJson));
    serveur.repondre("GET", QStringLiteral("/api/dossiers/3/transferts/{t}/pieces"),
                     Reponse::json(listeJson(Json::array())));
}

inline QString parametreOuVide(const RequeteRecue &r, const QString &cle)
{
    // The "∅" mark tells a parameter that was not sent from one sent with an empty value, which
    // would both read as an empty text otherwise.
    return r.parametre(cle).value_or(QStringLiteral("∅"));
}

} // namespace banc_mouvements
