#pragma once

#include "model/biens.h"
#include "model/journal_audit.h"
#include "socle/conteneur.h"

#include <QList>

#include <optional>

// Lectures d'un bien, une par identifiant de bien, libérées quand plus rien ne les regarde.
extern const ProviderFamille<qint64, ProviderAsync<Bien>> bienProvider;
extern const ProviderFamille<qint64, ProviderAsync<EcheancierAmortissement>> planBienProvider;
// Première page seulement, tous statuts : les composants du bien.
extern const ProviderFamille<qint64, ProviderAsync<QList<Bien>>> composantsBienProvider;
// Première page seulement, tous statuts : les éléments rattachés à l'ensemble du bien.
extern const ProviderFamille<qint64, ProviderAsync<QList<Bien>>> elementsEnsembleProvider;
extern const ProviderFamille<qint64, ProviderAsync<QList<LigneJournal>>> historiqueBienProvider;

// Après toute modification acceptée d'un bien : ses lectures, puis celles du parent d'un
// composant, puis la page et les statistiques du registre. Les pièces jointes ne sont pas
// relues ici.
void rafraichirBien(Conteneur &conteneur, qint64 bien, std::optional<qint64> parentId = std::nullopt);
