#pragma once

// Le client HTTP(S) d'un serveur. Un seul QNetworkAccessManager par client, jamais partagé :
// les connexions d'un client épinglé ne servent à aucun autre. Aucune redirection n'est
// suivie (le jeton ne doit atteindre aucune autre origine).
//
// Épinglage : avec une empreinte retenue, la configuration TLS ne fait confiance à aucune
// autorité ; seul le certificat de cette empreinte passe, quels que soient son nom et ses
// dates. Sans empreinte, la confiance du système ; un certificat qu'elle refuse est noté
// dans empreinteVue.

#include "api/client_api.h"

#include <QSslConfiguration>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class FabriqueMinuteries;
class QNetworkAccessManager;
class QSslCertificate;

struct OptionsClientApi {
    std::optional<QString> jeton;         // jeton porteur ; sans lui, aucun en-tête Authorization
    std::optional<QString> empreinte;     // empreinte épinglée de ce serveur
    bool autoriteRetenue = false;         // sans empreinte : ce serveur a été joint avec un certificat d'autorité
    std::function<void()> sessionExpiree; // appelé quand le serveur répond 401
};

class ClientApiHttp : public ClientApi, public std::enable_shared_from_this<ClientApiHttp> {
public:
    // minuteries : celles du conteneur (les tests y mettent une horloge manuelle) ; nul :
    // les minuteries du système.
    ClientApiHttp(const QString &adresse, OptionsClientApi options = {},
                  std::shared_ptr<FabriqueMinuteries> minuteries = nullptr);
    ~ClientApiHttp() override;
    ClientApiHttp(const ClientApiHttp &) = delete;
    ClientApiHttp &operator=(const ClientApiHttp &) = delete;

    const QString &adresse() const { return adresse_; }
    const std::optional<QString> &empreinteRetenue() const { return empreinteRetenue_; }
    bool autoriteRetenue() const { return autoriteRetenue_; }
    // Empreinte du dernier certificat refusé ; jamais effacée.
    const std::optional<QString> &empreinteVue() const { return empreinteVue_; }
    bool estHttps() const { return https_; }
    // La configuration TLS de chaque connexion de ce client.
    const QSslConfiguration &configurationTls() const { return configurationTls_; }

    // Accepte le certificat quand son empreinte est l'empreinte retenue ; sinon la note dans
    // empreinteVue et refuse.
    bool verifierCertificat(const QSslCertificate &certificat);
    void signalerSessionExpiree() const;

protected:
    QCoro::Task<ReponseApi> executer(RequeteApi requete) override;

private:
    QString adresse_;
    std::optional<QString> jeton_;
    std::optional<QString> empreinteRetenue_;
    bool autoriteRetenue_ = false;
    std::optional<QString> empreinteVue_;
    std::function<void()> sessionExpiree_;
    std::shared_ptr<FabriqueMinuteries> minuteries_;
    bool https_ = false;
    QSslConfiguration configurationTls_;
    QNetworkAccessManager *reseau_;
    // Expire à la destruction : une requête interrompue par elle ne touche plus au client.
    std::shared_ptr<const bool> enVie_ = std::make_shared<const bool>(true);
};
