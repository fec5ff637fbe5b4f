#pragma once

// La liste des biens du registre à étiqueter : puces de filtre, recherche, lieu, case de la
// page et « Choisir les … », lignes de la page et pagination.

#include "labels/ligne_etiquette.h"
#include "socle/abonnement.h"

#include <QSet>
#include <QWidget>

#include <functional>
#include <optional>

class ControleurTexte;
class Conteneur;
class ListeChoix;
class ListeEnregistrements;
class PuceChoix;
class QCheckBox;
class QAction;
class QLineEdit;
class TextePeint;
class BoutonTeinte;
class VueLecture;

class ListeEtiquettes : public QWidget {
    Q_OBJECT
public:
    // `recherche` : le texte du champ, tenu par l'écran.
    ListeEtiquettes(Conteneur &conteneur, ControleurTexte *recherche, QWidget *parent = nullptr);

    // Le bouton « Choisir les … » pendant que l'écran les lit.
    void definirChargementTous(bool enCours);

    const QList<PuceChoix *> &puces() const { return puces_; }
    QLineEdit *champRecherche() const { return recherche_; }
    ListeChoix *lieux() const { return lieux_; }
    QCheckBox *casePage() const { return casePage_; }
    TextePeint *total() const { return total_; }
    BoutonTeinte *choisirTous() const { return choisirTous_; }
    VueLecture *lecture() const { return lecture_; }
    ListeEnregistrements *liste() const { return liste_; }
    ModeleEtiquettes *modele() const { return modele_; }

Q_SIGNALS:
    // « Choisir les … » : le total de la page lue.
    void tousDemandes(qint64 total);

protected:
    bool event(QEvent *evenement) override;

private:
    void actualiserPuces();
    void actualiserLieux();
    void remplir();
    void actualiserEntete();
    void actualiserSelection();

    Conteneur &conteneur_;
    Abonnement abonnement_;
    QList<PuceChoix *> puces_;
    QLineEdit *recherche_;
    QAction *loupe_ = nullptr;
    ListeChoix *lieux_;
    QCheckBox *casePage_;
    TextePeint *total_;
    BoutonTeinte *choisirTous_;
    VueLecture *lecture_;
    ListeEnregistrements *liste_;
    ModeleEtiquettes *modele_;
    std::optional<PageBiens> page_;
    // Les biens de la page qui sont choisis : la case de leur ligne est cochée.
    QSet<qint64> choisis_;
    std::function<void()> reessayer_;
    bool chargementTous_ = false;
    bool majCase_ = false;
};
