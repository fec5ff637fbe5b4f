#pragma once

#include "socle/ui/hote_dialogues.h"

// « Nouveau bien » : une fiche à compléter (identité seule) ou, pour qui qualifie et voit les
// montants, un bien inscrit d'emblée avec son numéro, sa valeur et ses plans.

#include "register/saisie_identite.h"
#include "register/saisie_valorisation.h"
#include "socle/abonnement.h"
#include "ui/cadre_dialogue.h"

class Conteneur;
class ChampNumeroInventaire;
class ControleurFormulaire;
class ControleurTexte;
class InterrupteurTitre;
class SectionIdentite;
class SectionValorisation;

class DialogueNouveauBien : public DialogueResultat<qint64, CadreDialogue> {
    Q_OBJECT
public:
    explicit DialogueNouveauBien(Conteneur &conteneur, QWidget *parent = nullptr);

    // « Inscrire au registre » / « Créer la fiche ».
    void enregistrerNouveauBien();

    bool peutInscrire() const { return peutInscrire_; }
    bool inscrire() const { return inscrire_; }
    SaisieIdentite &identite() { return identite_; }
    SaisieValorisation &valorisation() { return valorisation_; }
    ControleurTexte *numero() const { return numero_; }
    const ControleurFormulaire &formulaire() const { return *formulaire_; }
    SectionIdentite *sectionIdentite() const { return sectionIdentite_; }
    SectionValorisation *sectionValorisation() const { return sectionValorisation_; }
    InterrupteurTitre *interrupteurInscrire() const { return interrupteur_; }
    ChampNumeroInventaire *champNumero() const { return champNumero_; }

private:
    void actualiser();

    Conteneur &conteneur_;
    Abonnement abonnement_;
    bool peutInscrire_;
    bool inscrire_;
    // Dans cet ordre, libérés dans cet ordre avec le dialogue.
    SaisieIdentite identite_;
    SaisieValorisation valorisation_;
    ControleurTexte *numero_;
    ControleurFormulaire *formulaire_;
    SectionIdentite *sectionIdentite_;
    InterrupteurTitre *interrupteur_ = nullptr;
    ChampNumeroInventaire *champNumero_ = nullptr;
    SectionValorisation *sectionValorisation_ = nullptr;
};
