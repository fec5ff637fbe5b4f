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
