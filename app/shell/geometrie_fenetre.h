#pragma once

#include <QRect>

// Le cadre voulu quand il tient dans la zone de travail de l'écran (sans barre des tâches) ;
// sinon réduit à la zone et déplacé juste assez pour y entrer en entier. Une zone vide ne
// change rien. Sur un écran de 1280 × 800, 1440 × 900 cacherait l'avatar et la déconnexion.
QRect ajusterAZoneDeTravail(const QRect &voulu, const QRect &zone);
