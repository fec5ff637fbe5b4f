#pragma once

#include "model/session.h"
#include "socle/abonnement.h"

#include <optional>

#include <QWidget>

class EntetePage;
class QVBoxLayout;

// Les cartes que montre l'écran pour cet accès, dans l'ordre de l'écran.
struct CartesParametres {
    bool dossier = false;
    bool numerotation = false;
    bool familles = true;
    bool archivageBox = false;
    bool sauvegardes = false;
    bool remise = false;
};
CartesParametres cartesParametres(const DossierAutorise &acces, bool administrateurServeur);

// « Paramètres » : les cartes de réglage du dossier, chacune selon les droits de l'accès.
class EcranParametres : public QWidget {
    Q_OBJECT
public:
    explicit EcranParametres(Conteneur &conteneur, QWidget *parent = nullptr);

    static constexpr int largeurCartes = 980;
    static constexpr int ecartCartes = 16;

private:
    void construire();

    Conteneur &conteneur_;
    Abonnement abonnement_;
    EntetePage *entete_;
    QVBoxLayout *cartes_;
    std::optional<CartesParametres> montrees_;
};
