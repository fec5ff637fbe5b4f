#pragma once

// Un dialogue occupé (un envoi en cours, dont l'issue doit revenir à qui l'a ouvert) ne se ferme
// ni par Échap ni par un clic hors de sa carte, quoi qu'il permette d'ordinaire.

class DialogueSuperpose;

void definirDialogueOccupe(DialogueSuperpose *dialogue, bool occupe);
bool dialogueOccupe(const DialogueSuperpose *dialogue);
