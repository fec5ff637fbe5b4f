#pragma once

// L'en-tête de la fiche d'un bien (tuile, désignation, badges, place des actions) et sa barre
// d'onglets.

#include "model/biens.h"
#include "register/fiche/fiche_bien_textes.h"
#include "ui/bouton_peint.h"
#include "ui/hauteurs_gardees.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

#include "ui/texte_peint.h"

class DispositionFlux;
class Pastille;
class TexteSelectionnable;
class TuileIcone;

// Le titre de la fiche : la désignation, sélectionnable, qui passe à la ligne n'importe où quand
// un mot ne tient pas, sur trois lignes au plus, la dernière coupée d'une ellipse. Le texte
// entier reste dans l'infobulle.
class TitreFiche : public TexteSelectionnable {
    Q_OBJECT
public:
    static constexpr int lignesMax = 3;

    TitreFiche(const QString &texte, StyleTexte style, QWidget *parent = nullptr);
    QString texteComplet() const { return complet_; }
    // Une autre désignation, sans refaire le widget (la sélection d'un texte inchangé reste).
    void definirTexte(const QString &texte);
    // Les lignes montrées à cette largeur.
    QStringList lignes(int largeur) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int largeur) const override;

protected:
    void resizeEvent(QResizeEvent *evenement) override;

private:
    QString complet_;
    // Le nombre de lignes par largeur, jusqu'à une autre désignation.
    mutable HauteursGardees lignes_;
};

class EnteteFicheBien : public QWidget {
    Q_OBJECT
public:
    explicit EnteteFicheBien(const Bien &bien, QWidget *parent = nullptr);
    // Une valeur fraîche du bien, sur place : la place des actions et ce qu'elle tient restent.
    void definirBien(const Bien &bien);
    // La place, à droite, du menu des actions du bien ("actions-bien") ; vide ici.
    QWidget *emplacementActions() const { return actions_; }
    QList<Pastille *> badges() const { return badges_; }
    TitreFiche *titre() const { return titre_; }

protected:
    void resizeEvent(QResizeEvent *evenement) override;

private:
    QWidget *actions_;
    QList<Pastille *> badges_;
    TitreFiche *titre_;
    TuileIcone *tuile_;
    QPointer<TexteSelectionnable> numero_;
    QWidget *rangee_;
    DispositionFlux *flux_;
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
