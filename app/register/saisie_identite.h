#pragma once

// L'identité d'un bien telle que la tapent les formulaires, ses contrôles et son JSON.

#include "model/biens.h"
#include "socle/json.h"

#include <QMap>
#include <QString>

#include <optional>

class ControleurTexte;
class QObject;

// Tenue par l'état du dialogue qui la crée : ses contrôleurs ont ce dialogue pour parent et
// partent avec lui.
struct SaisieIdentite {
    explicit SaisieIdentite(QObject *parent);
    SaisieIdentite(const SaisieIdentite &) = delete;
    SaisieIdentite &operator=(const SaisieIdentite &) = delete;

    ControleurTexte *designation;
    ControleurTexte *marque;
    ControleurTexte *modele;
    ControleurTexte *numeroSerie;
    ControleurTexte *detenteur;
    ControleurTexte *note;
    ControleurTexte *quantite;
    std::optional<qint64> familleId;
    std::optional<qint64> lieuId;
    QString etat = QStringLiteral("bon");
};

// Le texte rogné, ou rien quand il est vide.
std::optional<QString> texteSaisiOuNul(const ControleurTexte *controleur);
// Le même, en JSON : le texte ou null.
Json jsonTexteOuNul(const ControleurTexte *controleur);

// {"numero": le numéro rogné en capitales}, ou un objet vide quand rien n'est tapé.
Json numeroSaisiJson(const ControleurTexte *controleur);

// Le JSON de l'identité, ou rien après avoir écrit ses erreurs ; rien aussi quand la table
// contenait déjà des erreurs.
std::optional<Json> validerIdentite(const SaisieIdentite &saisie, QMap<QString, QString> &erreurs);

// Remplit la saisie depuis une fiche enregistrée.
void chargerIdentite(SaisieIdentite &saisie, const Bien &bien);
