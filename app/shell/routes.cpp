#include "shell/routes.h"

#include "shell/ecran_demarrage.h"

std::vector<Route> routesPrincipales()
{
    return {
        {QStringLiteral("/demarrage"), [](Conteneur &, const Correspondance &) -> QWidget * { return new EcranDemarrage; }},
    };
}

const Provider<std::shared_ptr<Routeur>> routeurProvider{[](Ref &ref) {
    return std::make_shared<Routeur>(ref.conteneur(), routesPrincipales(), std::vector<RouteMiseEnPage>{},
                                     QStringLiteral("/demarrage"));
}};
