#pragma once

// La session, les empreintes épinglées et les identifiants retenus, dans le stockage
// sécurisé de l'utilisateur. Les clés sont celles que d'autres versions relisent :
// "tavelin.session", "tavelin.empreinte." + adresse normalisée, "tavelin.adresse",
// "tavelin.email". Les échecs du stockage lui-même ne sont pas rattrapés ici.

#include "model/session.h"
#include "socle/conteneur.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <memory>
#include <optional>

class StockageSecurise;

struct IdentifiantsMemorises {
    std::optional<QString> adresse;
    std::optional<QString> email;
};

// Ce que l'entrée d'un serveur retient : son empreinte, ou qu'une autorité garantissait son
// certificat, ou rien.
struct ConfianceRetenue {
    std::optional<QString> empreinte;
    bool autorite = false;
};

class StockageSession {
public:
    explicit StockageSession(std::shared_ptr<StockageSecurise> stockage);

    // Rien quand l'entrée manque ; une entrée illisible est supprimée et donne rien.
    QCoro::Task<std::optional<Session>> lireSession();
    QCoro::Task<> enregistrerSession(Session session);
    // Ne touche ni aux empreintes ni aux identifiants retenus.
    QCoro::Task<> effacerSession();

    // L'empreinte épinglée ; rien sans entrée ou pour un serveur retenu par son autorité.
    QCoro::Task<std::optional<QString>> lireEmpreinteRetenue(QString adresse);
    // Rien : l'entrée de cette adresse est supprimée.
    QCoro::Task<> enregistrerEmpreinte(QString adresse, std::optional<QString> empreinte);
    // Un serveur joint avec un certificat qu'une autorité garantit : son entrée le dit, si bien
    // qu'un certificat propre présenté plus tard passe pour un certificat changé.
    QCoro::Task<ConfianceRetenue> lireConfianceRetenue(QString adresse);
    QCoro::Task<> retenirAutorite(QString adresse);
    // La valeur de l'entrée d'un tel serveur ; une empreinte, elle, a 64 chiffres hexadécimaux.
    static const QString valeurAutorite;

    // L'adresse telle que tapée (sans blancs autour), l'e-mail sans blancs et en minuscules.
    QCoro::Task<> memoriserIdentifiants(QString adresse, QString email);
    QCoro::Task<IdentifiantsMemorises> lireIdentifiantsMemorises();

    static const QString cleSession;
    static const QString cleAdresse;
    static const QString cleEmail;

private:
    std::shared_ptr<StockageSecurise> stockage_;
};

// Le StockageSession sur le stockage sécurisé de la plate-forme.
extern const Provider<std::shared_ptr<StockageSession>> stockageSessionProvider;
