#pragma once

// Chaque écriture réussie d'une route de dossier laisse sa ligne au journal (chaînée, avec ses
// valeurs d'avant et d'après) et, quand c'est un mouvement, sa ligne à l'historique.

#include "contexte_essai.h"

// Ce qu'une écriture doit retenir avant de s'exécuter (le bien visé, tel qu'il était).
struct AvantEcriture {
    Json bien;
};
AvantEcriture avantEcriture(ContexteEssai &contexte, const RequeteDossier &requete);
void noterEcriture(ContexteEssai &contexte, const RequeteDossier &requete, const AvantEcriture &avant,
                   const Reponse &reponse);

// Un mouvement d'un bien à l'historique : "entree" ou "sortie".
void noterMouvementBien(ContexteEssai &contexte, const RequeteDossier &requete, const Json &bien, const char *type,
                        const Json &source);
