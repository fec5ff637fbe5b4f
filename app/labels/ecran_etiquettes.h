#pragma once

// L'écran « Étiquettes » à "/etiquettes" : les compteurs du dossier, le choix de la source
// (biens du registre ou étiquettes vierges), la liste de la source à gauche et le panneau
// d'impression à droite. L'écran tient l'action d'impression et la question qui la suit.

#include "labels/panneau_impression.h"
#include "socle/abonnement.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

class Conteneur;
class ControleurTexte;
class GrilleCartes;
class ListeEtiquettes;
class PanneauLots;
class PageEcran;
class PuceChoix;
class QBoxLayout;
class QStackedLayout;
class EntetePage;

struct EtatEcranEtiquettes {
    ControleurTexte *recherche = nullptr;
    bool imprimant = false;
    bool toutSelectionner = false;
};

class VueLecture;

// Les compteurs : la roue tant qu'ils ne sont pas lus, puis les quatre cartes ; un échec se dit
// avec « Réessayer ».
class StatistiquesEtiquettes : public QWidget {
    Q_OBJECT
public:
    explicit StatistiquesEtiquettes(Conteneur &conteneur, QWidget *parent = nullptr);
    GrilleCartes *grille() const { return grille_; }
    VueLecture *vue() const { return vue_; }

private:
    Abonnement abonnement_;
    VueLecture *vue_;
    GrilleCartes *grille_ = nullptr;
    QBoxLayout *cartes_;
};

class EcranEtiquettes : public QWidget {
    Q_OBJECT
public:
    explicit EcranEtiquettes(Conteneur &conteneur, QWidget *parent = nullptr);

    const EtatEcranEtiquettes &etat() const { return etat_; }
    StatistiquesEtiquettes *statistiques() const { return statistiques_; }
    ListeEtiquettes *liste() const { return liste_; }
    PanneauLots *lots() const { return lots_; }
    PanneauImpression *panneau() const { return panneau_; }

    // Lance l'impression de la sélection vers la sortie donnée.
    void imprimerEtiquettes(SortieEtiquettes sortie);
    // « Choisir les … » : jusqu'à 2 000 biens du filtre courant.
    void choisirTousLesBiens(qint64 total);
    void marquerOccupe(bool occupe);

    static QCoro::Task<> imprimer(QPointer<EcranEtiquettes> ecran, Conteneur *conteneur, SortieEtiquettes sortie);
    static QCoro::Task<> choisirTous(QPointer<EcranEtiquettes> ecran, Conteneur *conteneur, qint64 total);

protected:
    void resizeEvent(QResizeEvent *evenement) override;

private:
    void actualiserSource();
    void disposer();

    Conteneur &conteneur_;
    Abonnement abonnement_;
    EtatEcranEtiquettes etat_;
    PageEcran *page_;
    StatistiquesEtiquettes *statistiques_;
    PuceChoix *registre_;
    PuceChoix *vierges_;
    QWidget *zone_;
    QBoxLayout *disposition_;
    QWidget *source_;
    ListeEtiquettes *liste_;
    PanneauLots *lots_ = nullptr;
    PanneauImpression *panneau_;
};

// La question qui suit l'impression de biens : vrai pour « Oui, les noter imprimées ».
QCoro::Task<bool> confirmerMarquage(QWidget *contexte, SortieEtiquettes sortie, qint64 etiquettes);
