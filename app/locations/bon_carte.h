#pragma once

// Les bons en liste : une carte sans marge, une ligne cliquable par bon (icône, titre, biens,
// état, pastille, chevron), un trait entre deux lignes.

#include "model/mouvements.h"
#include "ui/bouton_peint.h"

#include <QList>
#include <QWidget>

class Pastille;

class CarteBon : public BoutonPeint {
    Q_OBJECT
public:
    explicit CarteBon(BonTransfert bon, QWidget *parent = nullptr);

    const BonTransfert &bon() const { return bon_; }
    Pastille *pastille() const { return pastille_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *evenement) override;
    void resizeEvent(QResizeEvent *evenement) override;

private:
    void placerPastille();

    BonTransfert bon_;
    Pastille *pastille_;
};

class ListeBons : public QWidget {
    Q_OBJECT
public:
    explicit ListeBons(const QList<BonTransfert> &bons, QWidget *parent = nullptr);

    QList<CarteBon *> cartes() const { return cartes_; }

Q_SIGNALS:
    void bonActive(const BonTransfert &bon);

private:
    QList<CarteBon *> cartes_;
};
