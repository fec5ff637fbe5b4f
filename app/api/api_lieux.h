#pragma once

// Les opérations des lieux et des mouvements : lieux, types de lieu, familles, bons de
// transfert, mouvements et sorties de biens.
// Une facette du client (api/client_api.h), qui en est le seul type concret.

#include "api/envoi.h"
#include "model/biens.h"
#include "model/filtres.h"
#include "model/lieux.h"
#include "model/lieux_api.h"
#include "model/mouvements.h"
#include "socle/json.h"

#include <QCoro/QCoroTask>
#include <QDate>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

class ClientApi;

class ApiLieux {
public:
    QCoro::Task<QList<Lieu>> listerLieux(qint64 dossier, bool inactifs = false, bool avecBiens = false);
    QCoro::Task<Lieu> creerLieu(qint64 dossier, Json donnees);
    // {"actif": false} ferme le lieu, {"parent_id": null} le remonte à la racine.
    QCoro::Task<Lieu> modifierLieu(qint64 dossier, qint64 lieu, Json donnees);
    QCoro::Task<> supprimerLieu(qint64 dossier, qint64 lieu);
    // Sans type choisi, le serveur peut en proposer un ; typeChoisi sans typeLieu : « aucun type ».
    QCoro::Task<PropositionLieu> lirePropositionLieu(qint64 dossier, QString libelle, std::optional<qint64> parent,
                                                     bool typeChoisi, std::optional<qint64> typeLieu);
    QCoro::Task<QList<TypeLieu>> listerTypesLieu(qint64 dossier);
    // Création sans identifiant, modification sinon.
    QCoro::Task<TypeLieu> creerOuModifierTypeLieu(qint64 dossier, std::optional<qint64> typeLieu, Json donnees);
    QCoro::Task<> supprimerTypeLieu(qint64 dossier, qint64 typeLieu);
    // Le nombre de types ajoutés.
    QCoro::Task<qint64> ajouterTypesLieuProposes(qint64 dossier);
    QCoro::Task<QList<Famille>> listerFamilles(qint64 dossier);
    QCoro::Task<Famille> creerFamille(qint64 dossier, Json donnees);
    QCoro::Task<Famille> modifierFamille(qint64 dossier, qint64 famille, Json donnees);
    // Les bons en cours, ou les bons terminés.
    QCoro::Task<QList<BonTransfert>> listerTransferts(qint64 dossier, bool termines);
    QCoro::Task<BonTransfert> creerTransfert(qint64 dossier, bool affectation, QList<qint64> biens,
                                             std::optional<QDate> datePrevue, std::optional<QString> detenteur,
                                             std::optional<qint64> lieu, std::optional<QString> motif);
    QCoro::Task<BonTransfert> approuverTransfert(qint64 dossier, qint64 bon);
    QCoro::Task<BonTransfert> refuserTransfert(qint64 dossier, qint64 bon, QString motifRefus);
    QCoro::Task<BonTransfert> executerTransfert(qint64 dossier, qint64 bon);
    QCoro::Task<BonTransfert> annulerTransfert(qint64 dossier, qint64 bon);
    QCoro::Task<QList<PieceJointe>> listerPiecesTransfert(qint64 dossier, qint64 bon);
    QCoro::Task<PieceJointe> ajouterPieceTransfert(qint64 dossier, qint64 bon, FichierNomme fichier);
    // Bornes de la période calculées sur la date du jour.
    QCoro::Task<PageMouvements> listerMouvements(qint64 dossier, FiltreMouvements filtre, qint64 page);
    // Sans pièce : la carte en JSON, nulls compris. Avec une pièce : formulaire des entrées
    // non nulles dans leur ordre, puis la partie "piece".
    QCoro::Task<SortieBien> creerSortie(qint64 dossier, qint64 bien, Json donnees,
                                        std::optional<FichierNomme> document = std::nullopt);
    QCoro::Task<ApercuSortie> previsualiserSortie(qint64 dossier, qint64 bien, Json donnees);
    QCoro::Task<ApercuSortie> lireApercuSortie(qint64 dossier, qint64 sortie);
    QCoro::Task<SortieBien> validerSortie(qint64 dossier, qint64 sortie);
    QCoro::Task<SortieBien> refuserSortie(qint64 dossier, qint64 sortie, QString motifRefus);
    QCoro::Task<PieceJointe> ajouterPieceSortie(qint64 dossier, qint64 sortie, FichierNomme fichier);

protected:
    ApiLieux() = default;
    ~ApiLieux() = default;

private:
    ClientApi &client();
};

// Le client de la session (clientApiProvider) vu par les lieux, sans le reste du client.
std::shared_ptr<ApiLieux> apiLieux(const std::shared_ptr<ClientApi> &client);
