#pragma once

// L'en-tête de la fiche d'un bien (tuile, désignation, badges, place des actions) et sa barre
// d'onglets.

#include "model/biens.h"
#include "register/fiche/fiche_bien_textes.h"
#include "ui/bouton_peint.h"

#include <QList>
#include <QWidget>

#include <functional>

class Pastille;
class TexteSelectionnable;

class EnteteFicheBien : public QWidget {
    Q_OBJECT
public:
    explicit EnteteFicheBien(const Bien &bien, QWidget *parent = nullptr);
    // La place, à droite, du menu des actions du bien ("actions-bien") ; vide ici.
    QWidget *emplacementActions() const { return actions_; }
    QList<Pastille *> badges() const { return badges_; }
    TexteSelectionnable *titre() const { return titre_; }

private:
    QWidget *actions_;
    QList<Pastille *> badges_;
    TexteSelectionnable *titre_;
};

// Un onglet de la barre : le libellé, souligné d'orange quand il est choisi.
class OngletBarreFiche : public BoutonPeint {
    Q_OBJECT
public:
    OngletBarreFiche(const QString &libelle, bool choisi, QWidget *parent = nullptr);
    bool choisi() const { return choisi_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *evenement) override;

private:
    bool choisi_;
};

class BarreOngletsFiche : public QWidget {
    Q_OBJECT
public:
    BarreOngletsFiche(const QList<OngletFiche> &visibles, OngletFiche choisi, qint64 composants,
                      std::function<void(OngletFiche)> surChangement, QWidget *parent = nullptr);
    QList<OngletFiche> onglets() const { return onglets_; }

protected:
    void paintEvent(QPaintEvent *evenement) override;

private:
    QList<OngletFiche> onglets_;
};
