#pragma once

#include "model/amortissements.h"
#include "model/ecritures.h"
#include "socle/conteneur.h"

#include <QString>

#include <optional>
#include <utility>

// (date « au » déjà écrite année-mois-jour ou rien, id de l'exercice).
using CleTableauAmortissements = std::pair<std::optional<QString>, qint64>;
// (détail « compte » ou « bien », id de l'exercice).
using CleEcritures = std::pair<QString, qint64>;

// Le tableau d'amortissement d'un exercice, ou l'état périodique à une date.
extern const ProviderFamille<CleTableauAmortissements, ProviderAsync<TableauAmortissement>>
    tableauAmortissementsProvider;
// Les écritures d'un exercice, par compte ou par bien.
extern const ProviderFamille<CleEcritures, ProviderAsync<EcrituresExercice>> ecrituresProvider;
