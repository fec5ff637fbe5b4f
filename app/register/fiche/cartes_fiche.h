#pragma once

// Petites pièces des cartes de la fiche : une carte titrée, une ligne cliquable vers une autre
// fiche.

#include "ui/bouton_peint.h"

#include <QString>
#include <QWidget>

class Conteneur;
class QVBoxLayout;

// Une carte de 18 de marge, titrée, dont on remplit la colonne.
class CarteFiche : public QWidget {
    Q_OBJECT
public:
    explicit CarteFiche(const QString &titre, QWidget *parent = nullptr);
    // Un titre qui ouvre son entrée du glossaire.
    CarteFiche(const QString &titre, const QString &cleGlossaire, QWidget *parent = nullptr);
    QVBoxLayout *colonne() const { return colonne_; }
    // Le widget de la colonne : le parent à donner à ce qu'on y ajoute.
    QWidget *interieur() const;

private:
    void construire();
    QVBoxLayout *colonne_;
};

// Un lien vers une autre fiche, en couleur d'accent, coupé d'une ellipse.
class LienFiche : public BoutonPeint {
    Q_OBJECT
public:
    LienFiche(Conteneur &conteneur, const QString &texte, qint64 bien, QWidget *parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *evenement) override;
};

// Va à la fiche du bien, en remplaçant la location.
void allerALaFiche(Conteneur &conteneur, qint64 bien);
