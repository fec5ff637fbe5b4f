#pragma once

// Les serveurs Tavelin annoncés sur le réseau local (DNS-SD sur mDNS, "_tavelin._tcp.local").

#include "socle/conteneur.h"
#include "socle/mdns.h"
#include "socle/temps.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QWidget;

struct ServeurDecouvert {
    QString nom; // nom de l'instance, espaces rétablis
    QString url; // "http(s)://hôte:port"

    bool operator==(const ServeurDecouvert &) const = default;
};

// L'opération de découverte : écoute pendant `duree`, rend les serveurs triés par nom.
using DecouverteServeurs = std::function<QCoro::Task<std::vector<ServeurDecouvert>>(std::chrono::milliseconds duree)>;

extern const Provider<DecouverteServeurs> serveursReseauProvider;

// La fabrique de sockets du client mDNS : ouvrirSocketMdns ; les tests y mettent un faux réseau.
extern const Provider<FabriqueSocketsMdns> fabriqueSocketsMdnsProvider;

// Ce dont la découverte a besoin : le temps et les sockets.
struct ContexteDecouverte {
    std::shared_ptr<Horloge> horloge = std::make_shared<HorlogeSysteme>();
    std::shared_ptr<FabriqueMinuteries> minuteries = std::make_shared<FabriqueMinuteriesSysteme>();
    FabriqueSocketsMdns sockets = ouvrirSocketMdns;
};

// Écoute les annonces pendant `duree`, résout chaque instance tour à tour et rend les serveurs
// triés par nom (codes de caractère). Une panne de socket rend ceux trouvés jusque-là.
QCoro::Task<std::vector<ServeurDecouvert>> decouvrirServeurs(std::chrono::milliseconds duree,
                                                             ContexteDecouverte contexte);
// Avec l'horloge, les minuteries et les sockets du système. (Pas d'argument par défaut sur la
// coroutine : g++ 12 y détruirait deux fois le contexte temporaire.)
QCoro::Task<std::vector<ServeurDecouvert>> decouvrirServeurs(std::chrono::milliseconds duree = std::chrono::seconds(3));

// « Serveurs trouvés sur le réseau » : la liste à choisir ; rien quand elle est fermée.
QCoro::Task<std::optional<ServeurDecouvert>> choisirServeurDecouvert(QWidget *contexte,
                                                                     std::vector<ServeurDecouvert> serveurs);
