#pragma once

#include "socle/ui/hote_dialogues.h"

// « Mettre en service » : une immobilisation en cours passe à son compte définitif et commence
// à s'amortir à la date donnée.

#include "model/biens.h"
#include "model/lieux.h"
#include "ui/cadre_dialogue.h"

#include <QMap>

#include <optional>

class ChampDate;
class ChampTexte;
class Conteneur;
class ControleurFormulaire;

struct ValeursMiseEnService {
    QString date;
    QString compte;
    QString duree;
};

QMap<QString, QString> erreursMiseEnService(const ValeursMiseEnService &valeurs);
// Le corps envoyé : méthode et coefficient de la famille (linéaire sans famille).
Json corpsMiseEnService(const ValeursMiseEnService &valeurs, const std::optional<Famille> &famille);

class DialogueMiseEnService : public DialogueResultat<bool, CadreDialogue> {
    Q_OBJECT
public:
    DialogueMiseEnService(Conteneur &conteneur, Bien bien, std::optional<Famille> famille, QWidget *parent = nullptr);

    void enregistrerMiseEnService();
    ValeursMiseEnService valeurs() const;

    ChampDate *champDate() const { return date_; }
    ChampTexte *champCompte() const { return compte_; }
    ChampTexte *champDuree() const { return duree_; }
    const ControleurFormulaire &formulaire() const { return *formulaire_; }

private:
    Conteneur &conteneur_;
    Bien bien_;
    std::optional<Famille> famille_;
    ControleurFormulaire *formulaire_;
    ChampDate *date_;
    ChampTexte *compte_;
    ChampTexte *duree_;
};
