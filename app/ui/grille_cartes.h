#pragma once

#include <QList>
#include <QWidget>

// Grille des cartes de chiffres : quatre par ligne à partir de 900 de large, deux en deçà ;
// 14 entre les cartes dans les deux sens ; chaque carte large de
// (largeur − (colonnes − 1) × 14) / colonnes. Les lignes prennent la hauteur de leur plus
// haute carte.
class GrilleCartes : public QWidget {
    Q_OBJECT
public:
    explicit GrilleCartes(const QList<QWidget *> &cartes, QWidget *parent = nullptr);

    void ajouter(QWidget *carte);
    static int colonnesPour(int largeur);

    static constexpr int largeurQuatreColonnes = 900;
    static constexpr int ecart = 14;
};

// Les cartes données, disposées dans une GrilleCartes.
GrilleCartes *grilleCartesAdaptative(const QList<QWidget *> &cartes, QWidget *parent = nullptr);
