#pragma once

#include "model/session.h"
#include "socle/abonnement.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class BoutonTeinte;
class Chargement;
class ControleurTexte;
class EncadreAvis;
class QLineEdit;
class QStackedLayout;
class QVBoxLayout;
class TextePeint;
class TuileDossier;

struct EtatEcranChoixDossier {
    // Une relecture du profil court.
    bool enCours = false;
    ControleurTexte *recherche = nullptr;
    std::optional<QString> erreur;
};

// L'écran de "/dossiers" : l'utilisateur connecté y choisit son dossier ; un administrateur du
// serveur y crée aussi des dossiers. Il ne navigue jamais : le routeur le quitte dès qu'un
// dossier courant est publié, ou vers "/connexion" quand la session se ferme.
class EcranChoixDossier : public QWidget {
    Q_OBJECT
public:
    explicit EcranChoixDossier(Conteneur &conteneur, QWidget *parent = nullptr);

    // « Actualiser » : relit le profil.
    void actualiserListeDossiers();
    // « Nouveau dossier » : le formulaire, puis le dossier créé devient le dossier courant.
    void creerDossierDepuisChoix();
    // « Se déconnecter », sans confirmation.
    void seDeconnecter();

    const EtatEcranChoixDossier &etat() const { return etat_; }
    QLineEdit *champRecherche() const { return recherche_; }
    // Les tuiles montrées, dans l'ordre.
    QList<TuileDossier *> tuiles() const { return tuiles_; }

private:
    void recevoir(const EtatAsync<std::optional<Session>> &etat);
    void afficher();
    void reconstruireListe();
    void choisir(qint64 dossier);
    QCoro::Task<> actualiser();
    QCoro::Task<> creer();
    QWidget *construirePage();

    Abonnement abonnement_;
    EtatEcranChoixDossier etat_;
    std::optional<Session> session_;

    QStackedLayout *pile_ = nullptr;
    Chargement *chargement_ = nullptr;
    QWidget *page_ = nullptr;
    TextePeint *bonjour_ = nullptr;
    TextePeint *question_ = nullptr;
    QVBoxLayout *emplacementErreur_ = nullptr;
    QPointer<EncadreAvis> avisErreur_;
    std::optional<QString> erreurAffichee_;
    EncadreAvis *avisSansAcces_ = nullptr;
    QWidget *zoneListe_ = nullptr;
    QLineEdit *recherche_ = nullptr;
    QVBoxLayout *liste_ = nullptr;
    QList<TuileDossier *> tuiles_;
    TextePeint *aucun_ = nullptr;
    QWidget *zoneAdministration_ = nullptr;
    BoutonTeinte *nouveau_ = nullptr;
    BoutonTeinte *sauvegardes_ = nullptr;
    BoutonTeinte *actualiser_ = nullptr;
    BoutonTeinte *deconnecter_ = nullptr;
};
