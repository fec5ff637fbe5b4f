#pragma once

// L'écran « Tableau de bord » du dossier courant : l'en-tête (titre, dossier et exercice,
// « Actualiser ») puis les cartes, le tout défilant d'un bloc. Il ne garde aucun état : tout
// vient du tableau de bord lu pour le dossier courant.

#include "dashboard/tableau_de_bord_corps.h"
#include "model/session.h"
#include "model/tableau_de_bord.h"
#include "socle/abonnement.h"
#include "socle/etat_async.h"
#include "ui/page_ecran.h"

#include <QPointer>
#include <QWidget>

class BoutonTeinte;
class Conteneur;
class EntetePage;
class QScrollArea;
class QVBoxLayout;
class VueLecture;

// Le sous-titre de l'en-tête : le nom du dossier seul sans tableau de bord ; avec, l'exercice
// et, quand l'accès montre les montants, la date des valeurs.
QString sousTitreTableauDeBord(const DossierAutorise &acces, const TableauDeBord *tableau);

class EcranTableauDeBord : public QWidget {
    Q_OBJECT
public:
    explicit EcranTableauDeBord(Conteneur &conteneur, QWidget *parent = nullptr);

    EntetePage *entete() const { return entete_; }
    BoutonTeinte *actualiser() const { return actualiser_; }
    QScrollArea *defilement() const { return page_->defilement(); }
    VueLecture *lecture() const { return lecture_; }
    // Le corps montré, nul sans tableau de bord.
    CorpsTableauDeBord *corps() const { return corps_; }

    static constexpr int margePage = PageEcran::margePage;

private:
    void afficher(const EtatAsync<TableauDeBord> &etat);
    void remplir(const TableauDeBord &tableau, const DossierAutorisePtr &acces);

    Conteneur &conteneur_;
    Abonnement abonnement_;
    PageEcran *page_;
    EntetePage *entete_;
    BoutonTeinte *actualiser_;
    VueLecture *lecture_;
    QVBoxLayout *emplacement_;
    QPointer<CorpsTableauDeBord> corps_;
    // L'accès pour lequel le corps a été construit : un autre accès le refait.
    DossierAutorisePtr accesMontre_;
};
