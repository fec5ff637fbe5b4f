#pragma once

#include "ui/dialogue_compact.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

class BoutonOccupe;
class BoutonTeinte;
class ChampTexte;

// Les quatre textes de l'invite de motif ; par défaut ceux d'un refus de sortie.
struct OptionsMotif {
    QString titre = QStringLiteral("Refuser la sortie");
    QString aide = QStringLiteral("Montré à la personne qui a demandé la sortie.");
    QString libelle = QStringLiteral("Motif du refus");
    QString action = QStringLiteral("Refuser");
};

// L'invite de motif : un champ de trois lignes et un bouton en `danger`, actif seulement pour
// un motif non vide une fois débarrassé de ses blancs. Résultat : le motif sans ses blancs.
class DialogueMotif : public DialogueResultat<QString, DialogueCompact> {
    Q_OBJECT
public:
    explicit DialogueMotif(OptionsMotif options = {}, QWidget *parent = nullptr);

    QString motif() const;
    ChampTexte *champ() const { return champ_; }
    BoutonOccupe *boutonAction() const { return action_; }
    BoutonTeinte *boutonAnnuler() const { return annuler_; }

private:
    ChampTexte *champ_;
    BoutonTeinte *annuler_;
    BoutonOccupe *action_;
};

// Ouvre l'invite au-dessus de la fenêtre de `contexte` : le motif tapé (sans ses blancs), ou
// rien quand l'utilisateur annule ou ferme. Les appelants autres que le refus de sortie passent
// leurs textes : demanderMotif(this, {.titre = …, .aide = …, .libelle = …, .action = …}).
QCoro::Task<std::optional<QString>> demanderMotif(QWidget *contexte, OptionsMotif options = {});
