#pragma once

// Le serveur d'essai complet, sans la ligne de commande : les routes des fichiers, la session,
// puis chaque domaine en mémoire. Deux instances ne partagent rien.

#include <QString>

#include <memory>

class ContexteEssai;
class ServeurFactice;
class SessionsEssai;

class ServeurEssai {
public:
    explicit ServeurEssai(QString dossierDonnees);
    ~ServeurEssai();
    ServeurEssai(const ServeurEssai &) = delete;
    ServeurEssai &operator=(const ServeurEssai &) = delete;

    // Pose toutes les routes ; false et un message en français si les données sont illisibles.
    bool preparer(QString &erreur);
    ServeurFactice &serveur() { return *serveur_; }

private:
    QString dossierDonnees_;
    std::unique_ptr<ServeurFactice> serveur_;
    std::unique_ptr<SessionsEssai> sessions_;
    std::unique_ptr<ContexteEssai> contexte_;
};
