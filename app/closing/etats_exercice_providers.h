#pragma once

#include "model/amortissements.h"
#include "model/ecritures.h"
#include "model/notes_annexes.h"
#include "model/rapprochement.h"
#include "socle/conteneur.h"

#include <QString>

#include <optional>
#include <utility>

// (date « au » déjà écrite année-mois-jour ou rien, id de l'exercice).
using CleTableauAmortissements = std::pair<std::optional<QString>, qint64>;
// (détail « compte » ou « bien », id de l'exercice).
using CleEcritures = std::pair<QString, qint64>;
// (id de l'exercice, niveau de comparaison : 3 ou 4 chiffres de compte).
using CleRapprochement = std::pair<qint64, qint64>;

// Le tableau d'amortissement d'un exercice, ou l'état périodique à une date.
extern const ProviderFamille<CleTableauAmortissements, ProviderAsync<TableauAmortissement>>
    tableauAmortissementsProvider;
// Les écritures d'un exercice, par compte ou par bien.
extern const ProviderFamille<CleEcritures, ProviderAsync<EcrituresExercice>> ecrituresProvider;
// Les dotations par compte d'un exercice.
extern const ProviderFamille<qint64, ProviderAsync<TotauxDotations>> totauxExerciceProvider;
// Les Notes annexes 3A, 3C et 3D d'un exercice.
extern const ProviderFamille<qint64, ProviderAsync<NotesAnnexes>> notesAnnexesProvider;
// Le rapprochement avec la balance importée, à un niveau de comptes.
extern const ProviderFamille<CleRapprochement, ProviderAsync<Rapprochement>> rapprochementProvider;

// Après un recalcul ou une clôture : les dotations de chaque exercice ouvert peuvent avoir
// bougé, pas seulement celles de l'exercice montré. Toutes les clés des dotations, des notes,
// des tableaux d'amortissement et des écritures sont relues, avec les statistiques du registre.
void rafraichirEtatsExercice(Conteneur &conteneur);
// « Réessayer » des chiffres d'un exercice : ses notes et ses dotations.
void reessayerEtatsExercice(Conteneur &conteneur, qint64 exercice);
