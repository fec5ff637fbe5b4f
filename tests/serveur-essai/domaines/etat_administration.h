#pragma once

// L'état du domaine de l'administration : les comptes du serveur, les accès de chaque dossier,
// les appareils de terrain et le journal d'audit chaîné de chaque dossier. Semé depuis
// "comptes.json", "appareils.json", "dossiers/<d>/acces.json" et "dossiers/<d>/journal.json".

#include "socle/json.h"

#include <QList>
#include <QMap>
#include <QString>

class ContexteEssai;

struct EtatAdministration {
    bool seme = false;
    QList<Json> comptes;                // {id, nom, email}
    QMap<qint64, QList<Json>> acces;    // par dossier, dans l'ordre du serveur
    QMap<qint64, QList<Json>> journaux; // par dossier, la plus récente d'abord
    QMap<qint64, qint64> rangsSemes;    // le dernier rang venu des fichiers, pris tel quel
    QList<Json> appareils;
    Json sauvegardes; // l'état des sauvegardes du serveur, semé depuis "sauvegardes.json"
    qint64 prochainCompte = 1;
    qint64 prochainAcces = 1;
    qint64 prochaineLigne = 1;
    qint64 prochainAppareil = 1;
};

// L'état, semé au premier appel.
EtatAdministration &etatAdministration(ContexteEssai &contexte);

// Ajoute une ligne au journal du dossier, chaînée à la précédente : rang suivant et empreinte
// SHA-256 de l'empreinte d'avant et du contenu de la ligne.
void noterJournal(EtatAdministration &etat, qint64 dossier, Json ligne);

// L'empreinte attendue d'une ligne après celle d'empreinte `precedente`.
QString empreinteLigne(const QString &precedente, const Json &ligne);

// Le libellé du rôle d'un accès ; la clé elle-même pour un rôle inconnu.
QString libelleRole(const QString &role);
bool roleConnu(const QString &role);
