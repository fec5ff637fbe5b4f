#pragma once

#include "socle/ui/hote_dialogues.h"
#include "ui/cadre_dialogue.h"

// Le dialogue « Nouveau lot d’étiquettes vierges » : combien de numéros réserver.

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

class ChampTexte;
class QWidget;

// Un entier décimal de 1 à 1 000, blancs autour permis ; sinon rien.
std::optional<int> lireQuantiteLot(const QString &texte);

// Le dialogue, prérempli de 24 ; résultat : int. `champ` reçoit son champ quand il est donné.
using DialogueNouveauLot = DialogueResultat<int, CadreDialogue>;
DialogueNouveauLot *creerDialogueNouveauLot(ChampTexte **champ = nullptr);
QCoro::Task<std::optional<int>> demanderNouveauLot(QWidget *contexte);
