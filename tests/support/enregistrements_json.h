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
