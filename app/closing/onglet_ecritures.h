/*
 * Declares the tab that shows a year's accounting entries. It keeps one subscription for the
 * grouping choice and another for the entries, so the second can be restarted without losing the
 * first.
 */
#pragma once

#include "model/exercice.h"
#include "socle/abonnement.h"

#include <QWidget>

class Conteneur;
class Emplacement;
class InterrupteurTitre;
class TextePeint;
class VueLecture;

// L'onglet « Écritures » : les écritures de l'exercice une à une, par compte ou une ligne par bien.
class OngletEcritures : public QWidget {
    Q_OBJECT
public:
    OngletEcritures(Conteneur &conteneur, const Exercice &exercice, QWidget *parent = nullptr);

    void basculerLigneParBien(bool valeur);
    TextePeint *resume() const { return resume_; }
    InterrupteurTitre *interrupteur() const { return interrupteur_; }

private:
    void suivre();
    void afficher();

    Conteneur &conteneur_;
    Exercice exercice_;
    Abonnement abonnement_;
    Abonnement abonnementEcritures_;
    // These four pointers stay null when the user lacks the export right, so resume() and
    // interrupteur() may return null.
    TextePeint *resume_ = nullptr;
    InterrupteurTitre *interrupteur_ = nullptr;
    Emplacement *emplacement_ = nullptr;
    VueLecture *lecture_ = nullptr;
};
