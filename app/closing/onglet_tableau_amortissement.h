/*
 * Declares the tab widget that keeps two display choices, per asset or per family and an optional
 * cut-off date. Public methods act on those choices and const accessors expose them.
 */
#pragma once

#include "closing/etats_exercice_providers.h"
#include "model/exercice.h"
#include "socle/abonnement.h"

#include <QWidget>

#include <optional>

class ChampDate;
class ControleurTexte;
class Conteneur;
class Emplacement;
class VueLecture;

// L'onglet « Tableau d’amortissement » : par famille ou bien par bien, pour l'exercice entier
// ou arrêté à une date (situation périodique), avec son export Excel.
class OngletTableauAmortissement : public QWidget {
    Q_OBJECT
public:
    OngletTableauAmortissement(Conteneur &conteneur, const Exercice &exercice, QWidget *parent = nullptr);

    void arreterAu();
    void revenirExerciceEntier();
    void choisirBienParBien(bool bienParBien);
    void exporterTableauExcel();

    bool bienParBien() const { return bienParBien_; }
    std::optional<QString> au() const { return au_; }
    std::optional<QString> erreurAu() const { return erreurAu_; }
    ControleurTexte *saisieAu() const { return saisieAu_; }

private:
    void suivre();
    void afficher();

    // Held by reference, so the container must outlive the tab.
    Conteneur &conteneur_;
    // A copy: later changes to the caller's object are not seen here.
    Exercice exercice_;
    Abonnement abonnement_;
    bool bienParBien_ = false;
    std::optional<QString> au_;
    std::optional<QString> erreurAu_;
    ControleurTexte *saisieAu_;
    Emplacement *emplacement_;
    VueLecture *lecture_;
    // Starts null, unlike the three pointers above, which have no default and depend on the
    // constructor.
    ChampDate *champAu_ = nullptr;
};
