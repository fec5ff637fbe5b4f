#pragma once

// Ce que chaque domaine du serveur d'essai reçoit pour poser ses routes : le serveur, les
// données d'exemple, la garde des routes de dossier (jeton, accès, permissions) et un état en
// mémoire par domaine, propre à chaque serveur lancé.

#include "socle/json.h"
#include "support/serveur_factice.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <typeindex>
#include <unordered_map>

class SessionsEssai;

// L'accès du compte du jeton à un dossier, tel que son profil le donne.
struct AccesEssai {
    qint64 dossier = 0;
    QString email;
    QString nom;
    bool voirMontants = false;
    QStringList permissions;

    bool possede(const QString &cle) const { return permissions.contains(cle); }
};

// Une requête de route de dossier, jeton et accès vérifiés.
struct RequeteDossier {
    const RequeteRecue &requete;
    const AccesEssai &acces;

    qint64 dossier() const { return acces.dossier; }
    std::optional<QString> parametre(const QString &cle) const { return requete.parametre(cle); }
    QString variable(const QString &nom) const { return requete.variablesChemin.value(nom); }
    // Le corps JSON s'il est un objet, sinon un objet vide.
    Json corps() const;
};

class ContexteEssai;

// Les écritures réussies, par jeton, méthode, chemin et clé d'idempotence : la même écriture
// envoyée de nouveau avec sa clé (renvoyée par le client quand la connexion tombe, reprise par
// l'utilisateur après une réponse perdue) rend la première réponse sans rien refaire.
class EcrituresFaites {
public:
    // La réponse d'une écriture déjà faite avec cette clé, ou rien.
    std::optional<Reponse> dejaFaite(const RequeteRecue &requete) const;
    // Retient la réponse d'une écriture réussie qui porte une clé.
    void retenir(const RequeteRecue &requete, const Reponse &reponse);

private:
    QHash<QByteArray, Reponse> faites_;
};

// Les routes d'un domaine : chaque réponse porte l'en-tête "X-Essai-Domaine" à son nom, pour
// qu'un test distingue ce qui vient d'un état de ce qui vient d'un fichier.
class RoutesDomaine {
public:
    using Gestionnaire = std::function<Reponse(const RequeteDossier &)>;

    RoutesDomaine(ContexteEssai &contexte, QByteArray nom) : contexte_(contexte), nom_(std::move(nom)) {}

    // Lecture : un jeton valable et l'accès au dossier suffisent.
    void lecture(const QString &chemin, Gestionnaire gestionnaire);
    // Écriture : il faut en plus l'une des permissions données.
    void ecriture(const QByteArray &methode, const QString &chemin, QStringList permissions, Gestionnaire gestionnaire);

private:
    void poser(const QByteArray &methode, const QString &chemin, QStringList permissions, Gestionnaire gestionnaire);

    ContexteEssai &contexte_;
    QByteArray nom_;
};

class ContexteEssai {
public:
    ContexteEssai(ServeurFactice &serveur, const SessionsEssai &sessions, QString dossierDonnees);

    ServeurFactice &serveur() { return serveur_; }
    const QString &dossierDonnees() const { return dossierDonnees_; }
    // Un fichier JSON du dossier de données ; null s'il manque ou ne se lit pas.
    Json lireDonnee(const QString &relatif) const;
    // Les dossiers d'exemple : les sous-dossiers numériques de "dossiers/", par id croissant.
    QList<qint64> dossiers() const;

    // Garde d'une route de dossier (chemin "/api/dossiers/<id>/…") : 401 sans jeton valable,
    // 403 hors des dossiers du compte ou, quand des permissions sont données, sans aucune
    // d'elles. Rien quand la requête passe ; l'accès est alors rempli.
    std::optional<Reponse> verifier(const RequeteRecue &requete, const QStringList &permissions,
                                    AccesEssai &acces) const;

    // Le compte du jeton d'une requête hors dossier ("/api/appareils"…), ou rien.
    std::optional<Json> compteDuJeton(const RequeteRecue &requete) const;

    RoutesDomaine routes(const QByteArray &domaine) { return RoutesDomaine(*this, domaine); }

    EcrituresFaites &ecrituresFaites() { return ecrituresFaites_; }

    // L'état en mémoire d'un domaine, créé vide au premier appel, vivant avec ce contexte.
    template <class T> T &etat()
    {
        std::shared_ptr<void> &place = etats_[std::type_index(typeid(T))];
        if (!place)
            place = std::make_shared<T>();
        return *std::static_pointer_cast<T>(place);
    }

private:
    ServeurFactice &serveur_;
    const SessionsEssai &sessions_;
    QString dossierDonnees_;
    std::unordered_map<std::type_index, std::shared_ptr<void>> etats_;
    EcrituresFaites ecrituresFaites_;
};

// Réponses d'erreur du serveur : {"message": …} et, pour un 422, {"errors": {clé: [texte]}}.
Reponse erreurChamps(const QString &message, const QList<std::pair<QString, QString>> &champs);
Reponse introuvable();
