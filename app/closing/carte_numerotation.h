#pragma once

#include "model/parametres_dossier.h"
#include "socle/abonnement.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QWidget>

#include <optional>

class BoutonTeinte;
class QVBoxLayout;
class VueLecture;

// Ce que la carte écrit pour un modèle : le « Modèle » et le « Compteur ».
QString texteModeleNumerotation(const Numerotation &numerotation);
QString texteCompteurNumerotation(const Numerotation &numerotation);

// La carte « Numérotation des biens » : le prochain numéro, le modèle, le compteur, et
// « Modifier » qui ouvre l'éditeur. Cachée quand les réglages lus n'ont pas de numérotation.
class CarteNumerotation : public QWidget {
    Q_OBJECT
public:
    explicit CarteNumerotation(Conteneur &conteneur, QWidget *parent = nullptr);

    QCoro::Task<> modifierNumerotation();
    BoutonTeinte *boutonModifier() const { return modifier_; }

private:
    void afficher(const ReglagesDossier &reglages);

    Conteneur &conteneur_;
    Abonnement abonnement_;
    std::optional<Numerotation> numerotation_;
    BoutonTeinte *modifier_;
    QVBoxLayout *corps_;
    VueLecture *lecture_;
};
