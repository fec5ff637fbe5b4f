#pragma once

// Lien du dossier vers sa boîte documentaire Dossivo, où s'archivent les PV signés.

#include "model/lecture.h"

#include <QDateTime>
#include <QString>

#include <optional>

struct LiaisonBoite {
    QString adresse;
    QString source;    // nom sous lequel ce logiciel est inscrit dans la boîte
    QDateTime relieLe; // 1er janvier 2000 quand le serveur n'en donne pas
    std::optional<QString> box;
    std::optional<QString> version;
    std::optional<QString> empreinteLisible; // rien pour une boîte d'essai sans TLS
    std::optional<QString> reliePar;
    std::optional<QString> etat; // « relie », « revoque », « injoignable » ; autre ou rien : relié
};

// Réponse d'une boîte sondée avant d'être reliée.
struct SondeBoite {
    QString adresse; // renvoyée telle quelle pour relier
    std::optional<QString> nom;
    std::optional<QString> version;
    std::optional<QString> empreinte; // renvoyée telle quelle pour relier
    std::optional<QString> empreinteLisible;
};

// L'objet sous "data".
LiaisonBoite lireLiaisonBoiteJson(const ValeurLue &objet);
SondeBoite lireSondeBoiteJson(const ValeurLue &objet);
