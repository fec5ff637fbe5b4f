#pragma once

#include "socle/json.h"

#include <QHash>
#include <QString>

#include <memory>
#include <optional>

class ServeurFactice;
struct RequeteRecue;

// Les comptes de "comptes.json" (relu à chaque connexion) et les jetons ouverts. Les jetons et
// les mots de passe changés ne vivent que le temps du programme.
class SessionsEssai {
public:
    explicit SessionsEssai(const QString &dossierDonnees);

    // Le compte du jeton "Bearer" de la requête, ou rien (absent, inconnu ou révoqué).
    std::optional<Json> compteDuJeton(const RequeteRecue &requete, QString *jeton = nullptr) const;

    // Les routes de la session : connexion, profil du jeton, déconnexion et changement du mot
    // de passe.
    void poserRoutes(ServeurFactice &serveur);

private:
    std::optional<Json> lireCompte(const QString &email) const;
    QString motDePasse(const Json &compte) const;

    QString fichierComptes_;
    QHash<QString, QString> jetons_;             // jeton → e-mail du compte
    QHash<QString, QString> motsDePasseChanges_; // e-mail → mot de passe choisi depuis le démarrage
};
