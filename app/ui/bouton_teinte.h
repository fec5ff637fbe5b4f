#pragma once

#include "ui/palette.h"

#include <QColor>
#include <QPushButton>
#include <QString>

// Bouton du thème (variante "" pleine, "contour", "texte", "danger", "texte-danger") avec une icône Lucide
// teinte dans la couleur du rôle donné, relue à chaque peinture ; sur un bouton plein, blanche.
class BoutonTeinte : public QPushButton {
    Q_OBJECT
public:
    BoutonTeinte(const QString &texte, const QString &variante, const QString &icone = {},
                 QColor Palette::*couleurIcone = nullptr, QWidget *parent = nullptr);
    void definirVariante(const QString &variante);
    QString variante() const { return property("variante").toString(); }

protected:
    void paintEvent(QPaintEvent *evenement) override;
    bool aIcone() const { return !icone_.isEmpty(); }
    // Fond accent ou `danger`, libellé blanc.
    bool plein() const;
    // La couleur de l'icône dans la palette du moment : celle du rôle donné, sinon celle du texte
    // de la variante.
    QColor couleurIcone() const;

private:
    void actualiserIcone();

    QString icone_;
    QColor Palette::*couleurIcone_;
    QColor couleurAppliquee_;
};
