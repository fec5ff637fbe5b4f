#pragma once

class QWidget;
class DialogueSuperpose;

// Demande à l'hôte de replacer un dialogue ouvert dont la taille voulue a changé.
void replacerDialogue(DialogueSuperpose *dialogue);

// Hauteur du dialogue, bornée à une part de la hauteur de sa fenêtre.
int bornerHauteurDialogue(const QWidget *dialogue, int hauteur, double part);
