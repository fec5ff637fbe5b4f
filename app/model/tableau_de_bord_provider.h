#pragma once

#include "model/tableau_de_bord.h"
#include "socle/conteneur.h"

// Le tableau de bord du dossier courant ; relu quand le dossier ou le client change.
extern const ProviderAsync<TableauDeBord> tableauDeBordProvider;
