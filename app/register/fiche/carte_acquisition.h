#pragma once

// La carte « Acquisition » : les dépenses d'un bien en cours (ou portées en cours), les
// acomptes imputés et l'achat groupé d'où vient le bien.

#include "model/biens.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

class Conteneur;

// Le montant d'une dépense : HT, plus la TVA quand elle n'est pas récupérable.
qint64 montantDepense(const Depense &depense);
// L'intitulé des dépenses, selon que le bien est encore en cours.
QString titreDepenses(const Bien &bien);

class CarteAcquisition : public QWidget {
    Q_OBJECT
public:
    CarteAcquisition(Conteneur &conteneur, const Bien &bien, QWidget *parent = nullptr);
};

// Demande un motif, retire la dépense, relit le bien et le dit.
QCoro::Task<> confirmerRetraitDepense(QPointer<QWidget> contexte, Conteneur *conteneur, Bien bien, Depense depense);
