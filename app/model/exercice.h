#pragma once

// Exercices du dossier et anomalies de calcul que plusieurs états portent.

#include "model/lecture.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

struct Exercice {
    qint64 id = 0;
    QString libelle;
    QDateTime debut;
    QDateTime fin;
    QString statut; // « cloture » pour un exercice clos ; tout autre texte : ouvert
    std::optional<QDateTime> clotureLe;

    bool estCloture() const { return statut == u"cloture"; }
};

// Exercice que le serveur propose d'ouvrir (pas encore d'identifiant).
struct ExerciceOuvrable {
    QString libelle;
    QDateTime debut;
    QDateTime fin;
};

// Bien dont l'amortissement ne se calcule pas.
struct Anomalie {
    std::optional<qint64> bien;
    QString message;
    std::optional<QString> numero;
};

Exercice lireExerciceJson(const ValeurLue &objet);
ExerciceOuvrable lireExerciceOuvrableJson(const ValeurLue &objet);
Anomalie lireAnomalieJson(const ValeurLue &objet);
// Liste stricte : null donne une liste vide ; une autre valeur qu'une liste, ou un
// élément qui n'est pas un objet, lève ErreurFormat.
QList<Anomalie> lireAnomalies(const ValeurLue &valeur);
