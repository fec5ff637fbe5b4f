#pragma once

#include "socle/ui/hote_dialogues.h"

// « Nouveau type de lieu » / « Modifier « … » » : nom, niveau dans l'arborescence, préfixe et
// nombre de chiffres du code, avec l'exemple des codes donnés.

#include "model/lieux.h"
#include "ui/cadre_dialogue.h"
#include "ui/champ_choix.h"

#include <QCoro/QCoroTask>

#include <optional>

class ChampTexte;
class Conteneur;
class ControleurFormulaire;
class ControleurTexte;
class TextePeint;

struct EtatFormulaireTypeLieu {
    ControleurTexte *nom = nullptr;
    ControleurTexte *prefixe = nullptr;
    int niveau = 0;
    // 0 : le code se fait d'après le nom du lieu.
    int chiffres = 2;
};

// Les cinq niveaux (valeur envoyée comme "ordre", libellé) et le choix des chiffres.
QList<std::pair<int, QString>> optionsNiveauxTypeLieu();
QList<std::pair<int, QString>> optionsChiffresTypeLieu();

class FormulaireTypeLieu : public DialogueResultat<TypeLieu, CadreDialogue> {
    Q_OBJECT
public:
    FormulaireTypeLieu(Conteneur &conteneur, std::optional<TypeLieu> edite, QWidget *parent = nullptr);

    const EtatFormulaireTypeLieu &etat() const { return etat_; }
    const ControleurFormulaire &formulaire() const { return *formulaire_; }
    ChampTexte *champNom() const { return nom_; }
    ChampTexte *champPrefixe() const { return prefixe_; }
    ChampChoix<int> *champNiveau() const { return niveau_; }
    ChampChoix<int> *champChiffres() const { return chiffres_; }
    TextePeint *exemple() const { return exemple_; }

    void enregistrerTypeLieu();

    static constexpr int largeur = 520;

private:
    void actualiserExemple();

    Conteneur &conteneur_;
    std::optional<TypeLieu> edite_;
    EtatFormulaireTypeLieu etat_;
    ControleurFormulaire *formulaire_;
    ChampTexte *nom_;
    ChampTexte *prefixe_;
    ChampChoix<int> *niveau_;
    ChampChoix<int> *chiffres_;
    TextePeint *exemple_;
};

// Modal, qu'un clic à côté ne ferme pas ; rend le type enregistré, ou rien.
QCoro::Task<std::optional<TypeLieu>> ouvrirFormulaireTypeLieu(QWidget *contexte, Conteneur &conteneur,
                                                              std::optional<TypeLieu> edite = {});
