#pragma once

// L'assistant « Reprendre un registre Excel » : le fichier, les colonnes, puis le rapport de
// l'analyse et l'import. Le client ne lit aucun tableur : chaque étape renvoie tout le fichier.

#include "model/import_registre.h"

#include <QCoro/QCoroTask>

#include <optional>

class Conteneur;
class QWidget;

// Ouvre l'assistant (un clic dehors ne le ferme pas) : le résultat de l'import, ou rien.
QCoro::Task<std::optional<AnalyseImport>> ouvrirImportRegistre(QWidget *contexte, Conteneur &conteneur);
