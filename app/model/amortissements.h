#pragma once

// Tableau d'amortissement d'un exercice, dotations par compte et résultat d'un
// recalcul des dotations (ou de sa simulation). Montants en francs CFA entiers.

#include "model/exercice.h"
#include "model/lecture.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

struct LigneTableauAmortissement {
    QString libelle;
    std::optional<qint64> id; // le bien : une ligne de bien ouvre sa fiche
    std::optional<QString> numero;
    std::optional<QDateTime> sortie;
    std::optional<qint64> biens; // nombre de biens d'une ligne de famille
    // « brut », « cumul_ouverture », « dotation », « cumul_fin », « vnc », « derogatoire »...
    // dans l'ordre du serveur ; une clé absente se montre « — ».
    CarteOrdonnee<qint64> montants;
};

struct TableauAmortissement {
    QList<LigneTableauAmortissement> biens;
    QList<LigneTableauAmortissement> familles;
    LigneTableauAmortissement total; // libellé « Total »
};

struct DotationsCompte {
    QString compte;
    qint64 comptable = 0;
    qint64 fiscal = 0;
    qint64 derogatoire = 0; // dotation positive, reprise négative
};

struct TotauxDotations {
    QList<DotationsCompte> lignes;
    DotationsCompte total; // jamais de compte
};

// Exercice clos dont la dotation enregistrée diffère du calcul d'aujourd'hui.
struct EcartRecalcul {
    std::optional<qint64> bien;
    std::optional<QString> numero;
    QString exercice;
    QString nature;
    qint64 enregistre = 0;
    qint64 calcule = 0;
};

struct ChangementDotation {
    std::optional<qint64> bien;
    std::optional<QString> numero;
    std::optional<QString> designation;
    QString exercice;
    QString nature;
    qint64 avant = 0;
    qint64 apres = 0;
};

struct TotalRecalcul {
    QString exercice;
    qint64 comptableAvant = 0;
    qint64 comptableApres = 0;
    qint64 fiscalAvant = 0;
    qint64 fiscalApres = 0;
};

struct RecalculDotations {
    qint64 biens = 0;
    QList<Anomalie> anomalies;
    QList<EcartRecalcul> ecarts;
    qint64 nbChangements = 0;
    QList<ChangementDotation> changements;
    QList<TotalRecalcul> totaux;
};

// Réponse entière.
TableauAmortissement lireTableauAmortissementJson(const ValeurLue &reponse);
// Le libellé donné l'emporte ; sinon "designation", sinon "famille", sinon vide.
LigneTableauAmortissement lireLigneTableauAmortissementJson(const ValeurLue &objet,
                                                            const std::optional<QString> &libelle = std::nullopt);
// Réponse entière.
TotauxDotations lireTotauxDotationsJson(const ValeurLue &reponse);
DotationsCompte lireDotationsCompteJson(const ValeurLue &objet);
// Réponse entière, avec ou sans simulation.
RecalculDotations lireRecalculDotationsJson(const ValeurLue &reponse);
EcartRecalcul lireEcartRecalculJson(const ValeurLue &objet);
ChangementDotation lireChangementDotationJson(const ValeurLue &objet);
TotalRecalcul lireTotalRecalculJson(const ValeurLue &objet);
