#pragma once

// Les opérations des dossiers et de leurs exercices : création d'un dossier, ouverture et
// clôture, dotations, états et leurs exports, réglages du dossier.
// Une facette du client (api/client_api.h), qui en est le seul type concret.

#include "api/envoi.h"
#include "model/amortissements.h"
#include "model/ecritures.h"
#include "model/exercice.h"
#include "model/notes_annexes.h"
#include "model/parametres_dossier.h"
#include "model/rapprochement.h"
#include "socle/json.h"

#include <QCoro/QCoroTask>
#include <QDate>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

class ClientApi;

class ApiCloture {
public:
    QCoro::Task<qint64> creerDossier(QString code, std::optional<qint64> modeleDossier, int moisOuvertureExercice,
                                     QString nom, QString prorata, std::optional<QString> raisonSociale);
    QCoro::Task<QList<Exercice>> listerExercices(qint64 dossier);
    QCoro::Task<QList<ExerciceOuvrable>> listerExercicesOuvrables(qint64 dossier);
    QCoro::Task<Exercice> ouvrirExercice(qint64 dossier, QDate date);
    // Un calcul réel part sans corps ; une simulation envoie {"simulation": true}.
    QCoro::Task<RecalculDotations> recalculerDotations(qint64 dossier, bool simulation = false);
    QCoro::Task<Exercice> cloturerExercice(qint64 dossier, qint64 exercice);
    QCoro::Task<TotauxDotations> lireTotaux(qint64 dossier, qint64 exercice);
    QCoro::Task<NotesAnnexes> lireNotesAnnexes(qint64 dossier, qint64 exercice);
    // detail : « compte » (une ligne par compte) ou « bien » (une ligne par bien).
    QCoro::Task<EcrituresExercice> lireEcritures(qint64 dossier, qint64 exercice, QString detail);
    // au : une date déjà écrite année-mois-jour, envoyée telle quelle.
    QCoro::Task<TableauAmortissement> lireTableauAmortissement(qint64 dossier, qint64 exercice,
                                                               std::optional<QString> au);
    QCoro::Task<Rapprochement> lireRapprochement(qint64 dossier, qint64 exercice, qint64 niveau);
    // colonnes : rôle → colonne, envoyés en champs "colonnes[<clé>]" après le niveau.
    QCoro::Task<Rapprochement> importerBalance(qint64 dossier, qint64 exercice, FichierNomme fichier,
                                               std::optional<CarteOrdonnee<Json>> colonnes, qint64 niveau);
    QCoro::Task<Telechargement> exporterEcritures(qint64 dossier, qint64 exercice, ReglagesExportEcritures reglages);
    QCoro::Task<Telechargement> exporterTableauAmortissement(qint64 dossier, qint64 exercice,
                                                             std::optional<QString> au);
    QCoro::Task<Telechargement> exporterNotesAnnexes(qint64 dossier, qint64 exercice);
    QCoro::Task<Telechargement> exporterRapprochement(qint64 dossier, qint64 exercice, qint64 niveau);
    QCoro::Task<ReglagesDossier> lireReglages(qint64 dossier);
    QCoro::Task<ReglagesDossier> modifierReglages(qint64 dossier, Json donnees);

protected:
    ApiCloture() = default;
    ~ApiCloture() = default;

private:
    ClientApi &client();
};

// Le client de la session (clientApiProvider) vu par la clôture, sans le reste du client.
std::shared_ptr<ApiCloture> apiCloture(const std::shared_ptr<ClientApi> &client);
