#pragma once

// La vue des sauvegardes du serveur : dans le dialogue « Sauvegardes » ou comme carte des
// réglages. Elle lit l'état par sauvegardesProvider et peut demander une sauvegarde ou un
// essai de restauration.

#include "model/sauvegardes.h"
#include "socle/abonnement.h"
#include "socle/etat_async.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class ApiAdministration;
class Minuterie;
class QVBoxLayout;
class VueLecture;

// L'état propre à la vue, perdu quand elle disparaît.
struct EtatEcranSauvegardes {
    bool occupe = false;
    std::optional<QString> erreur;
    std::optional<QString> information;
    std::unique_ptr<Minuterie> minuterieSuivi;
    int tours = 0;
};

// Un appel au serveur que la vue lance : sauvegarde ou essai.
using AppelSauvegarde = std::function<QCoro::Task<EtatSauvegardes>(ApiAdministration &)>;

class EcranSauvegardes : public QWidget {
    Q_OBJECT
public:
    EcranSauvegardes(Conteneur &conteneur, bool dansDialogue, QWidget *parent = nullptr);
    ~EcranSauvegardes() override;

    bool dansDialogue() const { return dansDialogue_; }
    const EtatEcranSauvegardes &etat() const { return etat_; }

    void demanderSauvegardeImmediate();
    void testerRestauration(const SauvegardeDossier &dossier);
    // Relit l'état toutes les 5 s jusqu'à ce que plus rien ne tourne (2 relectures au moins,
    // 24 au plus).
    void suivreSauvegardes();
    QCoro::Task<> executerActionSauvegarde(AppelSauvegarde appel, QString succes);

private:
    void recevoir(const EtatAsync<std::optional<EtatSauvegardes>> &etat);
    void tourDeSuivi();
    void arreterSuivi();
    void construire();
    void remplir(const EtatSauvegardes &etat);

    Abonnement abonnement_;
    bool dansDialogue_;
    EtatEcranSauvegardes etat_;
    EtatAsync<std::optional<EtatSauvegardes>> etatLu_;
    VueLecture *lecture_ = nullptr;
    // Un tour de suivi attend la prochaine réponse.
    bool attenteTour_ = false;
    QWidget *corps_ = nullptr;
    QVBoxLayout *colonneCorps_ = nullptr;
};

// Ouvre la vue dans un dialogue (760 au plus) ; se termine à sa fermeture.
QCoro::Task<> ouvrirDialogueSauvegardes(QWidget *contexte, Conteneur &conteneur);
