#pragma once

#include "socle/ui/hote_dialogues.h"

#include "locations/index_lieux.h"
#include "model/inventaire.h"
#include "ui/cadre_dialogue.h"
#include "ui/champ_choix.h"

#include <QCoro/QCoroTask>
#include <QMap>
#include <QString>

#include <optional>

class ChampDate;
class ChampTexte;
class Conteneur;
class ControleurFormulaire;
class ControleurTexte;
class EncadreAvis;

// L'état du formulaire, tenu tant qu'il est ouvert.
struct EtatDialogueNouvelleCampagne {
    ControleurTexte *nom = nullptr;
    ControleurTexte *dateArrete = nullptr;
    QString type = QStringLiteral("annuelle");
    QString etiquetage = QStringLiteral("apres");
};

// Les contrôles locaux : le nom rogné, la date lue.
QMap<QString, QString> erreursNouvelleCampagne(const QString &nom, const QString &date);
// L'avis des zones : n zones d'inventaire ouvertes dans l'index.
QString avisZonesNouvelleCampagne(const IndexLieux &lieux);

// « Nouvelle campagne d’inventaire » : nom, sorte, date d'arrêté et pose des étiquettes.
// Résultat : la Campagne créée.
class DialogueNouvelleCampagne : public DialogueResultat<Campagne, CadreDialogue> {
    Q_OBJECT
public:
    DialogueNouvelleCampagne(Conteneur &conteneur, IndexLieux lieux, QWidget *parent = nullptr);

    void enregistrerNouvelleCampagne();

    const EtatDialogueNouvelleCampagne &etat() const { return etat_; }
    const ControleurFormulaire &formulaire() const { return *formulaire_; }
    ChampTexte *champNom() const { return nom_; }
    ChampDate *champDate() const { return date_; }
    ChampChoix<QString> *champType() const { return type_; }
    ChampChoix<QString> *champEtiquetage() const { return etiquetage_; }
    EncadreAvis *avisZones() const { return avis_; }

    static constexpr int largeur = 640;

private:
    Conteneur &conteneur_;
    EtatDialogueNouvelleCampagne etat_;
    ControleurFormulaire *formulaire_;
    ChampTexte *nom_;
    ChampDate *date_;
    ChampChoix<QString> *type_;
    ChampChoix<QString> *etiquetage_;
    EncadreAvis *avis_;
};

// Ouvre le dialogue, qu'un clic à côté ne ferme pas ; rend la campagne créée, ou rien.
QCoro::Task<std::optional<Campagne>> ouvrirDialogueNouvelleCampagne(QWidget *contexte, Conteneur &conteneur,
                                                                    IndexLieux lieux);
