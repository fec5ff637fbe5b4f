#pragma once

// Les services de plate-forme réels que le programme installe à la racine du conteneur :
// dialogues de fichiers natifs, impression par le dialogue du système, ouverture de documents
// et d'adresses par le système. Une surcharge par service, pour qui les active un à un (un
// canal de greffon publié), et toutes ensemble.

#include "socle/conteneur.h"

#include <vector>

Surcharge surchargeDialoguesFichiers();
Surcharge surchargeImpressionDocuments();
Surcharge surchargeOuvertureDocuments();

std::vector<Surcharge> surchargesGreffons();
