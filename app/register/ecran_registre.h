#pragma once

// L'écran « Registre des immobilisations » à "/registre" : l'en-tête, puis la page de biens
// du filtre courant dans une carte, lue par la vue de lecture et montrée par la liste
// d'enregistrements. Le filtre, le numéro de page et la page appartiennent aux providers du
// registre : ils survivent à une visite de la fiche d'un bien.

#include "model/biens.h"
#include "register/ligne_registre.h"
#include "socle/abonnement.h"
#include "socle/etat_async.h"

#include <QWidget>

#include <optional>

class BoutonTeinte;
class Conteneur;
class EntetePage;
class ListeEnregistrements;
class PageEcran;
class VueLecture;

// Le sous-titre de l'en-tête : la date des valeurs quand l'accès montre les montants.
QString sousTitreRegistre(bool voirMontants, const std::optional<QDateTime> &finExercice);
// « Page 2 sur 5 · 1 234 biens », ou « 12 biens » quand la page les tient tous.
QString textePaginationRegistre(const PageBiens &page);

class EcranRegistre : public QWidget {
    Q_OBJECT
public:
    explicit EcranRegistre(Conteneur &conteneur, QWidget *parent = nullptr);

    EntetePage *entete() const { return entete_; }
    BoutonTeinte *actualiser() const { return actualiser_; }
    VueLecture *lecture() const { return lecture_; }
    ListeEnregistrements *liste() const { return liste_; }
    ModeleRegistre *modele() const { return modele_; }

    // « Actualiser » : statistiques, page, lieux, familles, exercices.
    void rafraichirRegistre();

private:
    void remplir();
    void actualiserSousTitre();

    Conteneur &conteneur_;
    Abonnement abonnement_;
    PageEcran *page_;
    EntetePage *entete_;
    BoutonTeinte *actualiser_;
    VueLecture *lecture_;
    ListeEnregistrements *liste_;
    ModeleRegistre *modele_;
    // La page montrée : gardée pendant une relecture, refaite quand lieux, familles ou accès changent.
    std::optional<PageBiens> pageMontree_;
};
