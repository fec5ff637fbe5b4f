#pragma once

// Les opérations du registre : biens, dépenses, pièces jointes, acomptes, achats groupés
// et import du registre.
// Une facette du client (api/client_api.h), qui en est le seul type concret.

#include "api/envoi.h"
#include "model/biens.h"
#include "model/filtres.h"
#include "model/import_registre.h"
#include "model/tableau_de_bord.h"
#include "socle/json.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

class ClientApi;

class ApiBiens {
public:
    // Page du registre : "data" et "meta" de la réponse entière.
    QCoro::Task<PageBiens> listerBiens(qint64 dossier, FiltreRegistre filtre, qint64 page = 1);
    QCoro::Task<StatistiquesBiens> lireStatistiquesBiens(qint64 dossier);
    // Tout le registre filtré, sans "page" ni "racines" ; « Registre.xlsx » faute de nom donné.
    QCoro::Task<Telechargement> exporterRegistre(qint64 dossier, FiltreRegistre filtre);
    QCoro::Task<Bien> lireBien(qint64 dossier, qint64 bien);
    // Les formulaires de bien passent leur carte telle quelle ; un null y part en null JSON.
    QCoro::Task<ResultatEnregistrementBien> creerBien(qint64 dossier, Json donnees);
    QCoro::Task<ResultatEnregistrementBien> modifierBien(qint64 dossier, qint64 bien, Json donnees);
    QCoro::Task<> supprimerBien(qint64 dossier, qint64 bien);
    QCoro::Task<ResultatEnregistrementBien> qualifierBien(qint64 dossier, qint64 bien, Json donnees);
    QCoro::Task<ResultatEnregistrementBien> creerComposant(qint64 dossier, qint64 parent, Json donnees);
    QCoro::Task<ResultatEnregistrementBien> mettreEnService(qint64 dossier, qint64 bien, Json donnees);
    // Le bien avec ses dépenses.
    QCoro::Task<Bien> creerDepense(qint64 dossier, qint64 bien, Json donnees);
    QCoro::Task<Bien> supprimerDepense(qint64 dossier, qint64 bien, qint64 depense, QString motif);
    QCoro::Task<EcheancierAmortissement> lirePlanAmortissement(qint64 dossier, qint64 bien);
    QCoro::Task<QList<PieceJointe>> listerPiecesBien(qint64 dossier, qint64 bien);
    QCoro::Task<PieceJointe> ajouterPieceBien(qint64 dossier, qint64 bien, FichierNomme fichier, QString nature);
    // Toute pièce, par son identifiant (bien, bon ou sortie) : ses octets seuls.
    QCoro::Task<QByteArray> telechargerPiece(qint64 dossier, qint64 piece, bool vignette = false);
    QCoro::Task<PieceJointe> retirerPiece(qint64 dossier, qint64 piece, QString motif);
    QCoro::Task<QList<Acompte>> listerAcomptes(qint64 dossier, bool libres = false);
    QCoro::Task<Acompte> creerAcompte(qint64 dossier, Json donnees);
    QCoro::Task<Acompte> imputerAcompte(qint64 dossier, qint64 acompte, qint64 bien);
    QCoro::Task<> supprimerAcompte(qint64 dossier, qint64 acompte, QString motif);
    // Les biens créés, lus de "biens".
    QCoro::Task<QList<Bien>> creerAchatGroupe(qint64 dossier, Json donnees);
    QCoro::Task<LectureImport> lireFichierImport(qint64 dossier, FichierNomme fichier);
    // Chaque étape renvoie tout le fichier. Les colonnes des paramètres vont de la clé de
    // rôle à l'indice de colonne : un champ "colonnes[<rôle>]" par rôle retenu.
    QCoro::Task<AnalyseImport> analyserImportRegistre(qint64 dossier, FichierNomme fichier,
                                                      ParametresImport parametres);
    QCoro::Task<AnalyseImport> importerRegistre(qint64 dossier, FichierNomme fichier, ParametresImport parametres);

protected:
    ApiBiens() = default;
    ~ApiBiens() = default;

private:
    ClientApi &client();
};

// Le client de la session (clientApiProvider) vu par le registre, sans le reste du client.
std::shared_ptr<ApiBiens> apiBiens(const std::shared_ptr<ClientApi> &client);
