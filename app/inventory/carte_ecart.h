#pragma once

// La carte d'un écart : le bien, la catégorie et la situation, les suggestions de
// rapprochement, puis les décisions offertes ou la décision prise.

#include "model/inventaire.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

// L'état propre d'une carte : en train de changer une décision déjà prise.
struct EtatCarteEcart {
    bool modeChangement = false;
    std::optional<QString> decisionMontree;
};

struct ArgumentsCarteEcart {
    Ecart ecart;
    QString situation;
    std::optional<QString> decision;
    bool modifiable = false;
    bool enCours = false;
    std::function<void(QString)> surDecider;
    std::function<void(qint64)> surRapprocher;
    std::function<void(qint64)> surOuvrirBien;
    // « Changer » et « Garder » : l'état de la carte change, le panneau la refait.
    std::function<void(bool)> surModeChangement;
};

class CarteEcart : public QWidget {
    Q_OBJECT
public:
    CarteEcart(ArgumentsCarteEcart arguments, const EtatCarteEcart &etat, QWidget *parent = nullptr);
    const Ecart &ecart() const { return ecart_; }

private:
    Ecart ecart_;
};
