#pragma once

#include "model/mouvements.h"
#include "socle/conteneur.h"

#include <QList>

// Les bons de transfert et d'affectation : en cours (false) ou terminés (true).
extern const ProviderFamille<bool, ProviderAsync<QList<BonTransfert>>> bonsProvider;
