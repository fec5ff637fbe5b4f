/*
 * Builds the JSON answers and small helpers that the inventory screen tests share, around folder 3
 * and its campaigns. The builders nest: membreJson fills the team of zoneJson, deuxZones groups
 * two zones, and campagneJson takes such an array as its zones. The ids agree from one builder to
 * the next, so place 3, user 2 and zone 21 mean the same thing wherever they appear. A test
 * creates a BancEcran from options, registers its answers on the bench's fake server, then looks
 * up the open dialog with dialogueOuvert.
 */
#pragma once

// Le banc des écrans d'inventaire : le dossier 3 avec les droits voulus, ses lieux et ses agents
// répondus par le serveur factice, et des campagnes et écarts écrits en JSON.

#include "socle/ui/hote_dialogues.h"
#include "support/banc_ecran.h"
#include "support/enregistrements_json.h"
#include "ui/barre_messages.h"

#include <QAbstractButton>
#include <QTest>

namespace banc_inventaire {

inline const QString cheminCampagnes = QStringLiteral("/api/dossiers/3/campagnes");

// The suffix is appended as it stands, so it must bring its own slash: id 1 with "/pv" gives
// "/api/dossiers/3/campagnes/1/pv".
inline QString cheminApiCampagne(qint64 id, const QString &suite = {})
{
    return cheminCampagnes + QLatin1Char('/') + QString::number(id) + suite;
}

// Places 3 and 4 carry zone_inventaire and are the ones deuxZones refers to; a change of id here
// must be made there too.
inline const Json lieuxJson = donneesJson(Json::array(
    {lieuJson(1, "Siège", "1"), lieuJson(3, "Bureau de la direction", "1/3", 1, Json{{"zone_inventaire", true}}),
     lieuJson(4, "Secrétariat", "1/4", 1, Json{{"zone_inventaire", true}}), lieuJson(6, "Salle de réunion", "1/6", 1),
     lieuJson(9, "Entrepôt", "9")}));

// Les deux utilisateurs du dossier.
inline const Json agentsJson = Json::parse(R"({"data": [
    {"id": 1, "nom": "Awa Koné", "role": "Administrateur"},
    {"id": 2, "nom": "Koffi Yao", "role": "Agent de terrain"}]})");

inline Json zoneJson(qint64 id, qint64 lieu, const std::string &nom, const std::string &statut, Json equipe,
                     qint64 attendus = 2, qint64 trouves = 1)
{
    return Json{{"id", id},
                {"lieu_id", lieu},
                {"libelle", "Siège › " + nom},
                {"statut", statut},
                {"recomptage", false},
                {"attendus", attendus},
                {"trouves", trouves},
                {"equipe", std::move(equipe)}};
}

inline Json membreJson(qint64 id, qint64 utilisateur, const std::string &nom, int passage = 1)
{
    return Json{{"id", id}, {"user_id", utilisateur}, {"nom", nom}, {"passage", passage}};
}

// The dates pile up with the status: "brouillon" has none, "terrain_clos" has ouverte_le and
// terrain_clos_le, and "validee" adds validee_le and validee_par. Any other status gets ouverte_le
// alone. The counts in resume are fixed and do not follow the zones passed in.
inline Json campagneJson(qint64 id, const std::string &statut, Json zones = Json::array())
{
    Json c{{"id", id},
           {"libelle", "Inventaire annuel 2025"},
           {"type", "annuelle"},
           {"date_arrete", "2025-12-31"},
           {"statut", statut},
           {"creee_par", "Awa Koné"},
           {"resume", {{"attendus", 3}, {"hors_zones", 0}, {"non_trouve", 1}, {"deplace", 1}}},
           {"zones", std::move(zones)}};
    if (statut != "brouillon")
        c["ouverte_le"] = "2026-01-05T08:30:00Z";
    if (statut == "terrain_clos" || statut == "validee")
        c["terrain_clos_le"] = "2026-01-09T17:10:00Z";
    if (statut == "validee") {
        c["validee_le"] = "2026-01-10T10:20:00Z";
        c["validee_par"] = "Awa Koné";
    }
    return c;
}

// Deux zones : le bureau (Koffi) et le secrétariat (sans agent).
inline Json deuxZones(const std::string &statut = "a_faire")
{
    return Json::array(
        {zoneJson(21, 3, "Bureau de la direction", statut, Json::array({membreJson(11, 2, "Koffi Yao")})),
         zoneJson(22, 4, "Secrétariat", statut, Json::array())});
}

// The gap is still undecided (decision is null) and always belongs to zone 21, the first of
// deuxZones. Without a bien argument the key is present with a null value, while detail defaults
// to an empty object.
inline Json ecartJson(qint64 id, const std::string &categorie, Json decisions, Json bien = Json(),
                      Json detail = Json::object())
{
    return Json{{"id", id},
                {"categorie", categorie},
                {"libelle", "Écart " + std::to_string(id)},
                {"decisions_possibles", std::move(decisions)},
                {"bien", std::move(bien)},
                {"zone_id", 21},
                {"detail", std::move(detail)},
                {"decision", nullptr}};
}

inline Json bienJson(qint64 id, const std::string &numero, const std::string &designation)
{
    return Json{{"id", id}, {"numero", numero}, {"designation", designation}};
}

inline OptionsBanc options(QStringList permissions)
{
    OptionsBanc o;
    o.permissions = std::move(permissions);
    return o;
}

inline const QStringList tousLesDroits{"inventaires.gerer", "inventaires.valider", "inventaires.compter"};

inline void servirCommuns(BancEcran &banc)
{
    banc.serveur.repondre("GET", QStringLiteral("/api/dossiers/3/lieux"), Reponse::json(lieuxJson));
    banc.serveur.repondre("GET", cheminCampagnes + QStringLiteral("/agents"), Reponse::json(agentsJson));
}

// Gives null when the dialog on top is of another type, which lets a test poll it with QTRY_VERIFY
// until the expected dialog appears.
template <class T> T *dialogueOuvert(BancEcran &banc)
{
    return qobject_cast<T *>(HoteDialogues::dessus(&banc.fenetre));
}

inline QString texteBarre(const BancEcran &banc)
{
    return banc.barre()->texteCourant();
}

} // namespace banc_inventaire
