#pragma once

// Session ouverte et profil de l'utilisateur. Les réponses du serveur et le texte
// gardé dans le coffre de l'utilisateur se lisent avec les mêmes lecteurs et clés.

#include "model/lecture.h"

#include <QList>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>

struct UtilisateurConnecte {
    qint64 id = 0;
    QString nom;
    QString email;
    bool administrateur = false;       // administrateur du serveur
    bool motDePasseProvisoire = false; // à remplacer avant de continuer
};

// Un dossier que l'utilisateur peut ouvrir, avec ses droits dessus. Partagé et comparé
// par identité : ne se manipule que par DossierAutorisePtr.
struct DossierAutorise {
    qint64 id = 0;
    QString code;
    QString nom;
    QString role;
    QString roleLibelle;
    bool voirMontants = true;
    QSet<QString> permissions;
    bool exemple = false; // dossier de démonstration
};
using DossierAutorisePtr = std::shared_ptr<const DossierAutorise>;

// Espace d'un compte du service hébergé ; absent pour un serveur d'entreprise.
struct Espace {
    qint64 id = 0;
    QString nom;
    QString statut = QStringLiteral("actif");
};

// Partagé et comparé par identité : ne se manipule que par ProfilPtr.
struct Profil {
    UtilisateurConnecte utilisateur;
    QList<DossierAutorisePtr> dossiers;
    std::optional<Espace> espace;
};
using ProfilPtr = std::shared_ptr<const Profil>;

struct Session {
    QString adresse; // adresse normalisée du serveur
    QString jeton;
    ProfilPtr profil; // jamais nul
    std::optional<qint64> dossier;
    std::optional<QString> empreinte; // empreinte épinglée, rien pour un serveur reconnu
};

// Lue strictement : elle ne vient que de ce que ce programme a écrit.
Session lireSessionJson(const ValeurLue &objet);
ProfilPtr lireProfilJson(const ValeurLue &valeur);
UtilisateurConnecte lireUtilisateurConnecteJson(const ValeurLue &valeur);
DossierAutorisePtr lireDossierAutoriseJson(const ValeurLue &objet);
std::optional<Espace> lireEspaceJson(const ValeurLue &valeur);

// Objets JSON avec exactement les clés lues, dans le même ordre ; une valeur absente
// s'écrit null.
Json versJson(const Session &session);
Json versJson(const Profil &profil);
Json versJson(const UtilisateurConnecte &utilisateur);
Json versJson(const DossierAutorise &dossier);
Json versJson(const Espace &espace);

struct ChangementsSession {
    ProfilPtr profil;              // nul : garder le profil
    std::optional<qint64> dossier; // rien : garder le dossier
    bool sansDossier = false;      // prime sur dossier
};

// Copie qui garde adresse, jeton et empreinte.
//     copierSession(s, {.dossier = 4});  copierSession(s, {.sansDossier = true});
Session copierSession(const Session &session, const ChangementsSession &changements);
