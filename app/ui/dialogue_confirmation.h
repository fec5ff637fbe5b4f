#pragma once

#include "ui/dialogue_compact.h"

#include <QCoro/QCoroTask>
#include <QString>

class BoutonOccupe;
class BoutonTeinte;
class TextePeint;

// La confirmation oui / non des actions lourdes : le titre, le message, « Annuler » et le
// bouton de confirmation (en `danger` pour une action destructrice). Résultat : bool.
class DialogueConfirmation : public DialogueResultat<bool, DialogueCompact> {
    Q_OBJECT
public:
    DialogueConfirmation(const QString &libelleConfirmer, const QString &message, const QString &titre,
                         bool danger = false, QWidget *parent = nullptr);

    BoutonTeinte *boutonAnnuler() const { return annuler_; }
    BoutonOccupe *boutonConfirmer() const { return confirmer_; }
    TextePeint *message() const { return message_; }

private:
    TextePeint *message_;
    BoutonTeinte *annuler_;
    BoutonOccupe *confirmer_;
};

// Vrai seulement quand l'utilisateur appuie sur le bouton de confirmation ; « Annuler », Échap
// ou un clic hors du dialogue donnent faux.
QCoro::Task<bool> demanderConfirmation(QWidget *contexte, QString libelleConfirmer, QString message, QString titre,
                                       bool danger = false);
