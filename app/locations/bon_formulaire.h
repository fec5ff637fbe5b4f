#pragma once

#include "socle/ui/hote_dialogues.h"

// « Nouveau bon » : un transfert vers un lieu ou une affectation à une personne, ses biens
// cherchés dans le registre (biens en service, 8 résultats à la fois). Le serveur crée le bon
// et décide de son premier statut ; rien ne bouge au registre avant la réception.

#include "model/biens.h"
#include "model/mouvements.h"
#include "socle/abonnement.h"
#include "ui/cadre_dialogue.h"
#include "ui/champ_choix.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QMap>

#include <memory>
#include <optional>

class ChampDate;
class ChampTexte;
class Conteneur;
class ControleurFormulaire;
class ControleurTexte;
class Minuterie;
class PuceChoix;
class QVBoxLayout;
class SaisieIconee;
class TextePeint;
class TitreSection;

struct EtatFormulaireBon {
    bool affectation = false;
    std::optional<qint64> lieu;
    ControleurTexte *detenteur = nullptr;
    ControleurTexte *motif = nullptr;
    ControleurTexte *datePrevue = nullptr;
    ControleurTexte *recherche = nullptr;
    QList<Bien> biens;
    QList<Bien> resultats;
    bool recherche_enCours = false;
    std::unique_ptr<Minuterie> minuterie;
};

// « 2 biens sur ce bon » ; sans bien, l'invitation à chercher.
QString explicationBiensFormulaire(qsizetype n);

// Les contrôles locaux, dans l'ordre : biens, lieu d'un transfert, détenteur d'une affectation,
// date prévue.
QMap<QString, QString> erreursFormulaireBon(bool affectation, bool aDesBiens, bool aUnLieu, const QString &detenteur,
                                            const QString &date);

class FormulaireBon : public DialogueResultat<BonTransfert, CadreDialogue> {
    Q_OBJECT
public:
    FormulaireBon(Conteneur &conteneur, QList<Bien> biens, bool affectation = false, QWidget *parent = nullptr);
    ~FormulaireBon() override;

    const EtatFormulaireBon &etat() const { return etat_; }
    const ControleurFormulaire &formulaire() const { return *formulaire_; }
    PuceChoix *puceTransfert() const { return puceTransfert_; }
    PuceChoix *puceAffectation() const { return puceAffectation_; }
    ChampChoix<qint64> *champLieu() const { return lieu_; }
    ChampTexte *champDetenteur() const { return detenteur_; }
    ChampTexte *champMotif() const { return motif_; }
    ChampDate *champDate() const { return date_; }
    SaisieIconee *champRecherche() const { return recherche_; }

    void choisirNature(bool affectation);
    void programmerRechercheBiens(const QString &texte);
    // Une recherche lancée ; seule la dernière lancée arrête la roue et montre son résultat.
    QCoro::Task<> chercherBiensBon(QString texte);
    void ajouterBienAuBon(const Bien &bien);
    void retirerBienDuBon(qint64 id);
    void demanderBon();

    static constexpr int largeur = 720;
    static constexpr int resultatsMax = 8;

private:
    // Le numéro de la dernière recherche lancée.
    int generationRecherche_ = 0;
    struct Destination {
        ChampChoix<qint64> *lieu = nullptr;
        ChampTexte *detenteur = nullptr;
        QWidget *grille = nullptr;
    };

    void choisirLieu(std::optional<qint64> lieu);
    void redessinerNature();
    void redessinerLieux();
    void redessinerBiens();

    Conteneur &conteneur_;
    Abonnement abonnement_;
    EtatFormulaireBon etat_;
    ControleurFormulaire *formulaire_;
    PuceChoix *puceTransfert_;
    PuceChoix *puceAffectation_;
    QWidget *grilleDestination_;
    // Transfert puis affectation.
    Destination destinations_[2];
    ChampChoix<qint64> *lieu_ = nullptr;
    ChampTexte *detenteur_ = nullptr;
    ChampTexte *motif_;
    ChampDate *date_;
    TitreSection *enteteBiens_;
    SaisieIconee *recherche_;
    QObject *fleches_ = nullptr;
    QWidget *resultats_;
    QVBoxLayout *colonneResultats_;
    TextePeint *aucunResultat_;
    QWidget *choisis_;
    QVBoxLayout *colonneChoisis_;
    QWidget *indicateur_;
    // Les biens du dernier envoi, pour les relire après lui même sans le dialogue.
    std::shared_ptr<QList<qint64>> biensEnvoyes_ = std::make_shared<QList<qint64>>();
};

// Ouvre le formulaire avec ces biens déjà choisis ; un clic à côté ne le ferme pas. Rend le bon
// créé, ou rien quand l'utilisateur le ferme autrement. Le point d'entrée des autres écrans (la
// fiche d'un bien y passe le bien).
QCoro::Task<std::optional<BonTransfert>> ouvrirFormulaireBon(QWidget *contexte, Conteneur &conteneur,
                                                             QList<Bien> biens = {});
// Le même, sous le nom de l'action « Nouveau bon ».
inline QCoro::Task<std::optional<BonTransfert>> ouvrirNouveauBon(QWidget *contexte, Conteneur &conteneur,
                                                                 QList<Bien> biens = {})
{
    return ouvrirFormulaireBon(contexte, conteneur, std::move(biens));
}
