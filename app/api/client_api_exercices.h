#pragma once

// Requêtes des états d'un exercice que plusieurs opérations partagent.

#include "api/envoi.h"
#include "model/ecritures.h"

// Requête de l'export des écritures, dans cet ordre : "format", "detail", "journal", "date",
// "separateur" (csv seulement), "presentation", "acquisitions" ("1", seulement quand elles
// sont demandées), puis "du" et "au" quand elles sont données.
Parametres requeteExportEcritures(const ReglagesExportEcritures &reglages);
