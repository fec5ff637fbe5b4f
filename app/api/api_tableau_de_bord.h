#pragma once

// Les opérations du tableau de bord.
// Une facette du client (api/client_api.h), qui en est le seul type concret.

#include "model/tableau_de_bord.h"

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

class ClientApi;

class ApiTableauDeBord {
public:
    QCoro::Task<TableauDeBord> lireTableauDeBord(qint64 dossier);

protected:
    ApiTableauDeBord() = default;
    ~ApiTableauDeBord() = default;

private:
    ClientApi &client();
};

// Le client de la session (clientApiProvider) vu par le tableau de bord, sans le reste du client.
std::shared_ptr<ApiTableauDeBord> apiTableauDeBord(const std::shared_ptr<ClientApi> &client);
