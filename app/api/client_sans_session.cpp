#include "api/client_sans_session.h"

#include "api/erreur_api.h"

std::shared_ptr<ClientApiSansSession> ClientApiSansSession::instance()
{
    static const std::shared_ptr<ClientApiSansSession> unique = std::make_shared<ClientApiSansSession>();
    return unique;
}

QCoro::Task<ReponseApi> ClientApiSansSession::executer(RequeteApi)
{
    // Levée dans la coroutine : l'appelant la reçoit là où il attend le résultat.
    throw erreurSansSession();
    co_return ReponseApi{};
}
