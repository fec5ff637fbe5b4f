#pragma once

#include "socle/ui/hote_dialogues.h"
#include "ui/cadre_dialogue.h"

// Le dialogue qui demande l'adresse et le port de l'imprimante d'étiquettes en réseau.

#include "labels/imprimante_reseau.h"

#include <QCoro/QCoroTask>

#include <optional>

class ChampTexte;
class Conteneur;
class QWidget;

// Un port de 1 à 65535 écrit en chiffres (blancs autour permis), sinon rien.
std::optional<int> lirePortImprimante(const QString &texte);
// La cible que forment les deux champs, ou rien tant qu'ils ne sont pas valables.
std::optional<ImprimanteReseau> lireImprimanteSaisie(const QString &adresse, const QString &port);

struct EtatDialogueImprimante {
    ChampTexte *adresse = nullptr;
    ChampTexte *port = nullptr;
};

// Le dialogue, prérempli de la cible donnée (sinon adresse vide et port 9100) ; résultat :
// ImprimanteReseau.
using DialogueImprimante = DialogueResultat<ImprimanteReseau, CadreDialogue>;
DialogueImprimante *creerDialogueImprimante(const std::optional<ImprimanteReseau> &initiale,
                                            EtatDialogueImprimante *etat = nullptr);

// Ouvre le dialogue prérempli de la dernière imprimante servie ; rien quand il est annulé.
QCoro::Task<std::optional<ImprimanteReseau>> demanderImprimanteReseau(QWidget *contexte, Conteneur &conteneur);
