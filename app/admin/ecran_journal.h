/*
 * Declares the journal screen and the state it keeps while open. Other code can start the two
 * public coroutines, as the screen's own buttons do, and can look at the state, the list, the
 * reading view and the model. The widget pointers are all set by the time the constructor returns,
 * except exporter_, which may stay null.
 */
#pragma once

// L'écran « Journal » : le journal d'audit du dossier, filtré et paginé par le serveur,
// avec la vérification de sa chaîne et l'export pour le commissaire aux comptes.

#include "admin/ligne_journal_vue.h"
#include "model/journal_audit.h"
#include "socle/abonnement.h"
#include "socle/etat_async.h"
#include "ui/modele_enregistrements.h"

#include <QCoro/QCoroTask>
#include <QWidget>

#include <memory>
#include <optional>

class BoutonFinChamp;
class BoutonIcone;
class BoutonOccupe;
class ControleurTexte;
class ListeEnregistrements;
class Minuterie;
class QVBoxLayout;
class SaisieIconee;
class TextePeint;
class VueLecture;

// L'état propre à l'écran, perdu à sa fermeture ; le filtre et la page restent dans leurs
// providers.
struct EtatEcranJournal {
    // Created with the screen as its parent, so this struct does not delete it.
    ControleurTexte *recherche = nullptr;
    std::unique_ptr<Minuterie> minuterieRecherche;
    bool verificationEnCours = false;
    bool exportEnCours = false;
    // Empty until a verification succeeds, then replaced by each later success.
    std::optional<VerificationJournal> verification;
};

class EcranJournal : public QWidget {
    Q_OBJECT
public:
    explicit EcranJournal(Conteneur &conteneur, QWidget *parent = nullptr);
    // Defined in the .cpp because Minuterie is only declared here, and the unique_ptr in etat_
    // needs the full type to destroy it.
    ~EcranJournal() override;

    const EtatEcranJournal &etat() const { return etat_; }
    ListeEnregistrements *liste() const { return liste_; }
    VueLecture *lecture() const { return lecture_; }
    const ModeleEnregistrements<LigneJournalListee> *modele() const { return modele_; }

    QCoro::Task<> lancerVerificationJournal();
    QCoro::Task<> exporterJournalCommissaire();

private:
    void surSaisieRecherche();
    void appliquerRecherche();
    void effacerRecherche();
    void construireEntete();
    void construireFiltres();
    void remplirCorps(const PageJournal &page);
    void construireBandeau();
    void actualiserBoutons();

    Conteneur &conteneur_;
    // Its callbacks capture the screen; as a member, it ends with it.
    Abonnement abonnement_;
    EtatEcranJournal etat_;
    bool voirMontants_ = false;
    BoutonOccupe *verifier_ = nullptr;
    BoutonOccupe *exporter_ = nullptr;
    QWidget *zoneBandeau_ = nullptr;
    QVBoxLayout *colonneBandeau_ = nullptr;
    QWidget *barreFiltres_ = nullptr;
    SaisieIconee *saisie_ = nullptr;
    BoutonFinChamp *effacer_ = nullptr;
    // This one and filtrePeriode_ really point to FiltreChoix<QString> objects, and
    // construireFiltres casts them back to that type.
    QWidget *filtreActions_ = nullptr;
    QWidget *filtrePeriode_ = nullptr;
    VueLecture *lecture_ = nullptr;
    QWidget *corps_ = nullptr;
    ModeleEnregistrements<LigneJournalListee> *modele_ = nullptr;
    ListeEnregistrements *liste_ = nullptr;
    QWidget *vide_ = nullptr;
    QVBoxLayout *colonneCorps_ = nullptr;
};
