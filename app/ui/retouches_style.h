#pragma once

// Retouches de style d'un widget que la feuille de l'application ne suit pas seule.

class QWidget;

// Réapplique la feuille de style après le changement d'une propriété dynamique ("erreur").
void repolir(QWidget *vue);

// Garde la police d'un champ de saisie en chasse fixe (famillesChasseFixe) à la
// taille donnée, passée par le facteur de texte même quand le thème est réinstallé : la
// feuille de l'application imposerait sinon Inter à 14 px.
void suivreChasseFixe(QWidget *saisie, double pixels);
