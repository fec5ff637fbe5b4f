#pragma once

#include "socle/ui/hote_dialogues.h"

#include "locations/champs_plan.h"
#include "model/lieux.h"
#include "socle/json.h"
#include "ui/cadre_dialogue.h"
#include "ui/champ_choix.h"

#include <QCoro/QCoroTask>
#include <QMap>
#include <QString>

#include <optional>

class ChampTexte;
class Conteneur;
class ControleurFormulaire;
class ControleurTexte;
class InterrupteurTitre;
class QVBoxLayout;

struct EtatFormulaireFamille {
    ControleurTexte *code = nullptr;
    ControleurTexte *libelle = nullptr;
    ControleurTexte *compte = nullptr;
    ChampsPlan plan;
    ControleurTexte *dureeFiscale = nullptr;
    bool tvaDeductible = true;
};

// Les contrôles de la famille tapée, et son corps quand ils passent (erreurs sous "code",
// "libelle", "compte", "plan.duree_mois", "plan.coefficient", "duree_mois_fiscale").
std::optional<Json> corpsFamille(const EtatFormulaireFamille &etat, QMap<QString, QString> &erreurs);

// « Nouvelle famille » ou « Famille <libellé> » ; se ferme avec la famille enregistrée.
class FormulaireFamille : public DialogueResultat<Famille, CadreDialogue> {
    Q_OBJECT
public:
    FormulaireFamille(Conteneur &conteneur, std::optional<Famille> famille, QWidget *parent = nullptr);
    ~FormulaireFamille() override;

    void enregistrerFamille();

    EtatFormulaireFamille &etat() { return etat_; }
    const ControleurFormulaire &formulaire() const { return *formulaire_; }
    ChampTexte *champCode() const { return code_; }
    ChampTexte *champCompte() const { return compte_; }
    ChampTexte *champDureeFiscale() const { return dureeFiscale_; }
    ChampTexte *champLibelle() const { return libelle_; }
    ChampChoix<QString> *champMethode() const { return methode_; }
    ChampTexte *champDuree() const { return duree_; }
    ChampTexte *champCoefficient() const { return coefficient_; }
    InterrupteurTitre *interrupteurTva() const { return tva_; }

    static constexpr int largeur = 680;

private:
    void construirePlan();

    Conteneur &conteneur_;
    std::optional<Famille> famille_;
    EtatFormulaireFamille etat_;
    ControleurFormulaire *formulaire_;
    ChampTexte *code_;
    ChampTexte *compte_;
    ChampTexte *dureeFiscale_;
    ChampTexte *libelle_;
    ChampChoix<QString> *methode_;
    QWidget *zonePlan_;
    QVBoxLayout *colonnePlan_;
    ChampTexte *duree_;
    ChampTexte *coefficient_;
    InterrupteurTitre *tva_;
};

// Ouvre le formulaire et, quand une famille revient et que la vue est encore là, relit les
// familles et le dit dans la barre de messages.
QCoro::Task<> ouvrirFormulaireFamille(QWidget *contexte, Conteneur &conteneur, std::optional<Famille> famille);
