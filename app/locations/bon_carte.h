#pragma once

// Les bons en liste : une carte sans marge, une ligne cliquable par bon (icône, titre, biens,
// état, pastille, chevron), un trait entre deux lignes. Une relecture met les lignes à jour par
// id du bon : la ligne d'un bon resté est la même vue, elle garde le focus et la page sa place.

#include "model/mouvements.h"
#include "ui/bouton_peint.h"

#include <QHash>
#include <QList>
#include <QWidget>

class Pastille;
class QVBoxLayout;
class TraitSeparation;

class CarteBon : public BoutonPeint {
    Q_OBJECT
public:
    explicit CarteBon(BonTransfert bon, QWidget *parent = nullptr);

    const BonTransfert &bon() const { return bon_; }
    // Le bon relu : textes et pastille sur place.
    void definirBon(BonTransfert bon);
    Pastille *pastille() const { return pastille_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *evenement) override;
    void resizeEvent(QResizeEvent *evenement) override;

private:
    void placerPastille();
    void poserPastille();
    void mettreInfobulle();

    BonTransfert bon_;
    Pastille *pastille_;
};

class ListeBons : public QWidget {
    Q_OBJECT
public:
    explicit ListeBons(const QList<BonTransfert> &bons, QWidget *parent = nullptr);

    QList<CarteBon *> cartes() const { return cartes_; }
    // Les bons relus, dans l'ordre du serveur : les lignes des bons restés sont gardées.
    void afficher(const QList<BonTransfert> &bons);

Q_SIGNALS:
    void bonActive(const BonTransfert &bon);

private:
    QWidget *contenu_;
    QVBoxLayout *colonne_;
    QList<CarteBon *> cartes_;
    QHash<qint64, CarteBon *> parId_;
    QList<TraitSeparation *> traits_;
};
