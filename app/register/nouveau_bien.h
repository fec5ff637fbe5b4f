#pragma once

#include "socle/ui/noeud_focus.h"

#include <QCoro/QCoroTask>

#include <optional>

class Conteneur;
class QWidget;

// Le focus du champ de recherche du registre, créé au premier usage et jamais libéré.
NoeudFocus &focusRechercheRegistre();

// Le dialogue « Nouveau bien » : l'id du bien créé, ou rien quand il est fermé sans créer.
QCoro::Task<std::optional<qint64>> ouvrirNouveauBien(QWidget *contexte, Conteneur &conteneur);
