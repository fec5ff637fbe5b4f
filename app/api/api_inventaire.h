#pragma once

// Les opérations de l'inventaire : campagnes, équipes, écarts et procès-verbal.
// Une facette du client (api/client_api.h), qui en est le seul type concret.

#include "model/inventaire.h"
#include "model/inventaire_api.h"
#include "model/lecture.h"
#include "model/proces_verbal.h"
#include "socle/json.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QDate>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

class ClientApi;

class ApiInventaire {
public:
    QCoro::Task<QList<Campagne>> listerCampagnes(qint64 dossier);
    QCoro::Task<Campagne> lireCampagne(qint64 dossier, qint64 campagne);
    QCoro::Task<Campagne> creerCampagne(qint64 dossier, Json donnees);
    QCoro::Task<Campagne> modifierZonesCampagne(qint64 dossier, qint64 campagne, QList<qint64> lieux);
    QCoro::Task<QList<AgentInventaire>> listerAgents(qint64 dossier);
    QCoro::Task<> creerAffectation(qint64 dossier, qint64 campagne, qint64 utilisateur, qint64 zone);
    // affectation : l'identifiant du MembreEquipe.
    QCoro::Task<> supprimerAffectation(qint64 dossier, qint64 campagne, qint64 affectation);
    QCoro::Task<Campagne> lancerCampagne(qint64 dossier, qint64 campagne);
    QCoro::Task<> rouvrirZone(qint64 dossier, qint64 campagne, qint64 zone);
    QCoro::Task<> demanderRecomptage(qint64 dossier, qint64 campagne, qint64 zone, qint64 utilisateur);
    QCoro::Task<> cloturerTerrain(qint64 dossier, qint64 campagne);
    QCoro::Task<> rouvrirTerrain(qint64 dossier, qint64 campagne);
    QCoro::Task<QList<Ecart>> listerEcarts(qint64 dossier, qint64 campagne);
    QCoro::Task<> enregistrerDecisionEcart(qint64 dossier, qint64 campagne, qint64 ecart, QString decision,
                                           std::optional<QString> motif, std::optional<Json> parametres);
    // Le "bilan" de la validation.
    QCoro::Task<CarteOrdonnee<qint64>> validerCampagne(qint64 dossier, qint64 campagne);
    // Rien quand la campagne n'a pas encore de procès-verbal (404).
    QCoro::Task<std::optional<ProcesVerbal>> lirePv(qint64 dossier, qint64 campagne);
    QCoro::Task<ProcesVerbal> etablirPv(qint64 dossier, qint64 campagne, QString observations,
                                        QList<BrouillonSignataire> signataires);
    // signataire : l'identifiant du Signataire ; empreinte : celle du procès-verbal lu.
    QCoro::Task<ProcesVerbal> signerPv(qint64 dossier, qint64 campagne, qint64 signataire, QString empreinte,
                                       bool papier, std::optional<QString> reserve, std::optional<QDate> signeLe);
    QCoro::Task<ProcesVerbal> envoyerArchivePv(qint64 dossier, qint64 campagne, QByteArray octets, QString nomFichier);
    QCoro::Task<ApercuProcesVerbal> lireApercuPv(qint64 dossier, qint64 campagne);

protected:
    ApiInventaire() = default;
    ~ApiInventaire() = default;

private:
    ClientApi &client();
};

// Le client de la session (clientApiProvider) vu par l'inventaire, sans le reste du client.
std::shared_ptr<ApiInventaire> apiInventaire(const std::shared_ptr<ClientApi> &client);
