#pragma once

// Étiquettes : compteurs du dossier, lots d'étiquettes vierges et étiquettes d'un lot.

#include "model/lecture.h"

#include <QDateTime>
#include <QString>

#include <optional>

struct CompteursEtiquettes {
    qint64 viergesLibres = 0;
    qint64 etiquetables = 0; // biens qui doivent porter une étiquette
    qint64 aImprimer = 0;    // à refaire compris
    qint64 aRefaire = 0;
    qint64 imprimees = 0;
    qint64 nonLues = 0; // imprimées, jamais lues sur le terrain
    qint64 lues = 0;
};

struct LotEtiquettes {
    qint64 lot = 0;
    qint64 quantite = 0;
    qint64 libres = 0;
    qint64 posees = 0;
    qint64 annulees = 0;
    std::optional<QString> premier;
    std::optional<QString> dernier;
    std::optional<QDateTime> creeLe;
    std::optional<QString> creePar;
};

// Une étiquette imprimée avant que son bien soit connu, qui porte un numéro réservé.
struct EtiquetteVierge {
    QString numero;
    QString statut = QStringLiteral("libre"); // « posee », « annulee »
    std::optional<qint64> bienId;
    std::optional<QString> bienNumero;
    std::optional<QString> bienDesignation;
    std::optional<QString> poseePar;
    std::optional<QString> motif; // raison de l'annulation
};

// Réponse entière ; n'échoue jamais.
CompteursEtiquettes lireCompteursEtiquettesJson(const ValeurLue &reponse);
LotEtiquettes lireLotEtiquettesJson(const ValeurLue &objet);
EtiquetteVierge lireEtiquetteViergeJson(const ValeurLue &objet);
