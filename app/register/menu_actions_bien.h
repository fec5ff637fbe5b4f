#pragma once

// Les boutons d'actions de la fiche d'un bien : la principale à droite, deux secondaires, le
// reste dans « Plus ». Gardé par la fiche d'une valeur du bien à l'autre : une action lancée
// (confirmation, dialogue ouvert) va au bout même quand le bien est relu entre-temps.

#include "model/biens.h"
#include "register/actions_bien.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

class Conteneur;
class MenuBarre;

class MenuActionsBien : public QWidget {
    Q_OBJECT
public:
    MenuActionsBien(Conteneur &conteneur, Bien bien, QWidget *parent = nullptr);

    const QList<ActionBien> &actions() const { return actions_; }
    // Une valeur fraîche du bien ou un autre accès : les boutons ne sont refaits que si les
    // actions offertes changent.
    void definirBien(Bien bien);
    // Ouvre « Plus » sous son bouton (nul quand il n'y en a pas).
    MenuBarre *ouvrirMenuPlus();

private:
    void construire();

    Conteneur &conteneur_;
    Bien bien_;
    QList<ActionBien> actions_;
    QPointer<QWidget> plus_;
};

// Lance une action sur le bien : ouvre son formulaire, attend, dit le résultat dans la barre.
QCoro::Task<> lancerActionBien(QWidget *contexte, Conteneur &conteneur, Bien bien, ActionBien action);
