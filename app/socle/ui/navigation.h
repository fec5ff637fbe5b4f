#pragma once

#include "socle/conteneur.h"
#include "socle/ui/routeur.h"

#include <memory>

// Le routeur de l'application, construit une fois pour sa durée de vie. Il relance la
// redirection à chaque changement de l'état de la session. Sa table de routes est celle du shell.
extern const Provider<std::shared_ptr<Routeur>> routeurProvider;

// Les routes qu'ouvrent les écrans, écrites une seule fois.
void allerFicheBien(Conteneur &conteneur, qint64 bien);
void allerRegistre(Conteneur &conteneur);
void allerInventaires(Conteneur &conteneur);
void allerCampagne(Conteneur &conteneur, qint64 campagne);
