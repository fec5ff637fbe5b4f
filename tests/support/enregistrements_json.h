#pragma once

// Les enregistrements JSON que les essais servent au client, bâtis une seule fois : chaque essai
// ne dit que ce qui le distingue.

#include "socle/json.h"

#include <QtGlobal>

#include <optional>
#include <string>

// L'utilisateur d'un profil ; une clé absente n'est pas servie.
struct UtilisateurEssai {
    qint64 id = 1;
    std::optional<std::string> nom;
    std::optional<std::string> email;
    std::optional<bool> administrateur;
    std::optional<bool> motDePasseProvisoire;
};

// Le profil que rendent la connexion et /moi : l'utilisateur, puis ses dossiers.
inline Json profilJson(const UtilisateurEssai &u, Json dossiers = Json::array())
{
    Json utilisateur{{"id", u.id}};
    if (u.nom)
        utilisateur["nom"] = *u.nom;
    if (u.email)
        utilisateur["email"] = *u.email;
    if (u.administrateur)
        utilisateur["administrateur"] = *u.administrateur;
    if (u.motDePasseProvisoire)
        utilisateur["mot_de_passe_provisoire"] = *u.motDePasseProvisoire;
    return Json{{"utilisateur", std::move(utilisateur)}, {"dossiers", std::move(dossiers)}};
}

// Une liste du serveur sous sa clé « data ».
inline Json donneesJson(Json donnees)
{
    return Json{{"data", std::move(donnees)}};
}

// Un lieu, à la racine sans `parent` ; `plus` y ajoute ses autres clés.
inline Json lieuJson(qint64 id, const std::string &libelle, const std::string &chemin,
                     std::optional<qint64> parent = std::nullopt, const Json &plus = Json::object())
{
    Json lieu{{"id", id}};
    if (parent)
        lieu["parent_id"] = *parent;
    lieu["libelle"] = libelle;
    lieu["chemin"] = chemin;
    for (const auto &[cle, valeur] : plus.items())
        lieu[cle] = valeur;
    return lieu;
}

// Le siège (1) et son bureau 12 (2) sous « data » : les lieux que servent la plupart des bancs.
inline Json lieuxSiegeEtBureauJson()
{
    return donneesJson(Json::array({lieuJson(1, "Siège", "1"), lieuJson(2, "Bureau 12", "1/2", 1)}));
}

// Une ligne du registre : un portable en service au bureau 12, numéroté d'après son id ; `plus`
// y ajoute ses autres clés ou en remplace.
inline Json bienRegistreJson(qint64 id, const Json &plus = Json::object())
{
    const std::string chiffres = std::to_string(id);
    const std::string numero = std::string(chiffres.size() < 6 ? 6 - chiffres.size() : 0, '0') + chiffres;
    Json bien{{"id", id},
              {"numero", "PDP-" + numero},
              {"designation", "Ordinateur portable n° " + chiffres},
              {"compte", "2441"},
              {"lieu_id", 2},
              {"statut", "actif"},
              {"etat", "bon"},
              {"date_mise_en_service", "2023-03-15"},
              {"valeur_origine", 450000 + id},
              {"vnc", 300000}};
    for (const auto &[cle, valeur] : plus.items())
        bien[cle] = valeur;
    return bien;
}

// Une page de liste : ses enregistrements sous « data », sa pagination sous « meta ».
inline Json pageDonneesJson(Json donnees, qint64 page, qint64 derniere, qint64 total)
{
    return Json{{"data", std::move(donnees)},
                {"meta", {{"current_page", page}, {"last_page", derniere}, {"total", total}}}};
}
