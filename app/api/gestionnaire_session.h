#pragma once

// Le seul détenteur de la session de l'application. Chaque changement est écrit dans le
// stockage sécurisé avant d'être publié. Les clients qu'il construit lui-même n'ont pas de
// rappel d'expiration : un 401 qu'ils reçoivent revient à l'appelant.

#include "model/session.h"
#include "socle/conteneur.h"
#include "socle/json.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <memory>
#include <optional>

class ClientApi;
class StockageSession;

struct ResultatSondage {
    std::optional<QString> empreinte; // l'empreinte vue d'un certificat propre, à faire confirmer
    bool neuf = false;                // serveur sans compte : à installer
};

// Ce que l'assistant d'installation envoie avec la création du serveur.
struct DonneesInstallation {
    QString code; // le code d'installation affiché par le serveur
    QString nom;
    QString email;
    QString motDePasse;
    Json dossier; // le premier dossier, tel que l'assistant l'a construit
};

class GestionnaireSession : public NotificateurAsync<std::optional<Session>> {
public:
    static const QString messageSessionRefusee;
    static const QString messageSessionRevoquee;

    // L'état initial : la session gardée, confirmée par le serveur.
    QCoro::Task<std::optional<Session>> construire() override;
    QCoro::Task<std::optional<Session>> restaurerSession();

    QCoro::Task<ResultatSondage> sonderServeur(QString adresse);
    QCoro::Task<> seConnecter(QString adresse, QString email, std::optional<QString> empreinte, QString motDePasse);
    QCoro::Task<bool> cloudJoignable();
    // La session créée, ni enregistrée ni publiée : l'écran de connexion l'ouvre.
    QCoro::Task<Session> installer(QString adresse, DonneesInstallation donnees, std::optional<QString> empreinte);
    QCoro::Task<> ouvrirSession(Session session);
    // Rien : quitter le dossier.
    QCoro::Task<> choisirDossier(std::optional<qint64> dossier);
    QCoro::Task<> rafraichirProfil();
    QCoro::Task<> remplacerProfil(ProfilPtr profil);
    QCoro::Task<> fermerSession();
    // N'agit que si la session courante porte encore ce jeton : un 401 tardif de l'ancien
    // client ne termine pas la session ouverte depuis.
    QCoro::Task<> terminerSessionRevoquee(QString jeton);

    // La session publiée ; nul sans session ou pendant la restauration.
    const Session *sessionCourante() const;

    // Le dernier message pour l'écran de connexion.
    const std::optional<QString> &message() const { return message_; }
    // Lu et effacé par l'écran de connexion à son ouverture.
    std::optional<QString> prendreMessage();

    // Le choix de l'assistant : le seul dossier du profil, exemple ou non.
    static std::optional<qint64> seulDossier(const Profil &profil);
    // Le choix à la connexion : le seul dossier qui n'est pas un exemple.
    static std::optional<qint64> dossierInitial(const Profil &profil);

private:
    std::shared_ptr<StockageSession> stockage();
    std::shared_ptr<ClientApi> client(const QString &adresse, std::optional<QString> jeton,
                                      std::optional<QString> empreinte, bool autorite = false);
    static QCoro::Task<> retenirConfiance(StockageSession &coffre, QString base, std::optional<QString> empreinte);
    void publier(std::optional<Session> session);

    std::optional<QString> message_;
    // Les opérations en vol vérifient après chaque attente que le détenteur existe encore.
    std::shared_ptr<int> vie_ = std::make_shared<int>(0);
};
