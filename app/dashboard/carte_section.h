#pragma once

#include "ui/carte.h"

#include <optional>

// Cadre commun des cartes du tableau de bord : une carte sans marge, au contenu rogné selon
// l'arrondi ; en tête le titre, le sous-titre dessous et un accessoire à droite, puis un trait,
// puis le contenu.
class CarteSection : public Carte {
    Q_OBJECT
public:
    CarteSection(const QString &titre, const std::optional<QString> &sousTitre, QWidget *accessoire, QWidget *contenu,
                 QWidget *parent = nullptr);

    QString titre() const { return titre_; }
    std::optional<QString> sousTitre() const { return sousTitre_; }
    QWidget *accessoire() const { return accessoire_; }
    QWidget *contenu() const { return contenu_; }

private:
    QString titre_;
    std::optional<QString> sousTitre_;
    QWidget *accessoire_;
    QWidget *contenu_;
};
