/*
 * Declares a widget that follows the reading of finished slips and signals the one the user
 * activates.
 */
#pragma once

#include "model/mouvements.h"
#include "socle/abonnement.h"

#include <QWidget>

class Conteneur;
class ListeBons;
class QVBoxLayout;
class VueLecture;

// Les bons terminés (exécutés, refusés, annulés), sous la puce « Bons terminés ».
class ListeBonsTermines : public QWidget {
    Q_OBJECT
public:
    explicit ListeBonsTermines(Conteneur &conteneur, QWidget *parent = nullptr);

    VueLecture *lecture() const { return lecture_; }

Q_SIGNALS:
    void bonActive(const BonTransfert &bon);

private:
    void remplir(const QList<BonTransfert> &bons);

    Abonnement abonnement_;
    VueLecture *lecture_;
    QWidget *contenu_;
    QVBoxLayout *colonne_;
    // Null until the first non-empty delivery, as vide_ is until the first empty one; test before
    // use.
    ListeBons *liste_ = nullptr;
    QWidget *vide_ = nullptr;
};
