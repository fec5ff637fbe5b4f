#pragma once

#include "ui/cadre_dialogue.h"

#include <QList>
#include <QPointer>

#include <functional>
#include <optional>

// L'action principale d'un cadre qui rend ce que ses champs décrivent : elle ne s'offre que
// quand `lire` en tire un résultat, relu à chaque changement d'un des `champs`, et le rend.
template <class R, class Controleur>
void terminerQuandValide(DialogueResultat<R, CadreDialogue> *cadre, std::function<std::optional<R>()> lire,
                         const QList<Controleur *> &champs)
{
    QPointer<DialogueResultat<R, CadreDialogue>> garde(cadre);
    const auto evaluer = [garde, lire] {
        if (!garde)
            return;
        const std::optional<R> resultat = lire();
        if (!resultat) {
            garde->definirSurEnvoi(nullptr);
            return;
        }
        garde->definirSurEnvoi([garde, resultat] {
            if (garde)
                garde->terminer(*resultat);
        });
    };
    for (Controleur *champ : champs)
        QObject::connect(champ, &Controleur::texteModifie, cadre, evaluer);
    evaluer();
}
