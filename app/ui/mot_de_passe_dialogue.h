#pragma once

#include "ui/cadre_dialogue.h"

#include <QCoro/QCoroTask>
#include <QMap>
#include <QString>

#include <optional>

class ChampTexte;
class Conteneur;
class ControleurFormulaire;
class ControleurTexte;
class QPushButton;

// L'état du dialogue, tenu tant qu'il est ouvert.
struct EtatDialogueMotDePasse {
    ControleurTexte *actuel = nullptr;
    ControleurTexte *nouveau = nullptr;
    ControleurTexte *confirmation = nullptr;
    bool afficher = false;
};

// Les règles locales, sur les textes tels que saisis (rien n'est rogné).
QMap<QString, QString> erreursMotDePasse(const QString &actuel, const QString &nouveau, const QString &confirmation);

// Un champ de mot de passe : une ligne avec un cadenas, masquée par « • » sauf quand on
// montre les mots de passe. Son objectName est sa clé.
ChampTexte *champMotDePasse(const QString &cle, const QString &libelle, ControleurTexte *controleur,
                            const std::optional<QString> &aide = std::nullopt, bool autofocus = false,
                            QWidget *parent = nullptr);

// « Changer mon mot de passe ». Résultat : true quand le mot de passe a été changé ; toute
// autre fermeture ne rend rien.
class DialogueMotDePasse : public DialogueResultat<bool, CadreDialogue> {
    Q_OBJECT
public:
    explicit DialogueMotDePasse(Conteneur &conteneur, QWidget *parent = nullptr);

    // L'envoi : bouton principal, Ctrl+Entrée et Entrée dans la confirmation.
    void enregistrerMotDePasse();

    const EtatDialogueMotDePasse &etat() const { return etat_; }
    // Erreurs sous les clés "actuel", "nouveau", "confirmation" ; occupation pendant l'envoi.
    const ControleurFormulaire &formulaire() const { return *formulaire_; }
    ChampTexte *champ(const QString &cle) const;
    QPushButton *boutonAfficher() const { return afficher_; }

    static constexpr int largeurContenu = 440;

private:
    void basculerAffichage();
    void appliquer();

    Conteneur &conteneur_;
    EtatDialogueMotDePasse etat_;
    ControleurFormulaire *formulaire_;
    ChampTexte *champActuel_;
    ChampTexte *champNouveau_;
    ChampTexte *champConfirmation_;
    QPushButton *afficher_;
};
