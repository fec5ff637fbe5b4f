#pragma once

// Les opérations de l'administration : comptes, appareils et enrôlements, sauvegardes,
// journal d'audit, accès au dossier et boîte documentaire.
// Une facette du client (api/client_api.h), qui en est le seul type concret.

#include "api/envoi.h"
#include "model/administration.h"
#include "model/filtres_journal.h"
#include "model/journal_audit.h"
#include "model/liaison_boite.h"
#include "model/sauvegardes.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

class ClientApi;

struct CompteProvisoire {
    QString email;
    qint64 id = 0;
    QString motDePasseProvisoire;
};

class ApiAdministration {
public:
    QCoro::Task<CompteProvisoire> creerCompte(QString email, QString nom);
    QCoro::Task<CompteProvisoire> reinitialiserMotDePasse(qint64 utilisateur);
    QCoro::Task<> supprimerAppareil(qint64 appareil, bool effacer);
    QCoro::Task<QList<AppareilTerrain>> listerAppareils();
    QCoro::Task<Enrolement> creerEnrolement(qint64 utilisateur);
    QCoro::Task<EtatSauvegardes> lireSauvegardes();
    QCoro::Task<EtatSauvegardes> lancerSauvegarde();
    // destination : la clé d'une DestinationSauvegarde.
    QCoro::Task<EtatSauvegardes> essayerSauvegarde(QString destination, qint64 dossier);
    // 50 lignes par page ; la période devient des dates d'après « maintenant » (horloge).
    QCoro::Task<PageJournal> listerJournal(qint64 dossier, FiltreJournal filtre, qint64 page);
    QCoro::Task<QList<LigneJournal>> listerJournalBien(qint64 dossier, qint64 bien);
    QCoro::Task<VerificationJournal> verifierJournal(qint64 dossier);
    QCoro::Task<Telechargement> exporterJournal(qint64 dossier);
    QCoro::Task<Telechargement> telechargerRemise(qint64 dossier);
    QCoro::Task<QList<AccesDossier>> listerAcces(qint64 dossier);
    // perimetre : rien, tout le dossier.
    QCoro::Task<AccesDossier> creerAcces(qint64 dossier, QString email, std::optional<QList<qint64>> perimetre,
                                         QString role, bool voirMontants);
    // toutLeDossier envoie "perimetre": null ; sinon le périmètre donné, ou rien n'est changé.
    QCoro::Task<AccesDossier> modifierAcces(qint64 dossier, qint64 acces, std::optional<QList<qint64>> perimetre,
                                            std::optional<QString> role, bool toutLeDossier, bool voirMontants);
    QCoro::Task<> supprimerAcces(qint64 dossier, qint64 acces);
    // Rien quand aucune boîte n'est reliée.
    QCoro::Task<std::optional<LiaisonBoite>> lireLienGed(qint64 dossier);
    QCoro::Task<SondeBoite> sonderGed(qint64 dossier, QString adresse);
    QCoro::Task<LiaisonBoite> relierGed(qint64 dossier, QString adresse, QString code,
                                        std::optional<QString> empreinte);
    // Vrai quand la boîte a été prévenue de la déliaison.
    QCoro::Task<bool> delierGed(qint64 dossier);

protected:
    ApiAdministration() = default;
    ~ApiAdministration() = default;

private:
    ClientApi &client();
};

// Le client de la session (clientApiProvider) vu par l'administration, sans le reste du client.
std::shared_ptr<ApiAdministration> apiAdministration(const std::shared_ptr<ClientApi> &client);
