#pragma once

// Écritures comptables des immobilisations d'un exercice, et réglages de leur export
// vers le logiciel comptable. Montants en francs CFA entiers.

#include "model/lecture.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

struct LigneEcriture {
    QString compte;
    qint64 credit = 0;
    qint64 debit = 0;
    QString libelle;
};

struct Ecriture {
    std::optional<QDateTime> date;
    QString libelle;
    QList<LigneEcriture> lignes;
    bool equilibree = true; // le serveur a trouvé débits et crédits égaux
};

struct EcrituresExercice {
    QList<Ecriture> ecritures;
    qint64 totalDebit = 0;
    qint64 totalCredit = 0;
};

// Réglages de l'export des écritures, tels que le dialogue d'export les valide.
struct ReglagesExportEcritures {
    std::optional<QString> du; // année-mois-jour ; rien : début de l'exercice
    std::optional<QString> au; // rien : l'exercice entier
    bool acquisitions = false;
    QString format = QStringLiteral("csv");                // « csv », « xlsx »
    QString detail = QStringLiteral("compte");             // « compte », « bien »
    QString journal = QStringLiteral("OD");                // code du journal
    QString separateur = QStringLiteral("point_virgule");  // « point_virgule », « virgule », « tabulation »
    QString date = QStringLiteral("jj/mm/aaaa");           // « jj/mm/aaaa », « aaaa-mm-jj », « jjmmaa »
    QString presentation = QStringLiteral("debit_credit"); // « debit_credit », « sens »

    friend bool operator==(const ReglagesExportEcritures &, const ReglagesExportEcritures &) = default;
};

// Réponse entière, par compte ou par bien.
EcrituresExercice lireEcrituresExerciceJson(const ValeurLue &reponse);
Ecriture lireEcritureJson(const ValeurLue &objet);
LigneEcriture lireLigneEcritureJson(const ValeurLue &objet);
