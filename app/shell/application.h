#pragma once

#include "socle/abonnement.h"

#include <QWidget>

#include <functional>

// Vrai quand la plate-forme est en mode sombre ; lu à chaque construction de la vue racine.
bool plateformeEnModeSombre();
extern const Provider<std::function<bool()>> modeSombrePlateformeProvider;

// La vue racine : tire couleurs et taille du texte des réglages d'affichage et montre la
// page du routeur.
class Application : public QWidget {
    Q_OBJECT
public:
    explicit Application(Conteneur &conteneur, QWidget *parent = nullptr);

    // Nombre de fois où le thème a été réinstallé (une palette ou une taille a changé).
    int installationsTheme() const { return installations_; }

private:
    void construire();

    Conteneur &conteneur_;
    Abonnement abonnement_;
    double facteurInstalle_ = 0;
    int installations_ = 0;
};
