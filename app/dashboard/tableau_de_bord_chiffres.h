#pragma once

// Les cartes chiffrées du tableau de bord : le bandeau des quatre chiffres clés, la campagne
// d'inventaire en cours et la valeur (ou le nombre de biens) par poste du bilan.

#include "dashboard/carte_section.h"
#include "dashboard/tableau_de_bord_elements.h"
#include "model/tableau_de_bord.h"

#include <QList>
#include <QWidget>

#include <optional>

class CarteChiffre;
class Conteneur;

// Montant en F CFA, court : formaterMontant sous 10 000 000 en valeur absolue, sinon le
// nombre de millions arrondi (demi loin de zéro) suivi de " M F".
QString montantCourt(qint64 montant);

// Les quatre chiffres clés, 4 par rangée à partir de 760 px de large, sinon 2 ; 14 px entre
// les cartes dans les deux sens.
class BandeauChiffresTableauDeBord : public VueDisposee {
    Q_OBJECT
public:
    BandeauChiffresTableauDeBord(const ChiffresTableauDeBord &chiffres, const ExerciceTableauDeBord &exercice,
                                 bool voirMontants, QWidget *parent = nullptr);

    const QList<CarteChiffre *> &cartes() const { return cartes_; }
    static int cartesParRangee(int largeur) { return largeur >= largeurQuatre ? 4 : 2; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    static constexpr int largeurQuatre = 760;
    static constexpr int ecart = 14;

protected:
    int disposer(int largeur, bool placer) const override;

private:
    QList<CarteChiffre *> cartes_;
};

// La campagne d'inventaire en cours, ou le renvoi vers la liste des campagnes.
class CarteInventaire : public CarteSection {
    Q_OBJECT
public:
    CarteInventaire(Conteneur &conteneur, const std::optional<InventaireTableauDeBord> &inventaire,
                    QWidget *parent = nullptr);
};

// Valeur nette (ou nombre de biens) par poste du bilan ; au moins un poste.
class CartePostesBilan : public CarteSection {
    Q_OBJECT
public:
    explicit CartePostesBilan(const ChiffresTableauDeBord &chiffres, QWidget *parent = nullptr);
};
