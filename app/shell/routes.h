#pragma once

#include "socle/conteneur.h"
#include "socle/ui/routeur.h"

#include <memory>

// Le routeur de l'application, construit une fois pour sa durée de vie.
extern const Provider<std::shared_ptr<Routeur>> routeurProvider;

// La table des routes de l'application.
std::vector<Route> routesPrincipales();
