#include "shell/decouverte.h"

const Provider<DecouverteServeurs> serveursReseauProvider{[](Ref &) -> DecouverteServeurs {
    return [](std::chrono::milliseconds) -> QCoro::Task<std::vector<ServeurDecouvert>> { co_return {}; };
}};

QCoro::Task<std::optional<ServeurDecouvert>> choisirServeurDecouvert(QWidget *, std::vector<ServeurDecouvert> serveurs)
{
    if (serveurs.empty())
        co_return std::nullopt;
    co_return serveurs.front();
}
