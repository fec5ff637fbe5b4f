#pragma once

#include "model/inventaire.h"
#include "socle/conteneur.h"

#include <QList>

// Les campagnes du dossier courant, dans l'ordre du serveur.
extern const ProviderAsync<QList<Campagne>> campagnesProvider;
// Une campagne, par id.
extern const ProviderFamille<qint64, ProviderAsync<Campagne>> campagneProvider;
// Les écarts d'une campagne, par id de campagne.
extern const ProviderFamille<qint64, ProviderAsync<QList<Ecart>>> ecartsCampagneProvider;
