#pragma once

// L'onglet « Composants » : une ligne par composant, qui mène à sa fiche.

#include "model/biens.h"
#include "socle/abonnement.h"

#include <QWidget>

class Conteneur;
class ListeEnregistrements;
class VueLecture;
template <class T> class ModeleEnregistrements;

// Ce que montre une ligne de composant : numéro, désignation, plan comptable, valeur (ou « ••• »).
struct TextesComposant {
    QString numero;
    QString designation;
    QString plan;
    QString valeur;
};
TextesComposant textesComposant(const Bien &composant, bool voirMontants);

class OngletComposantsFiche : public QWidget {
    Q_OBJECT
public:
    OngletComposantsFiche(Conteneur &conteneur, const Bien &bien, QWidget *parent = nullptr);
    void definirBien(const Bien &bien) { bien_ = bien; }

    VueLecture *lecture() const { return lecture_; }
    ListeEnregistrements *liste() const { return liste_; }

private:
    Conteneur &conteneur_;
    Abonnement abonnement_;
    Bien bien_;
    bool voirMontants_ = false;
    ModeleEnregistrements<Bien> *modele_;
    ListeEnregistrements *liste_;
    VueLecture *lecture_;
};
