#pragma once

// Le panneau des écarts d'une campagne dont le terrain est clos : chaque écart dit ce qui a été
// vu, et le valideur choisit une des décisions que le serveur propose. Une décision part tout de
// suite au serveur ; son effet sur le registre vient à la validation de la campagne.

#include "inventory/carte_ecart.h"
#include "model/inventaire.h"
#include "socle/abonnement.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QPointer>
#include <QWidget>

#include <optional>

class Conteneur;
class PuceChoix;
class QVBoxLayout;
class TextePeint;
class VueLecture;

// L'état du panneau, tant que la page le montre.
struct EtatPanneauEcarts {
    std::optional<QString> filtreEcarts;
    std::optional<qint64> ecartEnCours;
};

class PanneauEcarts : public QWidget {
    Q_OBJECT
public:
    PanneauEcarts(Conteneur &conteneur, Campagne campagne, bool modifiable, QWidget *parent = nullptr);

    void definirCampagne(Campagne campagne, bool modifiable);
    bool modifiable() const { return modifiable_; }
    const EtatPanneauEcarts &etat() const { return etat_; }
    void definirFiltre(std::optional<QString> filtre);
    VueLecture *lecture() const { return lecture_; }
    QList<CarteEcart *> cartes() const { return cartes_; }
    QList<PuceChoix *> puces() const { return puces_; }

    // La seule écriture : demande l'entrée de la décision s'il en faut une, puis l'envoie.
    QCoro::Task<> deciderEcart(Ecart ecart, QString decision, std::optional<qint64> bien = std::nullopt);

private:
    void remplir();
    void changerMode(qint64 id, bool mode);
    // La fin de l'envoi d'une décision : sa roue s'en va.
    void finirEnvoi(qint64 id);

    Conteneur &conteneur_;
    Abonnement abonnement_;
    Campagne campagne_;
    bool modifiable_;
    EtatPanneauEcarts etat_;
    // La décision enregistrée dont la relecture des écarts n'est pas encore arrivée.
    std::optional<qint64> attenteRelecture_;
    QHash<qint64, EtatCarteEcart> etatsCartes_;
    std::optional<QList<Ecart>> ecarts_;
    VueLecture *lecture_;
    QWidget *contenu_;
    QVBoxLayout *colonne_;
    QPointer<QWidget> corps_;
    QList<CarteEcart *> cartes_;
    QList<PuceChoix *> puces_;
};
