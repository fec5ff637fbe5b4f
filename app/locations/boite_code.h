#pragma once

// La petite boîte teintée où se montrent les codes (code complet d'un lieu, modèle d'un type).

#include <QWidget>

class BoiteCode : public QWidget {
    Q_OBJECT
public:
    explicit BoiteCode(QWidget *contenu, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *evenement) override;
};

// Une liste bordée (les types de la nomenclature) : un fin trait arrondi autour du contenu.
class CadreListe : public QWidget {
    Q_OBJECT
public:
    explicit CadreListe(QWidget *contenu, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *evenement) override;
};
