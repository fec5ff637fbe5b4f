#pragma once

#include "model/mouvements.h"
#include "ui/bouton_peint.h"

class Pastille;

// Un mouvement de l'historique : l'heure, le disque du genre, le bien et la seconde ligne,
// la personne et, pour un mouvement venu d'un bon, la pastille du bon. Cliquable seulement
// quand le bien existe encore.
class LigneMouvement : public BoutonPeint {
    Q_OBJECT
public:
    LigneMouvement(Mouvement mouvement, bool voirMontants, QWidget *parent = nullptr);

    const Mouvement &mouvement() const { return mouvement_; }
    QString texteTitre() const;
    QString texteDetail() const;
    QString textePersonne() const;
    // Nulle sans source.
    Pastille *pastilleSource() const { return source_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *evenement) override;
    void resizeEvent(QResizeEvent *evenement) override;

private:
    Mouvement mouvement_;
    bool voirMontants_;
    Pastille *source_ = nullptr;
};
