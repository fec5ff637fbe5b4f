#pragma once

#include <QString>

#include <functional>
#include <optional>

struct RequeteRecue;
struct Reponse;

class ServeurFactice;

// Pose sur le serveur les routes des tableaux "routes.json" puis "routes-*.json" du dossier
// de données (par ordre de nom) :
// chaque clé "MÉTHODE /api/chemin" (segments {variable} permis) mène à un fichier
// du dossier, dont le nom peut reprendre les variables du chemin. Le fichier est lu
// à chaque requête : modifier une donnée ne demande pas de redémarrer.
// Une route sous "/api/dossiers/" passe d'abord par la garde : sa réponse, quand elle en donne
// une, remplace le fichier (jeton absent, dossier d'un autre).
// Renvoie false et un message en français si le tableau est illisible.
using GardeRoute = std::function<std::optional<Reponse>(const RequeteRecue &)>;
bool poserRoutesFichiers(ServeurFactice &serveur, const QString &dossierDonnees, QString &erreur,
                         GardeRoute garde = {});
