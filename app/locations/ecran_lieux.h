#pragma once

// L'écran « Lieux » à "/lieux" : l'arbre des lieux du dossier, réorganisé par glisser-déposer
// (avec « Annuler » dans la barre de messages), la nomenclature, et le panneau du lieu choisi à
// côté de l'arbre, ou dessous quand la place manque.

#include "locations/index_lieux.h"
#include "socle/abonnement.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <optional>

class ArbreLieux;
class BarreMessages;
class BoutonTeinte;
class Conteneur;
class EntetePage;
class PageEcran;
class PanneauLieu;
class PuceChoix;
class QBoxLayout;
class QStackedWidget;
class VueLecture;

// L'état propre de l'écran, perdu à sa fermeture ; il survit aux relectures des lieux.
struct EtatEcranLieux {
    std::optional<qint64> selection;
    // Les lieux dont les enfants sont cachés ; tout l'arbre est déplié au départ.
    QSet<qint64> replies;
};

class EcranLieux : public QWidget {
    Q_OBJECT
public:
    explicit EcranLieux(Conteneur &conteneur, QWidget *parent = nullptr);

    const EtatEcranLieux &etat() const { return etat_; }
    ArbreLieux *arbre() const { return arbre_; }
    PanneauLieu *panneau() const { return panneau_; }
    VueLecture *lecture() const { return lecture_; }
    PuceChoix *puceFermes() const { return fermes_; }
    BoutonTeinte *boutonNomenclature() const { return nomenclature_; }
    BoutonTeinte *boutonNouveau() const { return nouveau_; }
    // Vrai quand le panneau est à droite de l'arbre.
    bool panneauACote() const;
    // Le lieu montré : celui de la sélection s'il est dans l'index, sinon la première racine.
    std::optional<Lieu> lieuMontre() const;

    void nouveauLieu(std::optional<Lieu> parent = {});
    void ouvrirNomenclature();
    void choisirLieu(qint64 id);
    // Déplace un lieu ; sans annulation, le message offre « Annuler » qui le remet à sa place.
    static QCoro::Task<> deplacerLieu(QPointer<EcranLieux> ecran, Conteneur *conteneur, IndexLieux index, Lieu lieu,
                                      std::optional<qint64> parent, bool annulation = false);

    static constexpr int largeurCote = 900;

protected:
    void resizeEvent(QResizeEvent *evenement) override;

private:
    void remplir();
    void remplirPanneau();
    void retirerPanneau();
    void disposer();
    bool peutGerer() const;
    static QCoro::Task<> deplacerAvecBarre(QPointer<EcranLieux> ecran, QPointer<BarreMessages> barre,
                                           Conteneur *conteneur, qint64 dossier, IndexLieux index, Lieu lieu,
                                           std::optional<qint64> parent, bool annulation);
    static QCoro::Task<> creerLieu(QPointer<EcranLieux> ecran, Conteneur *conteneur, std::optional<Lieu> parent);
    static QCoro::Task<> nomenclature(QPointer<EcranLieux> ecran, Conteneur *conteneur);

    Conteneur &conteneur_;
    Abonnement abonnement_;
    EtatEcranLieux etat_;
    std::optional<IndexLieux> index_;
    PageEcran *page_;
    EntetePage *entete_;
    PuceChoix *fermes_;
    BoutonTeinte *nomenclature_;
    BoutonTeinte *nouveau_;
    VueLecture *lecture_;
    QStackedWidget *corps_;
    QWidget *aucunLieu_;
    BoutonTeinte *premierLieu_;
    QWidget *arbreEtPanneau_;
    QBoxLayout *disposition_;
    ArbreLieux *arbre_;
    QWidget *placePanneau_;
    PanneauLieu *panneau_ = nullptr;
};
