#pragma once

#include <QCoro/QCoroTask>

class Conteneur;
class QWidget;

// « Raccourcis clavier » : la liste des raccourcis, au-dessus de la fenêtre de `contexte`.
QCoro::Task<> ouvrirDialogueRaccourcis(QWidget *contexte, Conteneur &conteneur);
