#pragma once

#include "model/parametres_dossier.h"
#include "socle/conteneur.h"

// Les réglages du dossier courant ; relus après un enregistrement du formulaire ou de la
// numérotation.
extern const ProviderAsync<ReglagesDossier> reglagesDossierProvider;
