#pragma once

#include <QString>

class ServeurFactice;

// Pose sur le serveur les routes des tableaux "routes.json" puis "routes-*.json" du dossier
// de données (par ordre de nom) :
// chaque clé "MÉTHODE /api/chemin" (segments {variable} permis) mène à un fichier
// du dossier, dont le nom peut reprendre les variables du chemin. Le fichier est lu
// à chaque requête : modifier une donnée ne demande pas de redémarrer.
// Renvoie false et un message en français si le tableau est illisible.
bool poserRoutesFichiers(ServeurFactice &serveur, const QString &dossierDonnees, QString &erreur);
