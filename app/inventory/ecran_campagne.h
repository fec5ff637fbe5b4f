#pragma once

// La page d'une campagne, "/inventaires/:id" : où elle en est (étapes, chiffres, avis), les
// actions que son état et les droits permettent, chacune après confirmation, et ses trois
// panneaux : écarts, zones et équipes, et la place du procès-verbal une fois validée.

#include "model/inventaire.h"
#include "socle/abonnement.h"
#include "ui/action_ecran.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class BoutonTeinte;
class ApiInventaire;
class Conteneur;
class Emplacement;
class PageEcran;
class PanneauEcarts;
class PanneauProcesVerbal;
class VueLecture;
class ZonesACompter;

// Une opération de campagne : reçoit le client et fait un appel.
using ActionCampagne = std::function<QCoro::Task<>(std::shared_ptr<ApiInventaire>)>;
// Le lanceur d'actions de la page, donné aux sections.
using LanceurActionCampagne = std::function<QCoro::Task<bool>(ActionCampagne, std::optional<QString>)>;

// L'état propre de la page : occupée pendant qu'une action court.
struct EtatEcranCampagne {
    bool occupe = false;
};

class EcranCampagne : public QWidget {
    Q_OBJECT
public:
    EcranCampagne(Conteneur &conteneur, qint64 id, QWidget *parent = nullptr);

    qint64 id() const { return id_; }
    const EtatEcranCampagne &etat() const { return etat_; }
    VueLecture *lecture() const { return lecture_; }
    std::optional<Campagne> campagne() const { return campagne_; }
    PanneauEcarts *panneauEcarts() const;
    ZonesACompter *zones() const;
    // La place du procès-verbal d'une campagne validée.
    QWidget *emplacementProcesVerbal() const { return emplacementPv_; }

    // Occupe la page, fait l'appel, relit la campagne ; vrai quand l'appel a réussi.
    QCoro::Task<bool> executerActionCampagne(ActionCampagne action, std::optional<QString> succes = std::nullopt);
    QCoro::Task<> confirmerOuvertureCampagne();
    QCoro::Task<> confirmerClotureTerrain();
    QCoro::Task<> confirmerReouvertureTerrain();
    QCoro::Task<> confirmerValidationCampagne();
    QCoro::Task<> choisirZonesCampagne();

    // Les écarts lus (rien tant qu'ils se chargent ou ont échoué) et ceux qui attendent.
    std::optional<QList<Ecart>> ecartsLus() const;

private:
    // La question d'abord ; sur le « oui », l'appel sur ce dossier et cette campagne, et `succes`
    // dans la barre de messages quand il a réussi.
    using AppelCampagne = std::function<QCoro::Task<>(std::shared_ptr<ApiInventaire>, qint64 dossier, qint64 campagne)>;
    // Occupe la page le temps de la question et de l'appel.
    QCoro::Task<bool> menerActionCampagne(ActionCampagne action, std::optional<QString> succes,
                                          std::optional<ConfirmationAction> confirmation);
    QCoro::Task<> confirmerPuisExecuter(QString libelleConfirmer, QString message, QString titre, bool danger,
                                        AppelCampagne appel, QString succes);
    void afficher(const Campagne &campagne);
    void afficherBoutons();
    void suivreEcarts(bool suivre);
    void definirOccupe(bool occupe);
    // La page occupée le temps d'une action, dès sa question : un second clic n'en ouvre pas une
    // seconde. Rendue à la fin, même quand l'action échoue.
    struct Occupation {
        explicit Occupation(EcranCampagne *ecran);
        ~Occupation();
        Occupation(const Occupation &) = delete;
        Occupation &operator=(const Occupation &) = delete;
        QPointer<EcranCampagne> page;
    };
    QWidget *construireEntete(const Campagne &campagne);

    Conteneur &conteneur_;
    qint64 id_;
    Abonnement abonnement_;
    Abonnement abonnementEcarts_;
    bool suitEcarts_ = false;
    // Un second clic pendant que les lieux se lisent n'ouvre pas un second choix des zones.
    bool choixZonesOuvert_ = false;
    EtatEcranCampagne etat_;
    std::optional<Campagne> campagne_;
    PageEcran *page_;
    VueLecture *lecture_;
    QWidget *contenu_;
    Emplacement *entete_;
    Emplacement *boutons_;
    Emplacement *etapes_;
    Emplacement *progression_;
    Emplacement *avis_;
    QWidget *emplacementPv_;
    QWidget *placePanneau_;
    QPointer<PanneauEcarts> panneau_;
    QPointer<PanneauProcesVerbal> panneauPv_;
    Emplacement *placeZones_;
    QPointer<ZonesACompter> zones_;
};
