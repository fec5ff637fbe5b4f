#pragma once

// Accès des utilisateurs à un dossier et appareils de terrain enrôlés.

#include "model/lecture.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>
#include <span>

struct RoleAcces {
    QString cle;
    QString libelle;
    QString description;
};

// Les huit rôles d'un accès, dans l'ordre du menu des rôles.
std::span<const RoleAcces> rolesAcces();
// Le rôle de cette clé exacte, ou rien.
const RoleAcces *trouverRoleAcces(const QString &cle);

struct AccesDossier {
    qint64 id = 0; // l'accès, pas l'utilisateur
    qint64 utilisateurId = 0;
    QString utilisateurNom;
    QString utilisateurEmail;
    QString role;
    QString roleLibelle;
    bool voirMontants = false;
    std::optional<QList<qint64>> perimetre; // rien : tout le dossier
};

struct AppareilTerrain {
    qint64 id = 0;
    QString nom;
    std::optional<QString> plateforme;
    std::optional<qint64> userId;
    std::optional<QString> agent;
    std::optional<QDateTime> enroleLe;
    std::optional<QDateTime> derniereActivite;
    QString etat = QStringLiteral("actif");
    bool signe = true; // faux : enrôlé par une ancienne application, sourd à l'ordre d'effacement
};

// Code d'appairage d'un nouvel appareil, valable peu de temps.
struct Enrolement {
    QString code; // à taper quand le QR code ne se lit pas
    QString pin;
    QString qr;
    QDateTime expireLe;
};

AccesDossier lireAccesDossierJson(const ValeurLue &objet);
AppareilTerrain lireAppareilTerrainJson(const ValeurLue &objet);
// Réponse entière. Sans échéance lisible, le code expire dix minutes après
// « maintenant », l'heure à laquelle la réponse est lue.
Enrolement lireEnrolementJson(const ValeurLue &reponse, const QDateTime &maintenant);
