#pragma once

// La section de valorisation des formulaires de bien : comment la valeur s'établit, les dates,
// le compte, la facture, les plans ; ou, pour une immobilisation en cours, la première dépense.
// Toutes ses vues sont faites une fois ; un choix ne fait que montrer ou cacher des lignes.

#include "ui/champ_texte.h"

#include <QList>
#include <QWidget>

#include <functional>

template <class V> class ChampChoix;
class ChampDate;
class ChampLibelle;
class ChampMontant;
class ControleurFormulaire;
class ControleurTexte;
class EditeurPlan;
class InterrupteurTitre;
class TextePeint;
struct SaisieValorisation;

// « Numéro d’inventaire » : vide pour le numéro automatique.
class ChampNumeroInventaire : public ChampTexte {
    Q_OBJECT
public:
    explicit ChampNumeroInventaire(ControleurTexte *controleur, QWidget *parent = nullptr);
};

struct ArgumentsSectionValorisation {
    SaisieValorisation *saisie = nullptr;
    std::function<void()> surChangement;
    bool afficherEnCours = false;
    bool afficherComposants = false;
};

class SectionValorisation : public QWidget {
    Q_OBJECT
public:
    explicit SectionValorisation(ArgumentsSectionValorisation arguments, QWidget *parent = nullptr);

    // Les champs sous leurs clés nues ; le formulaire y ajoute son préfixe.
    void enregistrerChamps(ControleurFormulaire &formulaire) const;
    // Relit la saisie : lignes montrées, interrupteurs, choix, valeurs calculées.
    void actualiser();

    InterrupteurTitre *interrupteurEnCours() const { return enCours_; }
    InterrupteurTitre *interrupteurCompose() const { return compose_; }
    InterrupteurTitre *interrupteurFacture() const { return facture_; }
    InterrupteurTitre *interrupteurFactureEnCours() const { return factureEnCours_; }
    InterrupteurTitre *interrupteurTvaRecuperable() const { return tvaRecuperable_; }
    InterrupteurTitre *interrupteurPlanFiscal() const { return planFiscal_; }
    ChampChoix<QString> *champMethode() const { return methode_; }
    TextePeint *valeurDeLaFacture() const { return valeurFacture_; }
    TextePeint *valeurEstimee() const { return valeurEstimee_; }
    ChampMontant *champValeurOrigine() const { return valeurOrigine_; }
    ChampMontant *champMontantHt() const { return montantHt_; }
    ChampTexte *champCompte() const { return compte_; }
    EditeurPlan *editeurComptable() const { return comptable_; }
    EditeurPlan *editeurFiscal() const { return fiscal_; }
    QWidget *blocEnCours() const { return blocEnCours_; }

private:
    void changer();
    void actualiserCalculs();

    ArgumentsSectionValorisation arguments_;
    InterrupteurTitre *enCours_ = nullptr;
    QWidget *blocEnCours_;
    InterrupteurTitre *factureEnCours_;
    QWidget *grilleFactureEnCours_;
    QWidget *blocNormal_;
    InterrupteurTitre *compose_ = nullptr;
    InterrupteurTitre *facture_;
    QWidget *grilleFacture_;
    TextePeint *valeurFacture_;
    ChampLibelle *ligneFacture_;
    InterrupteurTitre *tvaRecuperable_;
    InterrupteurTitre *recuperableEnCours_;
    QWidget *grilleSansFacture_;
    ChampChoix<QString> *methode_;
    ChampLibelle *ligneEstimee_;
    TextePeint *valeurEstimee_;
    ChampMontant *valeurANeuf_;
    ChampTexte *tauxVetuste_;
    ChampMontant *valeurOrigine_;
    ChampMontant *valeurOrigineRetenue_;
    ChampMontant *montantHt_;
    ChampMontant *tva_;
    ChampMontant *montantHtEnCours_;
    ChampMontant *tvaEnCours_;
    ChampDate *miseEnService_;
    ChampDate *acquisition_;
    ChampDate *premiereDepense_;
    ChampTexte *compte_;
    ChampTexte *compteDefinitif_;
    ChampTexte *fournisseur_;
    ChampTexte *entrepreneur_;
    ChampTexte *piece_;
    ChampTexte *pieceEnCours_;
    ChampMontant *valeurResiduelle_;
    InterrupteurTitre *dateEstimee_;
    QWidget *blocPlans_;
    EditeurPlan *comptable_;
    InterrupteurTitre *planFiscal_;
    EditeurPlan *fiscal_;
    TextePeint *noteAccelere_;
};
