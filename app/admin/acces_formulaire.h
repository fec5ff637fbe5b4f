#pragma once

// L'état du dialogue d'accès et ses règles sans vue : montants par défaut selon le rôle,
// contrôles avant l'envoi, arbre des lieux à cocher, périmètre envoyé.

#include "api/api_administration.h"
#include "model/administration.h"
#include "model/lieux.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

class IndexLieux;

// « Voir les montants » par défaut : coupé pour les chefs d'inventaire et les agents.
bool montantsParDefaut(const QString &role);

struct EtatDialogueAcces {
    std::optional<AccesDossier> acces; // rien : un nouvel accès
    QString email;
    QString nom;
    std::optional<QString> role;
    bool voirMontants = true;
    bool voirMontantsTouche = false;
    bool toutLeDossier = true;
    QSet<qint64> lieuxCoches;
    bool modeCreationCompte = false;
    bool enCours = false;
    std::optional<QString> erreur;
    QHash<QString, QString> erreurs;
    // Compte créé par un essai précédent dont l'accès a échoué : pas recréé au suivant, et
    // son mot de passe provisoire sera montré.
    std::optional<CompteProvisoire> compteCree;

    static EtatDialogueAcces initial(const std::optional<AccesDossier> &acces);

    bool estNouveau() const { return !acces.has_value(); }
    void choisirRole(std::optional<QString> nouveau);
    void basculerMontants(bool valeur);
    // Le périmètre à envoyer : rien pour tout le dossier, sinon les lieux cochés croissants.
    std::optional<QList<qint64>> perimetreEnvoye() const;
};

struct ControleAcces {
    QHash<QString, QString> erreurs;
    std::optional<QString> erreur; // le périmètre vide passe avant les champs
    bool valable() const { return erreurs.isEmpty() && !erreur; }
};

// Les contrôles locaux de l'envoi, dans l'ordre du formulaire.
ControleAcces controlerAcces(const EtatDialogueAcces &etat);

// Vrai quand l'échec d'un nouvel accès doit ouvrir la création du compte.
bool doitCreerCompte(const EtatDialogueAcces &etat, const QString &message, bool administrateurServeur);

struct LigneArbreLieux {
    Lieu lieu;
    int profondeur = 0;
};
// Les lieux ouverts, en profondeur d'abord depuis les racines ; un lieu fermé disparaît avec
// tout ce qu'il contient.
QList<LigneArbreLieux> arbreLieuxAcces(const IndexLieux &index);
