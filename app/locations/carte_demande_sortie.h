#pragma once

// La demande de sortie en attente sur la fiche d'un bien : ce qui est demandé, par qui, ce qui
// manque, et les décisions (joindre la pièce, refuser, valider après confirmation).

#include "model/biens.h"
#include "model/mouvements.h"
#include "ui/dialogue_compact.h"

#include <QCoro/QCoroTask>
#include <QWidget>

class BoutonTeinte;
class Conteneur;
class QScrollArea;

// La première ligne : « Sortie demandée : <motif> au <date> ».
QString texteDemandeSortie(const SortieBien &sortie);
// Demandeur, prix (seulement quand les montants se voient) et note, joints par « · ».
QString detailDemandeSortie(const SortieBien &sortie, bool voirMontants);

class CarteDemandeSortie : public QWidget {
    Q_OBJECT
public:
    CarteDemandeSortie(Conteneur &conteneur, Bien bien, SortieBien sortie, QWidget *parent = nullptr);

    QCoro::Task<> deciderSortie(bool valider);
    QCoro::Task<> joindrePieceSortie();
    bool enCours() const { return enCours_; }

private:
    void definirEnCours(bool enCours);

    Conteneur &conteneur_;
    Bien bien_;
    SortieBien sortie_;
    bool enCours_ = false;
    BoutonTeinte *joindre_ = nullptr;
    BoutonTeinte *refuser_ = nullptr;
    BoutonTeinte *valider_ = nullptr;
};

// « Valider la sortie ? » avec l'effet comptable lu une fois à l'ouverture (sans voirMontants :
// ni lecture ni effet).
class ConfirmationSortie : public DialogueResultat<bool, DialogueCompact> {
    Q_OBJECT
public:
    ConfirmationSortie(Conteneur &conteneur, const Bien &bien, const SortieBien &sortie, QWidget *parent = nullptr);

private:
    QCoro::Task<> lireEffet(Conteneur *conteneur, qint64 sortie);
    QWidget *zoneEffet_ = nullptr;
};

QCoro::Task<bool> demanderConfirmationSortie(QWidget *contexte, Conteneur &conteneur, Bien bien, SortieBien sortie);
