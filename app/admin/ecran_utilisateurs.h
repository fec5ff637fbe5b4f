/*
 * Declares a widget that holds the access list and the device list as asynchronous states, with a
 * flag for the tab in view, and offers coroutines that change those lists. Each action takes its
 * records by value, so a suspended call keeps its own copy while a dialogue is open or the lists
 * reload.
 */
#pragma once

// L'écran « Utilisateurs et droits » : qui travaille dans le dossier, avec quel rôle, quels
// montants et sur quels lieux ; les appareils de terrain enrôlés pour ces personnes.

#include "locations/index_lieux.h"
#include "model/administration.h"
#include "socle/abonnement.h"
#include "socle/etat_async.h"
#include "ui/puce_choix.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QWidget>

#include <optional>

class BoutonTeinte;
class QVBoxLayout;

class EcranUtilisateurs : public QWidget {
    Q_OBJECT
public:
    explicit EcranUtilisateurs(Conteneur &conteneur, QWidget *parent = nullptr);

    QCoro::Task<> gererAcces(std::optional<AccesDossier> acces);
    QCoro::Task<> retirerAcces(AccesDossier acces);
    QCoro::Task<> donnerNouveauMotDePasse(AccesDossier acces);
    QCoro::Task<> enrolerAppareil(std::optional<AccesDossier> personne, QList<AccesDossier> acces);
    QCoro::Task<> deconnecterAppareil(AppareilTerrain appareil);

    // These accessors hand out the member pointers as they stand, and those start out null.
    PuceChoix *pucePersonnes() const { return pucePersonnes_; }
    PuceChoix *puceAppareils() const { return puceAppareils_; }
    BoutonTeinte *boutonEnroler() const { return enroler_; }

private:
    void construire();
    void construirePersonnes();
    void construireAppareils();

    // Held by reference and not owned, so the container must still exist whenever the screen reads
    // it.
    Conteneur &conteneur_;
    Abonnement abonnement_;
    EtatAsync<QList<AccesDossier>> acces_;
    EtatAsync<QList<AppareilTerrain>> appareils_;
    std::optional<IndexLieux> lieux_;
    bool ongletAppareils_ = false;
    BoutonTeinte *enroler_ = nullptr;
    PuceChoix *pucePersonnes_ = nullptr;
    PuceChoix *puceAppareils_ = nullptr;
    QWidget *contenu_ = nullptr;
    QVBoxLayout *colonneContenu_ = nullptr;
};
