#pragma once

#include "model/session.h"

#include <QWidget>

class Conteneur;

// La barre au-dessus de chaque écran de dossier : dossier courant, exercice, utilisateur,
// menu du compte.
class BarreSuperieure : public QWidget {
    Q_OBJECT
public:
    BarreSuperieure(Conteneur &conteneur, const Session &session, DossierAutorisePtr acces, QWidget *parent = nullptr);
};
