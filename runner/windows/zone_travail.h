#pragma once

// La fenêtre tenue dans la zone de travail du moniteur (l'écran sans la barre des tâches) :
// sur un petit écran, 1440 × 900 déborderait et cacherait l'avatar, donc la déconnexion.

#include <windows.h>

// Le cadre voulu quand il tient dans la zone ; sinon réduit à la zone, et déplacé juste
// assez pour y entrer en entier.
RECT ajusterAZoneDeTravail(const RECT &voulu, const RECT &zone);
