#pragma once

#include "model/session.h"
#include "ui/cadre_dialogue.h"
#include "ui/champ_choix.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>

class ChampTexte;
class Conteneur;
class ControleurFormulaire;
class ControleurTexte;

// L'état du formulaire, tenu tant qu'il est ouvert.
struct EtatFormulaireNouveauDossier {
    ControleurTexte *nom = nullptr;
    ControleurTexte *code = nullptr;
    ControleurTexte *raisonSociale = nullptr;
    int mois = 1;
    QString prorata = QStringLiteral("mois");
    // 0 : le pack intégré ; sinon l'id du dossier dont on reprend familles et seuil.
    qint64 modele = 0;
    // Vrai dès que l'utilisateur a touché au code : le nom ne le réécrit plus.
    bool codeSaisi = false;
};

// Les contrôles locaux, sur le nom et le code tels que saisis (rognés ici).
QMap<QString, QString> erreursNouveauDossier(const QString &nom, const QString &code);

// « Nouveau dossier » : un administrateur du serveur crée un dossier, depuis le pack intégré ou
// sur le modèle d'un dossier qu'il peut ouvrir. Résultat : l'id du dossier créé (qint64).
class FormulaireNouveauDossier : public DialogueResultat<qint64, CadreDialogue> {
    Q_OBJECT
public:
    FormulaireNouveauDossier(Conteneur &conteneur, QList<DossierAutorisePtr> dossiers, QWidget *parent = nullptr);

    // « Créer le dossier » : bouton principal, Ctrl+Entrée et Entrée dans un champ de texte.
    void creerLeDossier();

    const EtatFormulaireNouveauDossier &etat() const { return etat_; }
    // Erreurs sous les clés du serveur : "nom", "code", "raison_sociale", "mois_ouverture_exercice",
    // "modele_dossier_id" ; occupation pendant la création.
    const ControleurFormulaire &formulaire() const { return *formulaire_; }
    ChampTexte *champNom() const { return nom_; }
    ChampTexte *champCode() const { return code_; }
    ChampTexte *champRaisonSociale() const { return raisonSociale_; }
    ChampChoix<int> *champMois() const { return mois_; }
    ChampChoix<QString> *champProrata() const { return prorata_; }
    ChampChoix<qint64> *champModele() const { return modele_; }

    static constexpr int largeur = 640;

private:
    Conteneur &conteneur_;
    EtatFormulaireNouveauDossier etat_;
    ControleurFormulaire *formulaire_;
    ChampTexte *nom_;
    ChampTexte *code_;
    ChampTexte *raisonSociale_;
    ChampChoix<int> *mois_;
    ChampChoix<QString> *prorata_;
    ChampChoix<qint64> *modele_;
};

// Ouvre le formulaire, qu'un clic à côté ne ferme pas ; rend l'id du dossier créé, ou rien.
QCoro::Task<std::optional<qint64>> ouvrirFormulaireNouveauDossier(QWidget *contexte, Conteneur &conteneur,
                                                                  QList<DossierAutorisePtr> dossiers);
