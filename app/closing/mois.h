#pragma once

// Les noms des mois, pour le début d'exercice des dossiers.

#include <QList>
#include <QString>

#include <utility>

// Le nom du mois 1 à 12 ("janvier" … "décembre") ; vide hors de cette plage.
QString moisFrancais(int mois);

// Les choix du premier mois d'un exercice : (1, "1er janvier") … (12, "1er décembre").
QList<std::pair<int, QString>> optionsPremierMois();
