#pragma once

#include "model/session.h"
#include "shell/assistant_installation_etat.h"
#include "socle/ui/hote_dialogues.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>
#include <variant>

class BarreEtapesInstallation;
class BoutonOccupe;
class BoutonTeinte;
class Conteneur;
class EtapeCompteInstallation;
class QVBoxLayout;
class QWidget;
class VueEtapeInstallation;

// Rien (annulé), la session créée, ou le message du serveur déjà installé (409).
using ResultatAssistant = std::variant<std::monostate, Session, QString>;

// L'assistant d'installation d'un serveur neuf, en pleine page : code, compte de
// l'administrateur, premier dossier, puis une seule requête. Il se ferme sur un
// ResultatAssistant (terminer) ou sans résultat (annulé).
class AssistantInstallation : public DialogueResultat<ResultatAssistant> {
    Q_OBJECT
public:
    AssistantInstallation(Conteneur &conteneur, QString adresse, std::optional<QString> empreinte,
                          QWidget *parent = nullptr);

    const EtatAssistantInstallation &etat() const { return etat_; }
    BarreEtapesInstallation *barreEtapes() const { return barre_; }
    BoutonOccupe *boutonSuivant() const { return suivant_; }
    BoutonTeinte *boutonRetour() const { return retour_; }
    VueEtapeInstallation *vueEtape(int etape) const { return etapes_.at(etape); }

    // « Continuer » : l'étape validée mène à la suivante ; sur la dernière, l'installation.
    void etapeSuivante();
    // « Retour » ou « Annuler ».
    void etapePrecedente();

    static constexpr int largeurMax = 540;

protected:
    void keyPressEvent(QKeyEvent *evenement) override;
    void showEvent(QShowEvent *evenement) override;

private:
    QCoro::Task<> installerServeur();
    void actualiser();
    void afficherEtape(int etape);

    Conteneur &conteneur_;
    QString adresse_;
    std::optional<QString> empreinte_;
    EtatAssistantInstallation etat_;

    BarreEtapesInstallation *barre_;
    QVBoxLayout *zoneAvis_;
    QWidget *avis_ = nullptr;
    std::optional<QString> avisMontre_;
    QList<VueEtapeInstallation *> etapes_;
    EtapeCompteInstallation *etapeCompte_;
    BoutonTeinte *retour_;
    BoutonOccupe *suivant_;
    int etapeMontree_ = -1;
};

// Montre l'assistant en pleine page au-dessus de la fenêtre de `contexte` et attend sa fin.
QCoro::Task<ResultatAssistant> executerAssistantInstallation(QWidget *contexte, Conteneur &conteneur, QString adresse,
                                                             std::optional<QString> empreinte);
