#pragma once

// Les acomptes du dossier, lus pour les dialogues qui les montrent ; libérés à leur fermeture,
// pour qu'un dialogue rouvert les relise.

#include "model/biens.h"
#include "socle/conteneur.h"

#include <QList>

// Tous les acomptes versés, imputés ou non.
extern const ProviderAsync<QList<Acompte>> acomptesProvider;
// Les acomptes pas encore imputés.
extern const ProviderAsync<QList<Acompte>> acomptesLibresProvider;
