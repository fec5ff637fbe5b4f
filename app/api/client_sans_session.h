#pragma once

// Le client en vigueur quand personne n'est connecté : aucune requête, chaque opération
// échoue aussitôt (de façon asynchrone) par « Aucune session ouverte : reconnectez-vous. ».

#include "api/client_api.h"

#include <memory>

class ClientApiSansSession final : public ClientApi {
public:
    // L'instance unique de l'application.
    static std::shared_ptr<ClientApiSansSession> instance();

protected:
    QCoro::Task<ReponseApi> executer(RequeteApi requete) override;
};
