#pragma once

// L'onglet « Mouvements » : chaque événement que le journal d'audit tient pour le bien, quand,
// quoi, par qui et de quel appareil, avec ce qui a changé en clair.

#include "model/biens.h"
#include "socle/abonnement.h"

#include <QWidget>

class Conteneur;
class Emplacement;
class VueLecture;

class OngletMouvementsFiche : public QWidget {
    Q_OBJECT
public:
    OngletMouvementsFiche(Conteneur &conteneur, const Bien &bien, QWidget *parent = nullptr);
    // Les lignes ne dépendent que de l'identifiant : rien à refaire.
    void definirBien(const Bien &bien) { bien_ = bien; }
    VueLecture *lecture() const { return lecture_; }

private:
    void afficher();

    Conteneur &conteneur_;
    Abonnement abonnement_;
    Bien bien_;
    Emplacement *lignes_;
    VueLecture *lecture_;
};
