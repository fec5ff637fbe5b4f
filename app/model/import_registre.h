#pragma once

// Reprise d'un registre tenu dans un tableur : première lecture du fichier, puis
// analyse (ou résultat de l'import) des lignes selon les colonnes choisies.

#include "model/lecture.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

struct RoleColonne {
    QString cle; // renvoyée avec la correspondance des colonnes
    QString libelle;
    bool obligatoire = false;
};

struct LectureImport {
    qint64 ligneEntete = 0;
    QStringList entete;             // un titre par colonne, dans l'ordre des colonnes
    CarteOrdonnee<qint64> colonnes; // clé de rôle → colonne proposée, dans l'ordre du serveur
    QList<RoleColonne> roles;
    QList<QStringList> apercu; // premières lignes du fichier
    qint64 lignes = 0;
    std::optional<QDateTime> dateCumul;
};

struct CompteImport {
    QString compte;
    qint64 biens = 0;
    qint64 valeurOrigine = 0;
    qint64 cumulFichier = 0;
    qint64 cumulCalcule = 0;
    std::optional<qint64> ecart;
};

struct LigneImport {
    qint64 rang = 0;
    QString designation;
    QString statut; // verdict de la ligne, tel que le serveur le formule
    std::optional<QString> ancienNumero;
    std::optional<QString> numero;
    QStringList erreurs;
    QStringList avertissements;
};

struct AnalyseImport {
    std::optional<QDateTime> dateCumul;
    qint64 tolerance = 0;
    qint64 aImporter = 0;
    qint64 enErreur = 0;
    qint64 sorties = 0;
    qint64 ecartsCumul = 0;
    qint64 valeurOrigine = 0;
    qint64 cumulFichier = 0;
    qint64 cumulCalcule = 0;
    QStringList bloquants;
    QStringList lieuxCrees;
    QList<CompteImport> comptes;
    QList<LigneImport> lignes;
    qint64 lignesTronquees = 0;
};

RoleColonne lireRoleColonneJson(const ValeurLue &objet);
LectureImport lireLectureImportJson(const ValeurLue &reponse);
CompteImport lireCompteImportJson(const ValeurLue &objet);
LigneImport lireLigneImportJson(const ValeurLue &objet);
AnalyseImport lireAnalyseImportJson(const ValeurLue &reponse);
