#pragma once

#include "socle/ui/hote_dialogues.h"

// Le dialogue qui crée un lieu (à la racine ou sous un parent) ou en modifie un : nom, type,
// code court proposé (par la nomenclature ou d'après le nom) et zone d'inventaire.

#include "locations/codes_lieu.h"
#include "locations/index_lieux.h"
#include "model/lieux.h"
#include "ui/cadre_dialogue.h"
#include "ui/champ_choix.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QPointer>

#include <optional>

class ChampTexte;
class Conteneur;
class ControleurFormulaire;
class ControleurTexte;
class QCheckBox;
class TextePeint;

struct EtatFormulaireLieu {
    ControleurTexte *nom = nullptr;
    ControleurTexte *code = nullptr;
    bool zoneInventaire = false;
    // Dès que l'utilisateur tape dans le code, le nom ne le réécrit plus ; toujours vrai en modification.
    bool codeSaisi = false;
    std::optional<qint64> typeChoisi;
    QList<TypeLieu> types;
    SuiviCodeLieu suivi;
};

class FormulaireLieu : public DialogueResultat<Lieu, CadreDialogue> {
    Q_OBJECT
public:
    FormulaireLieu(Conteneur &conteneur, IndexLieux index, std::optional<Lieu> parent, std::optional<Lieu> edite,
                   QWidget *parentVue = nullptr);

    const EtatFormulaireLieu &etat() const { return etat_; }
    const ControleurFormulaire &formulaire() const { return *formulaire_; }
    ChampTexte *champNom() const { return nom_; }
    ChampTexte *champCode() const { return code_; }
    // Nul tant que le dossier n'a pas de type de lieu.
    ChampChoix<qint64> *champType() const { return type_; }
    QCheckBox *caseZone() const { return zone_; }
    TextePeint *ligneCodeComplet() const { return codeComplet_; }

    // Le parent avec lequel le formulaire travaille : celui du lieu modifié, sinon celui donné.
    std::optional<qint64> parentDuFormulaire() const;
    void enregistrerLieu();

    static constexpr int largeur = 560;

private:
    static QCoro::Task<> ouvrir(QPointer<FormulaireLieu> formulaire, Conteneur *conteneur);
    static QCoro::Task<> proposerCodeLieu(QPointer<FormulaireLieu> formulaire, Conteneur *conteneur, bool avecType);
    void recevoirTypes(QList<TypeLieu> types);
    void choisirType(std::optional<qint64> type);
    void proposerCodeDepuisNom(const QString &nom);
    void actualiserCodeComplet();
    const TypeLieu *typeChoisi() const;

    Conteneur &conteneur_;
    IndexLieux index_;
    std::optional<Lieu> parent_;
    std::optional<Lieu> edite_;
    EtatFormulaireLieu etat_;
    ControleurFormulaire *formulaire_;
    ChampTexte *nom_;
    ChampTexte *code_;
    ChampChoix<qint64> *type_ = nullptr;
    QWidget *emplacementType_;
    TextePeint *codeComplet_;
    QCheckBox *zone_;
    // Chaque frappe de l'utilisateur dans le nom ou le code : une proposition partie avant est périmée.
    int frappes_ = 0;
};

// Ouvre le formulaire, qu'un clic à côté ne ferme pas ; rend le lieu enregistré, ou rien.
QCoro::Task<std::optional<Lieu>> ouvrirFormulaireLieu(QWidget *contexte, Conteneur &conteneur, IndexLieux index,
                                                      std::optional<Lieu> parent, std::optional<Lieu> edite = {});
