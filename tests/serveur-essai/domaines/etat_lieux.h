#pragma once

// L'état du domaine des lieux : les lieux et les types de lieu de chaque dossier, semés depuis
// "lieux.json" et "types-lieu.json" du dossier d'exemple.

#include "socle/json.h"

#include <QHash>
#include <QList>
#include <QSet>

class ContexteEssai;

struct LieuxDossier {
    QList<Json> lieux; // dans l'ordre du serveur
    QList<Json> types;

    const Json *lieu(qint64 id) const;
    // Le lieu et tout ce qui est dessous : les listes d'ids des chemins comparées par préfixe.
    QSet<qint64> sousArbre(qint64 id) const;
};

// Les lieux d'un dossier, nul pour un dossier sans données.
LieuxDossier *lieuxDuDossier(ContexteEssai &contexte, qint64 dossier);

// Les ids du "chemin" d'un lieu, de la racine au lieu lui-même.
QList<qint64> idsChemin(const Json &lieu);
