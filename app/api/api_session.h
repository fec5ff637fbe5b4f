#pragma once

// Les opérations de la session et du serveur, hors dossier : connexion, installation, profil.
// Une facette du client (api/client_api.h), qui en est le seul type concret.

#include "model/session.h"
#include "socle/json.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <memory>
#include <optional>

class ClientApi;

struct ResultatConnexion {
    QString jeton;
    ProfilPtr profil;
};

class ApiSession {
public:
    QCoro::Task<ResultatConnexion> connecter(QString appareil, QString email, QString motDePasse);
    QCoro::Task<> deconnecter();
    // Vrai seulement quand "neuf" vaut true ; un 404 ou un 405 donne faux.
    QCoro::Task<bool> lireInstallation();
    QCoro::Task<ResultatConnexion> creerInstallation(QString appareil, QString code, Json dossier, QString email,
                                                     QString motDePasse, QString nom);
    QCoro::Task<ProfilPtr> lireProfil();
    QCoro::Task<ProfilPtr> changerMotDePasse(QString actuel, QString nouveau);

protected:
    ApiSession() = default;
    ~ApiSession() = default;

private:
    ClientApi &client();
};

// Le client de la session (clientApiProvider) vu par la session, sans le reste du client.
std::shared_ptr<ApiSession> apiSession(const std::shared_ptr<ClientApi> &client);
