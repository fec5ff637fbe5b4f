#pragma once

#include "socle/ui/hote_dialogues.h"

#include "model/parametres_dossier.h"
#include "socle/json.h"
#include "ui/cadre_dialogue.h"
#include "ui/champ_choix.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

class ChampMontant;
class ChampTexte;
class Conteneur;
class ControleurFormulaire;
class ControleurTexte;

struct EtatFormulaireReglagesDossier {
    ControleurTexte *raisonSociale = nullptr;
    ControleurTexte *seuil = nullptr;
    QString prorata;
    int mois = 1;
};

// Le corps du PATCH : raison sociale rognée, seuil en entier (0 sans chiffre), et le prorata et
// le premier mois seulement quand le serveur les laisse encore changer.
Json corpsReglagesDossier(const ReglagesDossier &reglages, const QString &raisonSociale, const QString &seuil,
                          const QString &prorata, int mois);

// « Réglages du dossier » : raison sociale, seuil, prorata, début de l'exercice. Se ferme avec
// true après l'enregistrement.
class FormulaireReglagesDossier : public DialogueResultat<bool, CadreDialogue> {
    Q_OBJECT
public:
    FormulaireReglagesDossier(Conteneur &conteneur, ReglagesDossier reglages, QWidget *parent = nullptr);

    void enregistrerReglagesDossier();

    const EtatFormulaireReglagesDossier &etat() const { return etat_; }
    const ControleurFormulaire &formulaire() const { return *formulaire_; }
    ChampTexte *champRaisonSociale() const { return raisonSociale_; }
    ChampMontant *champSeuil() const { return seuil_; }
    ChampChoix<QString> *champProrata() const { return prorata_; }
    ChampChoix<int> *champMois() const { return mois_; }

    static constexpr int largeur = 640;

private:
    Conteneur &conteneur_;
    ReglagesDossier reglages_;
    EtatFormulaireReglagesDossier etat_;
    ControleurFormulaire *formulaire_;
    ChampTexte *raisonSociale_;
    ChampMontant *seuil_;
    ChampChoix<QString> *prorata_;
    ChampChoix<int> *mois_;
};

// Ouvre le formulaire, qu'un clic à côté ne ferme pas ; vrai après un enregistrement.
QCoro::Task<bool> ouvrirFormulaireReglagesDossier(QWidget *contexte, Conteneur &conteneur, ReglagesDossier reglages);
