#pragma once

#include "socle/conteneur.h"
#include "socle/ui/routeur.h"

#include <memory>

// Le routeur de l'application, construit une fois pour sa durée de vie. Il relance la
// redirection à chaque changement de l'état de la session.
extern const Provider<std::shared_ptr<Routeur>> routeurProvider;

// Les trois écrans seuls : démarrage, connexion, choix du dossier.
std::vector<Route> routesPrincipales();
// La route de mise en page et ses douze écrans de dossier.
RouteMiseEnPage routeEcransDossier();
