#pragma once

// Les règles de l'écran des utilisateurs qui ne dépendent d'aucune vue : initiales, ton du
// rôle, périmètre écrit, appareils montrés et comptés, ordre du choix de la personne.

#include "model/administration.h"
#include "ui/tons.h"

#include <QList>
#include <QString>

#include <optional>

class IndexLieux;

// Ton de la pastille du rôle.
Ton tonRole(const QString &role);

// Première lettre du premier mot et, dès deux mots, du dernier, en capitales ; « ? » sans nom.
QString initialesPersonne(const AccesDossier &acces);

// « Tout le dossier » sans périmètre ; sinon les libellés des lieux joints par « , »,
// « Lieu n° 7 » pour un lieu que l'index ne connaît pas (ou sans index).
QString libellePerimetre(const AccesDossier &acces, const IndexLieux *index);

// Les appareils des personnes du dossier. Tant que la liste des accès n'est pas là, aucun :
// montrer ceux du serveur entier ferait voir (et déconnecter) les appareils d'autres dossiers.
QList<AppareilTerrain> appareilsMontres(const QList<AppareilTerrain> &appareils, const QList<AccesDossier> *acces);

// Les appareils de la liste complète enrôlés pour cet utilisateur ; rien sans liste.
std::optional<qint64> nombreAppareils(const QList<AppareilTerrain> *appareils, qint64 utilisateurId);

// « 1 appareil », « 2 appareils » ; « — » pour aucun ou sans compte.
QString texteNombreAppareils(std::optional<qint64> nombre);

// Les agents, puis les chefs d'inventaire, puis les autres ; chaque groupe par nom.
QList<AccesDossier> trierPersonnesEnrolement(QList<AccesDossier> acces);
