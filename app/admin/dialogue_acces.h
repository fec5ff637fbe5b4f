#pragma once

// Donner à une personne un accès au dossier courant, ou changer le sien : rôle, montants,
// périmètre. Une adresse sans compte, pour un administrateur du serveur, mène à la création
// du compte, dont le mot de passe provisoire est montré une fois.

#include "admin/acces_formulaire.h"
#include "locations/index_lieux.h"
#include "ui/cadre_dialogue.h"

#include <QCoro/QCoroTask>
#include <QMap>

#include <memory>
#include <optional>

class ChampTexte;
class Conteneur;
class ControleurFormulaire;
class ApiAdministration;
class ControleurTexte;
class EncadreAvis;
class InterrupteurTitre;
class QCheckBox;
class QRadioButton;
class QVBoxLayout;
class TextePeint;
template <class V> class ChampChoix;

struct ResultatDialogueAcces {
    AccesDossier acces;
    bool nouveau = false;
    // L'accès est enregistré, mais le profil de l'utilisateur connecté n'a pas pu être relu.
    std::optional<QString> erreurProfil;
};

class DialogueAcces : public DialogueResultat<ResultatDialogueAcces, CadreDialogue> {
    Q_OBJECT
public:
    DialogueAcces(const std::optional<AccesDossier> &acces, IndexLieux index, Conteneur &conteneur,
                  QWidget *parent = nullptr);

    const EtatDialogueAcces &etat() const { return etat_; }
    void enregistrerAcces();

    ChampTexte *champEmail() const { return email_; }
    ChampTexte *champNom() const { return nom_; }
    ChampChoix<QString> *champRole() const { return role_; }
    InterrupteurTitre *interrupteurMontants() const { return montants_; }
    QRadioButton *choixToutLeDossier() const { return tout_; }
    QRadioButton *choixCertainsLieux() const { return certains_; }
    // Les cases de l'arbre des lieux, par id.
    const QMap<qint64, QCheckBox *> &casesLieux() const { return cases_; }
    // Comptes créés dont le mot de passe n'a pas encore été montré, chacun avec le nom tapé pour lui.
    struct CompteCree {
        CompteProvisoire compte;
        QString nom;
    };
    std::shared_ptr<QList<CompteCree>> comptesEnAttente() const { return comptesEnAttente_; }

private:
    // L'envoi, hors de tout dialogue : il ne garde que ce qu'il a reçu.
    static QCoro::Task<ResultatDialogueAcces> envoyerAcces(std::shared_ptr<ApiAdministration> client, qint64 dossier,
                                                           qint64 moi, EtatDialogueAcces etat,
                                                           std::shared_ptr<QList<CompteCree>> comptes,
                                                           Conteneur *conteneur, std::weak_ptr<int> vie);
    // Les mots de passe des comptes créés, puis la fermeture sur l'accès enregistré.
    QCoro::Task<> conclure(ResultatDialogueAcces resultat);
    void actualiser();

    Conteneur &conteneur_;
    IndexLieux index_;
    EtatDialogueAcces etat_;
    ControleurFormulaire *formulaire_ = nullptr;
    ControleurTexte *texteEmail_ = nullptr;
    ControleurTexte *texteNom_ = nullptr;
    ChampTexte *email_ = nullptr;
    EncadreAvis *avisCreation_ = nullptr;
    QWidget *zoneAvis_ = nullptr;
    ChampTexte *nom_ = nullptr;
    ChampChoix<QString> *role_ = nullptr;
    TextePeint *aideRole_ = nullptr;
    InterrupteurTitre *montants_ = nullptr;
    QRadioButton *tout_ = nullptr;
    QRadioButton *certains_ = nullptr;
    QWidget *arbre_ = nullptr;
    QMap<qint64, QCheckBox *> cases_;
    std::shared_ptr<QList<CompteCree>> comptesEnAttente_ = std::make_shared<QList<CompteCree>>();
};

// Ouvre le dialogue (un clic dehors ne le ferme pas) ; rien quand on annule. Un compte créé
// dont l'accès n'a pas été enregistré voit quand même son mot de passe montré.
QCoro::Task<std::optional<ResultatDialogueAcces>>
ouvrirDialogueAcces(QWidget *contexte, Conteneur &conteneur, std::optional<AccesDossier> acces, IndexLieux index);
