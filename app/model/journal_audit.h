#pragma once

// Journal d'audit du dossier, tenu par le serveur en ajout seul : lignes, pages et
// verdict de la vérification de la chaîne. Le client ne l'écrit jamais.

#include "model/lecture.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

struct LigneJournal {
    std::optional<QDateTime> quand;
    std::optional<QString> utilisateurNom; // rien : le système lui-même
    QString action;                        // code d'événement, « bien.modifie »
    std::optional<Json> avant;             // objet tel qu'envoyé, ou rien
    std::optional<Json> apres;
    std::optional<QString> appareil;
    std::optional<QString> motif;
    std::optional<qint64> rang; // rien pour une ligne antérieure au chaînage
    std::optional<QString> empreinte;
    std::optional<QString> objetType; // « Bien » pour un bien
    std::optional<qint64> objetId;
    std::optional<QString> objet;
};

struct PageJournal {
    QList<LigneJournal> data;
    qint64 currentPage = 1;
    qint64 lastPage = 1;
    qint64 total = 0;
};

struct VerificationJournal {
    bool integre = false;
    qint64 lignes = 0;
    qint64 anterieures = 0; // lignes d'avant le chaînage, scellées par la première chaînée
    std::optional<QString> sceau;
    std::optional<qint64> ruptureId;
    std::optional<QString> ruptureRaison;
    std::optional<QDateTime> verifieLe;
};

LigneJournal lireLigneJournalJson(const ValeurLue &objet);
// Réponse entière : les lignes sous "data", les numéros sous "meta" ou à la racine.
PageJournal lirePageJournalJson(const ValeurLue &reponse);
// L'objet sous "data" (un objet vide quand il manque).
VerificationJournal lireVerificationJournalJson(const ValeurLue &objet);

// Libellé français d'un code d'événement ; un code inconnu revient tel quel, pour
// qu'un serveur plus récent reste lisible.
QString libelleActionJournal(const QString &code);
