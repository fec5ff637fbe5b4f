#pragma once

#include "locations/index_lieux.h"

#include <QCoro/QCoroTask>

#include <optional>

class Conteneur;
class QWidget;

// Les lieux du dossier pour un dialogue de campagne. Sans eux le dialogue ne s'ouvre pas : un
// échec le dit dans la barre de messages de `ecran` ; rien n'est rendu alors, ni quand la
// lecture est abandonnée ou que l'écran a disparu entre-temps.
QCoro::Task<std::optional<IndexLieux>> lireLieuxPourCampagne(QWidget *ecran, Conteneur &conteneur);
