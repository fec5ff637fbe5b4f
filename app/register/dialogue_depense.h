#pragma once

#include "socle/ui/hote_dialogues.h"

// « Ajouter une dépense » : une situation de travaux, une facture ou une fourniture qui s'ajoute
// à la valeur d'une immobilisation en cours, sans amortissement.

#include "model/biens.h"
#include "ui/cadre_dialogue.h"

#include <QMap>

class ChampDate;
class ChampMontant;
class ChampTexte;
class Conteneur;
class ControleurFormulaire;
class ControleurTexte;
class QCheckBox;

struct ValeursDepense {
    QString libelle;
    QString date;
    QString montantHt;
    QString tva;
    QString fournisseur;
    QString piece;
    bool tvaRecuperable = true;
};

// Les contrôles locaux, dans l'ordre du formulaire.
QMap<QString, QString> erreursDepense(const ValeursDepense &valeurs);
// Le corps envoyé, pour des valeurs qui passent les contrôles.
Json corpsDepense(const ValeursDepense &valeurs);

class DialogueDepense : public DialogueResultat<bool, CadreDialogue> {
    Q_OBJECT
public:
    DialogueDepense(Conteneur &conteneur, Bien bien, QWidget *parent = nullptr);

    void enregistrerDepense();
    ValeursDepense valeurs() const;

    ChampTexte *champLibelle() const { return libelle_; }
    ChampDate *champDate() const { return date_; }
    ChampMontant *champMontantHt() const { return montantHt_; }
    ChampMontant *champTva() const { return tva_; }
    ChampTexte *champFournisseur() const { return fournisseur_; }
    ChampTexte *champPiece() const { return piece_; }
    QCheckBox *caseTva() const { return caseTva_; }
    const ControleurFormulaire &formulaire() const { return *formulaire_; }

private:
    Conteneur &conteneur_;
    Bien bien_;
    bool tvaRecuperable_ = true;
    ControleurFormulaire *formulaire_;
    ChampTexte *libelle_;
    ChampDate *date_;
    ChampMontant *montantHt_;
    ChampMontant *tva_;
    ChampTexte *fournisseur_;
    ChampTexte *piece_;
    QCheckBox *caseTva_;
};
