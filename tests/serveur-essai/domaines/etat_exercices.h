#pragma once

// Les exercices d'un dossier d'essai et les états calculés sur le registre du moment : tableau
// d'amortissement, dotations par compte, Notes 3A/3C/3D, écritures. Les dotations « enregistrées »
// d'un exercice sont celles du dernier calcul réel ; une clôture les fige.

#include "contexte_essai.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>

#include <map>
#include <optional>

struct RegistreDossier;

struct ExerciceEssai {
    qint64 id = 0;
    QString libelle;
    QDate debut;
    QDate fin;
    bool clos = false;
    std::optional<QString> clotureLe;
    // Dotation comptable enregistrée par bien ; vide tant qu'aucun calcul réel n'a eu lieu.
    std::map<qint64, qint64> enregistrees;
    std::map<qint64, qint64> enregistreesFiscales;

    Json enJson() const;
};

// Un bien vu pour un exercice.
struct LigneBienExercice {
    qint64 id = 0;
    QString numero;
    QString designation;
    QString compte;
    QString famille;
    qint64 familleId = 0;
    qint64 brut = 0;
    qint64 cumulOuverture = 0;
    qint64 dotation = 0;
    qint64 cumulFin = 0;
    qint64 dotationFiscale = 0;
    bool acquisDansExercice = false;
    std::optional<QDate> sortie; // dans l'exercice
    QString motif;
    qint64 prixCession = 0;
};

struct CalculExercice {
    QList<LigneBienExercice> biens;
    Json anomalies = Json::array();
};

struct ExercicesDossier {
    QList<ExerciceEssai> exercices;
    Json ouvrables = Json::array();
    // Rapprochement de chaque exercice qui a une balance : {"balance": …, "lecture": …, "soldes": {compte: montant}}.
    QHash<qint64, Json> balances;
    qint64 prochainId = 1;

    ExerciceEssai *exercice(qint64 id);
};

// Les exercices du dossier, nuls pour un dossier sans données.
ExercicesDossier *exercicesDuDossier(ContexteEssai &contexte, qint64 dossier);

// Les biens de l'exercice ; au : arrêt à une date de l'exercice (dotation au prorata des mois).
CalculExercice calculerExercice(const RegistreDossier &registre, const ExerciceEssai &exercice,
                                std::optional<QDate> au = std::nullopt);

Json tableauAmortissementJson(const CalculExercice &calcul);
Json totauxJson(const CalculExercice &calcul);
Json notesJson(const CalculExercice &calcul, const ExerciceEssai &exercice);
// detail : « compte » ou « bien ».
Json ecrituresJson(const CalculExercice &calcul, const ExerciceEssai &exercice, const QString &detail);
// Les soldes du registre par compte (valeurs brutes et amortissements), à niveau chiffres.
Json rapprochementJson(const CalculExercice &calcul, const ExercicesDossier &dossier, const ExerciceEssai &exercice,
                       int niveau);
