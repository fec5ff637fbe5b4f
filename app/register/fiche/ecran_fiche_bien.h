#pragma once

// La fiche d'un bien à "/biens/:id" : le fil d'Ariane, l'en-tête et ses badges, l'avis d'un
// brouillon ou d'un bien sorti, la place de la demande de sortie, la barre d'onglets et le corps
// de l'onglet choisi. Tout vient des lectures du bien ; l'écran ne décide que des onglets,
// badges et avis qui s'appliquent.

#include "model/biens.h"
#include "register/fiche/fiche_bien_textes.h"
#include "socle/abonnement.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class Conteneur;
class Emplacement;
class EnteteFicheBien;
class MenuActionsBien;
class BarreOngletsFiche;
class PageEcran;
class VueLecture;

// L'état propre de l'écran : l'onglet choisi.
struct EtatEcranFicheBien {
    OngletFiche onglet = OngletFiche::amortissements;
};

class EcranFicheBien : public QWidget {
    Q_OBJECT
public:
    EcranFicheBien(Conteneur &conteneur, qint64 id, QWidget *parent = nullptr);

    qint64 id() const { return id_; }
    const EtatEcranFicheBien &etat() const { return etat_; }
    // Un autre bien dans le même écran (un lien d'une fiche à l'autre) : retour aux amortissements.
    void definirBien(qint64 id);
    void choisirOngletFiche(OngletFiche onglet);

    VueLecture *lecture() const { return lecture_; }
    QWidget *corps() const;
    // La place de la carte de demande de sortie ("demande-sortie-bien"), vide ici.
    QWidget *emplacementDemandeSortie() const { return demandeSortie_; }

private:
    void lireDavance();
    void suivre();
    void suivreParent(std::optional<qint64> parent);
    void afficher(bool refaireCorps);

    Conteneur &conteneur_;
    Abonnement abonnement_;
    std::unique_ptr<Abonnement> abonnementParent_;
    // Le bien et son échéancier lus dès l'ouverture, jusqu'à ce que l'écran et son onglet les suivent.
    std::unique_ptr<Abonnement> planAvance_;
    std::optional<qint64> parentSuivi_;
    qint64 id_;
    EtatEcranFicheBien etat_;
    PageEcran *page_;
    VueLecture *lecture_;
    Emplacement *ariane_;
    Emplacement *entete_;
    QPointer<EnteteFicheBien> enteteFiche_;
    QPointer<MenuActionsBien> menuActions_;
    Emplacement *avis_;
    QWidget *demandeSortie_;
    Emplacement *barre_;
    Emplacement *corps_;
    // L'onglet que tient le corps, et pour quel bien.
    OngletFiche ongletMontre_ = OngletFiche::amortissements;
    qint64 bienMontre_ = 0;
};

// Les avis placés entre l'en-tête et la barre d'onglets (aucun pour un bien en service).
QList<QWidget *> avisFicheBien(const Bien &bien, bool voirMontants, QWidget *parent = nullptr);
