#pragma once

#include "socle/ui/hote_dialogues.h"

// « Modifier la fiche » : l'identité d'un bien. Lieu et détenteur d'un bien en service ne
// changent que par un bon de transfert ou d'affectation.

#include "model/biens.h"
#include "register/saisie_identite.h"
#include "ui/cadre_dialogue.h"

class Conteneur;
class ControleurFormulaire;
class SectionIdentite;

class DialogueModificationFiche : public DialogueResultat<bool, CadreDialogue> {
    Q_OBJECT
public:
    DialogueModificationFiche(Conteneur &conteneur, Bien bien, QWidget *parent = nullptr);

    void enregistrerFiche();

    SaisieIdentite &identite() { return identite_; }
    SectionIdentite *section() const { return section_; }
    const ControleurFormulaire &formulaire() const { return *formulaire_; }

private:
    Conteneur &conteneur_;
    Bien bien_;
    SaisieIdentite identite_;
    ControleurFormulaire *formulaire_;
    SectionIdentite *section_;
};
