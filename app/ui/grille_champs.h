#pragma once

#include <QList>
#include <QWidget>

// Grille de champs : `colonnes` colonnes (2 ou 3) de même largeur quand la largeur atteint
// 520, une seule en deçà ; 16 entre les colonnes, 14 entre les lignes. Les enfants coulent
// de gauche à droite et passent à la ligne.
class GrilleChamps : public QWidget {
    Q_OBJECT
public:
    explicit GrilleChamps(const QList<QWidget *> &enfants, int colonnes = 2, QWidget *parent = nullptr);

    void ajouter(QWidget *enfant);
    int colonnes() const { return colonnes_; }
    // Nombre de colonnes pour une largeur donnée.
    static int colonnesPour(int largeur, int colonnes);

    static constexpr int largeurMinimaleColonnes = 520;
    static constexpr int ecartColonnes = 16;
    static constexpr int ecartLignes = 14;

private:
    int colonnes_;
};
