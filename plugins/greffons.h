#pragma once

// Les services de plate-forme réels que le programme installe à la racine du conteneur :
// dialogues de fichiers natifs, impression par le dialogue du système, ouverture de documents
// et d'adresses par le système.

#include "socle/conteneur.h"

#include <vector>

std::vector<Surcharge> surchargesGreffons();
