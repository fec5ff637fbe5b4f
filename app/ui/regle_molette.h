#pragma once

class QWidget;

// Les listes déroulantes et les champs numériques ne prennent la molette qu'avec le focus :
// sans lui, elle va à ce qui les porte (la page défile). Le style de l'application l'applique
// à chacun ; sans effet sur les autres vues.
void appliquerRegleMolette(QWidget *vue);
