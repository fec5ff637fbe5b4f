#pragma once

#include "model/mouvements.h"

#include <QList>

class Conteneur;

// Après la création d'un bon ou une décision sur lui : les bons en cours et terminés,
// l'historique, le tableau de bord, puis chaque bien du bon, dans l'ordre de ses lignes.
void rafraichirApresBon(Conteneur &conteneur, const BonTransfert &bon);
// La même pour un bon dont on ne connaît que les biens (sa réponse s'est perdue).
void rafraichirApresBon(Conteneur &conteneur, const QList<qint64> &biens);
