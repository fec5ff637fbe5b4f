#pragma once

#include "model/mouvements.h"

class Conteneur;

// Après la création d'un bon ou une décision sur lui : les bons en cours et terminés,
// l'historique, le tableau de bord, puis chaque bien du bon, dans l'ordre de ses lignes.
void rafraichirApresBon(Conteneur &conteneur, const BonTransfert &bon);
