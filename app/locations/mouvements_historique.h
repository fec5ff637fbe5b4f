#pragma once

// L'historique des mouvements sous les bons en cours : la barre de filtres (recherche différée
// de 300 ms, genre, période), puis la page de mouvements du filtre et son pied. Le filtre et le
// numéro de page vivent dans leurs providers : ils survivent à la vue.

#include "locations/mouvements_ligne.h"
#include "model/mouvements.h"
#include "socle/abonnement.h"

#include <QWidget>

#include <memory>

class BoutonFinChamp;
class Conteneur;
class ControleurTexte;
class FiltreChoixBase;
class ListeEnregistrements;
class Minuterie;
class QVBoxLayout;
class SaisieIconee;
class TextePeint;
class VueLecture;

struct EtatHistoriqueMouvements {
    ControleurTexte *recherche = nullptr;
    std::unique_ptr<Minuterie> minuterie;
};

class HistoriqueMouvements : public QWidget {
    Q_OBJECT
public:
    explicit HistoriqueMouvements(Conteneur &conteneur, QWidget *parent = nullptr);
    ~HistoriqueMouvements() override;

    const EtatHistoriqueMouvements &etat() const { return etat_; }
    SaisieIconee *saisie() const { return saisie_; }
    VueLecture *lecture() const { return lecture_; }
    ListeEnregistrements *liste() const { return liste_; }
    ModeleMouvements *modele() const { return modele_; }

    // En deçà, la liste défile en largeur plutôt que d'écraser ses colonnes.
    static constexpr int largeurMinMouvements = 560;

private:
    void surSaisie();
    void appliquerRecherche();
    void effacerRecherche();
    void construireFiltres();
    void remplir(const PageMouvements &page);

    Conteneur &conteneur_;
    Abonnement abonnement_;
    EtatHistoriqueMouvements etat_;
    QWidget *barre_ = nullptr;
    SaisieIconee *saisie_ = nullptr;
    BoutonFinChamp *effacer_ = nullptr;
    FiltreChoixBase *filtreType_ = nullptr;
    FiltreChoixBase *filtrePeriode_ = nullptr;
    VueLecture *lecture_ = nullptr;
    QWidget *corps_ = nullptr;
    ModeleMouvements *modele_ = nullptr;
    ListeEnregistrements *liste_ = nullptr;
    QWidget *boiteVide_ = nullptr;
    TextePeint *vide_ = nullptr;
};
