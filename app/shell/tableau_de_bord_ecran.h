#pragma once

// L'écran « Tableau de bord » du dossier courant : l'en-tête (titre, dossier et exercice,
// « Actualiser ») puis les cartes, le tout défilant d'un bloc. Il ne garde aucun état : tout
// vient du tableau de bord lu pour le dossier courant.

#include "model/session.h"
#include "model/tableau_de_bord.h"
#include "shell/tableau_de_bord_corps.h"
#include "socle/abonnement.h"
#include "socle/etat_async.h"

#include <QPointer>
#include <QWidget>

class BoutonTeinte;
class Conteneur;
class QScrollArea;
class QVBoxLayout;
class TextePeint;

// Le sous-titre de l'en-tête : le nom du dossier seul sans tableau de bord ; avec, l'exercice
// et, quand l'accès montre les montants, la date des valeurs.
QString sousTitreTableauDeBord(const DossierAutorise &acces, const TableauDeBord *tableau);

// Titre et bouton sur une rangée, le bouton passant sous le titre quand la page est étroite.
class EnteteTableauDeBord : public VueDisposee {
    Q_OBJECT
public:
    explicit EnteteTableauDeBord(QWidget *parent = nullptr);

    TextePeint *sousTitre() const { return sousTitre_; }
    BoutonTeinte *actualiser() const { return actualiser_; }
    // Vrai quand le bouton tient à droite du titre sur cette largeur.
    bool surUneRangee(int largeur) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    int disposer(int largeur, bool placer) const override;

private:
    int largeurTitres() const;

    TextePeint *titre_;
    TextePeint *sousTitre_;
    BoutonTeinte *actualiser_;
};

class EcranTableauDeBord : public QWidget {
    Q_OBJECT
public:
    explicit EcranTableauDeBord(Conteneur &conteneur, QWidget *parent = nullptr);

    EnteteTableauDeBord *entete() const { return entete_; }
    QScrollArea *defilement() const { return defilement_; }
    // Le corps montré, nul sans tableau de bord.
    CorpsTableauDeBord *corps() const { return corps_; }

    // Marge de la page à gauche et à droite.
    static constexpr int margePage = 32;

private:
    void afficher(const EtatAsync<TableauDeBord> &etat, bool nouvelleLecture);
    void remplacerCorps(QWidget *vue);

    Conteneur &conteneur_;
    Abonnement abonnement_;
    EnteteTableauDeBord *entete_;
    QScrollArea *defilement_;
    QVBoxLayout *emplacement_;
    QPointer<QWidget> vueCorps_;
    QPointer<CorpsTableauDeBord> corps_;
    // L'accès pour lequel le corps a été construit : un autre accès le refait.
    DossierAutorisePtr accesMontre_;
};
