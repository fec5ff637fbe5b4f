#pragma once

// Référentiels d'un dossier : lieux, types de lieu, familles de biens.

#include "model/lecture.h"

#include <QString>

#include <optional>

struct Lieu {
    qint64 id = 0;
    std::optional<qint64> parentId; // rien à la racine de l'arbre
    std::optional<QString> code;
    std::optional<QString> codeComplet;
    std::optional<qint64> typeLieuId;
    QString libelle;
    QString chemin; // identifiants de la racine au lieu, séparés par « / »
    bool zoneInventaire = false;
    bool actif = true;
    std::optional<qint64> biens; // rien quand la liste n'a pas demandé les comptes
};

struct TypeLieu {
    qint64 id = 0;
    QString libelle;
    qint64 ordre = 0;
    std::optional<QString> prefixe;
    std::optional<qint64> chiffres;
    qint64 lieux = 0;
};

struct Famille {
    qint64 id = 0;
    std::optional<QString> code;
    QString libelle;
    std::optional<QString> compte;
    QString methode = QStringLiteral("lineaire");
    std::optional<qint64> dureeMoisComptable;
    std::optional<qint64> dureeMoisFiscale;
    std::optional<Nombre> coefficient;
    bool tvaDeductible = true;
};

Lieu lireLieuJson(const ValeurLue &objet);
TypeLieu lireTypeLieuJson(const ValeurLue &objet);
Famille lireFamilleJson(const ValeurLue &objet);
