#pragma once

#include "socle/ui/navigation.h"

// Les trois écrans seuls : démarrage, connexion, choix du dossier.
std::vector<Route> routesPrincipales();
// La route de mise en page et ses douze écrans de dossier.
RouteMiseEnPage routeEcransDossier();
