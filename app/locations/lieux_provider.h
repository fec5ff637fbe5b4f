#pragma once

#include "locations/index_lieux.h"
#include "model/biens.h"
#include "model/lieux.h"
#include "socle/conteneur.h"

#include <QList>

// Les lieux ouverts du dossier courant, sans les comptes de biens : tous les choix de lieu.
extern const ProviderAsync<IndexLieux> lieuxProvider;

// La bascule « Lieux fermés » de l'écran des lieux : faux au départ, inversée à chaque clic.
class BasculeLieuxFermes : public Notificateur<bool> {
public:
    bool construire() override { return false; }
    void basculer() { definirEtat(!etat()); }
};
extern const ProviderNotifier<BasculeLieuxFermes> lieuxFermesProvider;

// Les lieux de l'écran des lieux, avec leurs comptes de biens ; les fermés selon la bascule.
// Lecture indépendante de lieuxProvider : invalider l'une ne relit pas l'autre.
extern const ProviderAsync<IndexLieux> tousLieuxProvider;

// Première page des biens présents d'un lieu et de ses sous-lieux (total du serveur compris).
extern const ProviderFamille<qint64, ProviderAsync<PageBiens>> biensDuLieuProvider;

// Les types de lieu du dossier, dans l'ordre du serveur.
extern const ProviderAsync<QList<TypeLieu>> typesLieuProvider;

// Après tout changement de lieu : les deux lectures des lieux, puis les biens de chaque lieu lu.
void rafraichirLieux(Conteneur &conteneur);
void rafraichirLieux(Ref &ref);
