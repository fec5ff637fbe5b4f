#pragma once

// Les serveurs Tavelin annoncés sur le réseau local (DNS-SD sur mDNS, "_tavelin._tcp.local").

#include "socle/conteneur.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

class QWidget;

struct ServeurDecouvert {
    QString nom; // nom de l'instance, espaces rétablis
    QString url; // "http(s)://hôte:port"
};

// L'opération de découverte : écoute pendant `duree`, rend les serveurs triés par nom.
using DecouverteServeurs = std::function<QCoro::Task<std::vector<ServeurDecouvert>>(std::chrono::milliseconds duree)>;

extern const Provider<DecouverteServeurs> serveursReseauProvider;

// « Serveurs trouvés sur le réseau » : la liste à choisir ; rien quand elle est fermée.
QCoro::Task<std::optional<ServeurDecouvert>> choisirServeurDecouvert(QWidget *contexte,
                                                                     std::vector<ServeurDecouvert> serveurs);
