/*
 * Declares the screen, its single piece of view state and the pointers to the child views it
 * updates after construction. liste_, aide_ and compte_ begin null because they are made on
 * demand, whereas the other view pointers are set in the constructor.
 */
#pragma once

// L'écran « Mouvements » à "/mouvements" : les bons de transfert et d'affectation en cours,
// puis l'historique des mouvements ou les bons terminés.

#include "model/mouvements.h"
#include "socle/abonnement.h"

#include <QCoro/QCoroTask>
#include <QWidget>

class AideEtapesBon;
class BoutonTeinte;
class ListeBons;
class Conteneur;
class EntetePage;
class PuceChoix;
class QVBoxLayout;
class VueLecture;

struct EtatEcranMouvements {
    // False shows the history, true the finished slips.
    bool bonsTermines = false;
};

class EcranMouvements : public QWidget {
    Q_OBJECT
public:
    explicit EcranMouvements(Conteneur &conteneur, QWidget *parent = nullptr);

    const EtatEcranMouvements &etat() const { return etat_; }
    BoutonTeinte *boutonNouveauBon() const { return nouveau_; }
    VueLecture *lectureBons() const { return lecture_; }

    void choisirBonsTermines(bool termines);
    QCoro::Task<> lancerNouveauBon();

private:
    void remplirBons(const QList<BonTransfert> &bons);
    void actualiserEntete();
    void placerBas();

    Conteneur &conteneur_;
    // As a member it is destroyed before the QWidget base deletes the child views that the
    // subscribed callbacks use.
    Abonnement abonnement_;
    EtatEcranMouvements etat_;
    EntetePage *entete_;
    BoutonTeinte *nouveau_;
    // Null whenever no count is shown.
    QWidget *compte_ = nullptr;
    QVBoxLayout *rangeeCompte_;
    VueLecture *lecture_;
    QWidget *bons_;
    QVBoxLayout *colonneBons_;
    ListeBons *liste_ = nullptr;
    AideEtapesBon *aide_ = nullptr;
    PuceChoix *historique_;
    PuceChoix *termines_;
    QWidget *bas_;
    QVBoxLayout *colonneBas_;
};
