#pragma once

#include <QWidget>

#include <exception>
#include <functional>

class QPushButton;
class TextePeint;

// Le bouton « Réessayer » au contour, avec son icône qui suit la palette.
QPushButton *creerBoutonReessayer();

// Montré à la place du contenu d'un écran dont la lecture a échoué : icône d'erreur, le texte
// de l'erreur (le message français d'une erreur de l'API), et « Réessayer ».
class PanneauErreur : public QWidget {
    Q_OBJECT
public:
    PanneauErreur(std::exception_ptr erreur, std::function<void()> reessayer, QWidget *parent = nullptr);

    QString texte() const;

private:
    std::function<void()> reessayer_;
    TextePeint *texte_;
};
