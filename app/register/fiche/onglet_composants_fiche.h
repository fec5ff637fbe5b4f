#pragma once

// L'onglet « Composants » : une ligne par composant, qui mène à sa fiche.

#include "model/biens.h"
#include "socle/abonnement.h"
#include "ui/bouton_peint.h"

#include <QWidget>

class Conteneur;
class Emplacement;

// Une ligne de composant : numéro, désignation, plan comptable, valeur (ou « ••• »), chevron.
class LigneComposantFiche : public BoutonPeint {
    Q_OBJECT
public:
    LigneComposantFiche(const Bien &composant, bool voirMontants, QWidget *parent = nullptr);
    QString texteValeur() const { return valeur_; }
    QString textePlan() const { return plan_; }
    QSize sizeHint() const override { return {600, 52}; }

protected:
    void paintEvent(QPaintEvent *evenement) override;

private:
    Bien composant_;
    QString plan_;
    QString valeur_;
};

class OngletComposantsFiche : public QWidget {
    Q_OBJECT
public:
    OngletComposantsFiche(Conteneur &conteneur, const Bien &bien, QWidget *parent = nullptr);
    void definirBien(const Bien &bien) { bien_ = bien; }

private:
    void afficher();

    Conteneur &conteneur_;
    Abonnement abonnement_;
    Bien bien_;
    Emplacement *corps_;
};
