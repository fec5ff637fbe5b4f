#pragma once

#include <QColor>
#include <QFont>
#include <QString>

// Un style de texte : police (déjà passée par le facteur de texte), couleur, interligne.
// Chaque fonction rend un style neuf, lu dans la palette courante : on l'appelle au moment
// de peindre, on ne le garde pas.
struct StyleTexte {
    QFont police;
    QColor couleur;
    // Hauteur de ligne en multiple de la taille de police ; 0 : celle de la police.
    double hauteurLigne = 0;
};

// Style de texte courant : Inter à la taille et au poids donnés.
StyleTexte styleTexte(double pixels, QFont::Weight poids, const QColor &couleur, double hauteurLigne = 0);

// Chasse fixe pour codes, numéros et empreintes ; 12 px sauf quand l'appelant l'agrandit.
StyleTexte styleChasseFixe(double pixels = 12);
// Titres de dialogue.
StyleTexte styleTitre();
// Titres de page.
StyleTexte styleTitrePage();

// Feuille de style d'une étiquette Qt qui doit suivre ce style (la feuille de l'application
// impose sinon sa taille et sa couleur à toutes les vues).
QString feuilleStyleEtiquette(const StyleTexte &style);
