#pragma once

#include "ui/palette.h"

#include <QString>
#include <QWidget>

#include <optional>

class TextePeint;

struct ArgumentsLigneEffet {
    // Clé du glossaire du libellé, facultative.
    std::optional<QString> cle;
    QString libelle;
    QString valeur;
    bool fort = false;
    // Rôle de couleur de la valeur ; nul : le texte ordinaire.
    QColor Palette::*couleur = nullptr;
    // Identifiant de la valeur ("plus-value-comptable").
    std::optional<QString> cleTest;
};

// Une ligne du résumé des effets d'une sortie : le libellé à gauche, la valeur à droite.
class LigneEffetSortie : public QWidget {
    Q_OBJECT
public:
    explicit LigneEffetSortie(ArgumentsLigneEffet arguments, QWidget *parent = nullptr);
    TextePeint *valeur() const { return valeur_; }

private:
    TextePeint *valeur_;
};
