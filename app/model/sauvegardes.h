#pragma once

// État des sauvegardes du serveur (administrateurs du serveur seulement).

#include "model/lecture.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

struct DestinationSauvegarde {
    QString destination; // clé : « local » ou « en_ligne »
    QString libelle;
    bool reglee = false;
    bool disponible = false;
    bool enCours = false;
    bool enRetard = false;
    std::optional<QString> raison; // pourquoi elle n'est pas disponible
    std::optional<QDateTime> derniereReussie;
    std::optional<QDateTime> dernierEchec;
    std::optional<QString> derniereErreur;
    std::optional<QDateTime> dernierEssai; // dernier essai de restauration
};

struct SauvegardeDossier {
    qint64 id = 0; // le dossier
    QString code;
    QString nom;
    std::optional<QDateTime> local;
    std::optional<QDateTime> enLigne;
};

struct PassageSauvegarde {
    QString destination;
    QString type = QStringLiteral("sauvegarde"); // « essai », « restauration »
    QString statut;                              // « ok », « echec », « en_cours » ; autre : sauté
    std::optional<QDateTime> debut;
    std::optional<qint64> octetsAjoutes;
    std::optional<QString> message;
    std::optional<QString> demandePar;
};

struct EtatSauvegardes {
    bool motDePasse = false;       // le mot de passe des sauvegardes existe déjà
    std::optional<QString> alerte; // rien : tout va bien
    QList<DestinationSauvegarde> destinations;
    QList<SauvegardeDossier> dossiers;
    QList<PassageSauvegarde> passages;
};

// Réponse entière.
EtatSauvegardes lireEtatSauvegardesJson(const ValeurLue &reponse);
DestinationSauvegarde lireDestinationSauvegardeJson(const ValeurLue &objet);
SauvegardeDossier lireSauvegardeDossierJson(const ValeurLue &objet);
PassageSauvegarde lirePassageSauvegardeJson(const ValeurLue &objet);
