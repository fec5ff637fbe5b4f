#pragma once

// Notes annexes d'un exercice : 3A (valeurs brutes), 3C (amortissements), 3D (cessions).
// Montants en francs CFA entiers.

#include "model/exercice.h"
#include "model/lecture.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

struct LigneNote {
    QString poste; // code du poste du bilan
    QString libelle;
    // Colonnes de la note par clé (« ouverture », « acquisitions », ..., « cloture »),
    // dans l'ordre du serveur ; une clé absente se montre manquante.
    CarteOrdonnee<qint64> montants;
};

struct NoteMouvements {
    QList<LigneNote> lignes;
    LigneNote totalIncorporelles; // « Immobilisations incorporelles »
    LigneNote totalCorporelles;   // « Immobilisations corporelles »
    LigneNote total;              // « Total »
};

struct LigneCession {
    QString poste;
    std::optional<QString> numero;
    QString designation;
    std::optional<QDateTime> dateSortie;
    std::optional<QString> motif;
    qint64 brut = 0;
    qint64 amortissements = 0;
    qint64 vnc = 0;
    qint64 prixCession = 0;
    qint64 plusOuMoinsValue = 0; // plus-value positive, moins-value négative
};

struct NoteCessions {
    QList<LigneCession> biens;
    QList<LigneNote> sousTotaux;
    LigneNote total; // « Total »
};

struct NotesAnnexes {
    QList<Anomalie> anomalies; // biens laissés hors des notes
    NoteMouvements note3a;
    NoteMouvements note3c;
    NoteCessions note3d;
    qint64 controleValeurNette = 0; // brut moins amortissements à la clôture
};

// Réponse entière.
NotesAnnexes lireNotesAnnexesJson(const ValeurLue &reponse);
NoteMouvements lireNoteMouvementsJson(const ValeurLue &objet);
NoteCessions lireNoteCessionsJson(const ValeurLue &objet);
// Le libellé donné l'emporte ; sinon "libelle".
LigneNote lireLigneNoteJson(const ValeurLue &objet, const std::optional<QString> &libelle = std::nullopt);
LigneCession lireLigneCessionJson(const ValeurLue &objet);
