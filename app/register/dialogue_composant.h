/*
 * Declares a dialog that yields the id of the created component. It keeps its own copy of the
 * parent asset and the entry that its valuation section edits in place.
 */
#pragma once

#include "socle/ui/hote_dialogues.h"

// « Ajouter un composant » : une désignation et une valorisation à lui, avec son propre plan.

#include "model/biens.h"
#include "register/saisie_valorisation.h"
#include "ui/cadre_dialogue.h"

class ChampTexte;
class Conteneur;
class ControleurFormulaire;
class ControleurTexte;
class SectionValorisation;

class DialogueComposant : public DialogueResultat<qint64, CadreDialogue> {
    Q_OBJECT
public:
    DialogueComposant(Conteneur &conteneur, Bien parent, QWidget *parentVue = nullptr);

    void enregistrerComposant();

    ControleurTexte *designation() const { return designation_; }
    // Returned by reference, not by copy: a change made through it alters the entry that will be
    // sent.
    SaisieValorisation &valorisation() { return valorisation_; }
    SectionValorisation *section() const { return section_; }
    ChampTexte *champDesignation() const { return champDesignation_; }
    const ControleurFormulaire &formulaire() const { return *formulaire_; }

private:
    Conteneur &conteneur_;
    Bien parent_;
    ControleurTexte *designation_;
    // section_ is given this member's address, so it must stay a direct member and not be
    // replaced.
    SaisieValorisation valorisation_;
    ControleurFormulaire *formulaire_;
    ChampTexte *champDesignation_;
    SectionValorisation *section_;
};
