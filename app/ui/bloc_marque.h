#pragma once

#include <QWidget>

class LogoMarque;

// La marque suivie du nom du produit et de « Immobilisations · SYSCOHADA ».
class BlocMarque : public QWidget {
    Q_OBJECT
public:
    explicit BlocMarque(int taille, QWidget *parent = nullptr);
    int taille() const { return taille_; }
    LogoMarque *logo() const { return logo_; }

private:
    int taille_;
    LogoMarque *logo_;
};
