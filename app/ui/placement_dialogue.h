#pragma once

class QWidget;
class DialogueSuperpose;

// Demande à l'hôte de replacer un dialogue ouvert dont la taille voulue a changé.
void replacerDialogue(DialogueSuperpose *dialogue);

// Le contenu d'une zone qui défile ne remonte pas sa taille voulue jusqu'au dialogue : à chaque
// nouvelle disposition du contenu, le dialogue redemande sa place, et l'hôte replace la carte.
void suivreContenuDefilant(DialogueSuperpose *dialogue, QWidget *contenu);

// Hauteur du dialogue, bornée à une part de la hauteur de sa fenêtre.
int bornerHauteurDialogue(const QWidget *dialogue, int hauteur, double part);
