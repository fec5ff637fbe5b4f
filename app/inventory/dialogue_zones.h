#pragma once

#include "socle/ui/hote_dialogues.h"

#include "locations/index_lieux.h"
#include "model/inventaire.h"
#include "ui/cadre_dialogue.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QSet>

#include <optional>

class Conteneur;
class ControleurFormulaire;
class QCheckBox;

// L'état du choix : les lieux cochés, au départ ceux des zones de la campagne.
struct EtatDialogueZones {
    QSet<qint64> choisis;
};

// Les lieux ouverts de l'arbre, en profondeur depuis les racines : (lieu, niveau).
QList<std::pair<Lieu, int>> arbreLieuxZones(const IndexLieux &lieux);

// « Zones à compter » : les lieux de la campagne cochés dans l'arbre. Résultat : la Campagne
// enregistrée par le serveur.
class DialogueZones : public DialogueResultat<Campagne, CadreDialogue> {
    Q_OBJECT
public:
    DialogueZones(Conteneur &conteneur, Campagne campagne, IndexLieux lieux, QWidget *parent = nullptr);

    void enregistrerZonesCampagne();
    const EtatDialogueZones &etat() const { return etat_; }
    // La case du lieu, nulle quand l'arbre ne le montre pas.
    QCheckBox *caseDe(qint64 lieu) const { return cases_.value(lieu); }

private:
    void actualiserSousTitre();

    Conteneur &conteneur_;
    ControleurFormulaire *formulaire_;
    Campagne campagne_;
    EtatDialogueZones etat_;
    QHash<qint64, QCheckBox *> cases_;
};

QCoro::Task<std::optional<Campagne>> ouvrirDialogueZones(QWidget *contexte, Conteneur &conteneur, Campagne campagne,
                                                         IndexLieux lieux);
