#pragma once

// Textes du journal d'audit qui ne dépendent d'aucune vue : familles d'actions et périodes
// des filtres, texte d'une valeur de champ avant ou après une modification.

#include "socle/json.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>

class IndexLieux;

// (préfixe de code, libellé) dans l'ordre du menu « Actions ».
const QList<QPair<QString, QString>> &familleActionsJournal();
// (clé, libellé) dans l'ordre du menu « Période ».
const QList<QPair<QString, QString>> &periodesJournal();

// Ce qui sert à nommer les lieux et les familles : l'index des lieux (nul tant qu'il se
// charge ou quand il a échoué) et la table id → libellé des familles (vide de même).
struct ContexteValeursJournal {
    const IndexLieux *lieux = nullptr;
    QHash<qint64, QString> familles;
};

// « — » sans valeur (null ou champ absent, valeur nulle) ; un objet ou une liste en JSON
// indenté de deux espaces ; un « lieu_id » ou « famille_id » entier nommé quand on le peut ;
// le reste tel qu'écrit (nombres comme envoyés, true et false).
QString texteValeurJournal(const QString &champ, const Json *valeur, const ContexteValeursJournal &contexte = {});
