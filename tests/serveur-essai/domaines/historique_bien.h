#pragma once

// L'historique d'un bien au journal du dossier, tenu par le domaine de la fiche.

#include "contexte_essai.h"

// Note « bien.modifie » avec, pour chaque clé du corps dont la valeur a changé, la valeur
// d'avant et celle d'après, dans l'ordre du corps ; rien quand rien n'a changé.
void noterModificationBien(ContexteEssai &contexte, const RequeteDossier &requete, const Json &avant,
                           const Json &apres);
