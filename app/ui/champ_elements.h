#pragma once

// Petits éléments communs aux champs, cadres de dialogue, invites et glossaire : un bouton à icône teintée,
// un trait de séparation. Rien ici ne garde une couleur d'un thème à l'autre.

#include "ui/bouton_peint.h"
#include "ui/palette.h"
#include "ui/styles_texte_vues.h"

#include <QAbstractButton>
#include <QFont>
#include <QPushButton>
#include <QString>
#include <QWidget>

class QPainter;
class DialogueSuperpose;

// Bouton du thème (variante "" pleine, "contour", "texte", "danger") avec une icône Lucide
// teinte dans la couleur du rôle donné, relue à chaque peinture.
class BoutonTeinte : public QPushButton {
    Q_OBJECT
public:
    BoutonTeinte(const QString &texte, const QString &variante, const QString &icone = {},
                 QColor Palette::*couleurIcone = nullptr, QWidget *parent = nullptr);
    void definirVariante(const QString &variante);
    QString variante() const { return property("variante").toString(); }

protected:
    void paintEvent(QPaintEvent *evenement) override;

private:
    void actualiserIcone();

    QString icone_;
    QColor Palette::*couleurIcone_;
    QColor couleurAppliquee_;
};

// Trait horizontal de 1 px en `bordure`.
class TraitSeparation : public QWidget {
    Q_OBJECT
public:
    explicit TraitSeparation(QWidget *parent = nullptr);
    QSize sizeHint() const override { return {1, 1}; }

protected:
    void paintEvent(QPaintEvent *evenement) override;
};

// Réapplique la feuille de style après le changement d'une propriété dynamique ("erreur").
void repolir(QWidget *vue);

// Demande à l'hôte de replacer un dialogue ouvert dont la taille voulue a changé.
void replacerDialogue(DialogueSuperpose *dialogue);

// Hauteur du dialogue, bornée à une part de la hauteur de sa fenêtre.
int bornerHauteurDialogue(const QWidget *dialogue, int hauteur, double part);

// Garde la police d'un champ de saisie en chasse fixe (famillesChasseFixe) à la
// taille donnée, passée par le facteur de texte même quand le thème est réinstallé : la
// feuille de l'application imposerait sinon Inter à 14 px.
void suivreChasseFixe(QWidget *saisie, double pixels);

// Bouton fait d'une seule icône, teinte dans le rôle donné ; un fond léger au survol.
class BoutonIcone : public BoutonPeint {
    Q_OBJECT
public:
    BoutonIcone(const QString &icone, QColor Palette::*couleur, int cote = 32, int taille = 18,
                QWidget *parent = nullptr);
    QString icone() const { return icone_; }
    QSize sizeHint() const override { return {cote_, cote_}; }

protected:
    void paintEvent(QPaintEvent *evenement) override;

private:
    QString icone_;
    QColor Palette::*couleur_;
    int cote_;
    int taille_;
};
