#pragma once

#include "socle/conteneur.h"

#include <functional>

// L'échelle de texte de la plate-forme, facteur pour une taille de 1 : sous Windows le réglage
// « Taille du texte » de l'accessibilité (de 100 à 225 %), ailleurs 1.
double echelleTextePlateforme();

// Valeur Windows "TextScaleFactor" (en %) lue du registre, ramenée à un facteur ; une valeur
// absente ou hors des bornes du réglage donne 1.
double echelleDepuisPourcentage(int pourcentage);

// Lue à chaque construction de la vue racine ; les tests la remplacent.
extern const Provider<std::function<double()>> echelleTextePlateformeProvider;
