#pragma once

// Rapprochement, compte par compte, du registre avec la balance importée.
// Montants en francs CFA entiers.

#include "model/lecture.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

struct LigneRapprochement {
    QString compte;
    QString nature = QStringLiteral("brut"); // « brut », « amortissements », « depreciations », « derogatoires »
    std::optional<QString> intitule;
    qint64 registre = 0;
    qint64 balance = 0;
    qint64 ecart = 0; // balance moins registre
    bool auRegistre = true;
};

struct BalanceImportee {
    QString fichier;
    qint64 comptes = 0;
    std::optional<QDateTime> importeeLe;
    std::optional<QString> importeePar;
};

struct LectureBalance {
    QStringList entete;
    // Rôle (« compte », « libelle », « debit », « credit », « solde ») vers l'indice de
    // colonne, dans l'ordre du serveur.
    CarteOrdonnee<qint64> colonnes;
    qint64 comptes = 0;
};

struct Rapprochement {
    QList<LigneRapprochement> lignes;
    // Un total par nature, dans l'ordre du serveur ; jamais de compte.
    CarteOrdonnee<LigneRapprochement> totaux;
    bool concordant = false;
    std::optional<BalanceImportee> balance; // rien : aucune balance importée
    std::optional<LectureBalance> lecture;
};

// Réponse entière.
Rapprochement lireRapprochementJson(const ValeurLue &reponse);
LigneRapprochement lireLigneRapprochementJson(const ValeurLue &objet);
BalanceImportee lireBalanceImporteeJson(const ValeurLue &objet);
LectureBalance lireLectureBalanceJson(const ValeurLue &objet);
