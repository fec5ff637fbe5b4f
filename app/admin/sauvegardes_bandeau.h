#pragma once

#include <QMargins>
#include <QWidget>

class Conteneur;

// L'alerte des sauvegardes du serveur ; ne prend aucune place sans alerte.
class BandeauSauvegardes : public QWidget {
    Q_OBJECT
public:
    BandeauSauvegardes(Conteneur &conteneur, QMargins marges, QWidget *parent = nullptr);
};
