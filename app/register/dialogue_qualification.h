/*
 * Declares a dialog that keeps its own copy of an asset, the valuation being edited and the form
 * that sends it.
 */
#pragma once

#include "socle/ui/hote_dialogues.h"

// Compléter une fiche à compléter pour l'inscrire au registre, ou corriger la valeur et
// l'amortissement d'un bien en service.

#include "model/biens.h"
#include "register/saisie_valorisation.h"
#include "socle/abonnement.h"
#include "ui/cadre_dialogue.h"

class ChampNumeroInventaire;
class Conteneur;
class ControleurFormulaire;
class ControleurTexte;
class SectionValorisation;

class DialogueQualification : public DialogueResultat<bool, CadreDialogue> {
    Q_OBJECT
public:
    DialogueQualification(Conteneur &conteneur, Bien bien, QWidget *parent = nullptr);

    void enregistrerQualification();

    SaisieValorisation &valorisation() { return valorisation_; }
    ControleurTexte *numero() const { return numero_; }
    ChampNumeroInventaire *champNumero() const { return champNumero_; }
    SectionValorisation *section() const { return section_; }
    const ControleurFormulaire &formulaire() const { return *formulaire_; }

private:
    Conteneur &conteneur_;
    Bien bien_;
    SaisieValorisation valorisation_;
    // Made in every case, even when champNumero_ is null and nothing shows it.
    ControleurTexte *numero_;
    ControleurFormulaire *formulaire_;
    // Null unless the asset is a draft with no parent and no label in place; test it before use.
    ChampNumeroInventaire *champNumero_ = nullptr;
    SectionValorisation *section_;
    // Used to follow the numbering model, and only when the number field exists.
    Abonnement abonnement_;
};
