#pragma once

#include <QFont>
#include <QPalette>
#include <QString>

// Facteur de taille du texte en vigueur (réglages d'affichage × échelle de la plate-forme).
double facteurTexte();
void definirFacteurTexte(double facteur);

// Police Inter à une taille en pixels logiques, passée par le facteur de texte.
QFont police(double pixels, QFont::Weight poids = QFont::Normal);
// Taille en pixels passée par le facteur de texte.
double tailleTexte(double pixels);

// Le thème de la boîte à outils, tiré de paletteCourante et du facteur de texte.
struct Theme {
    QString feuilleStyle;
    QPalette palette;
    bool sombre = false;
};

Theme construireTheme();
// Installe feuille de style, palette Qt et police par défaut dans l'application.
void installerTheme(const Theme &theme);
// Charge Inter depuis les ressources ; rend faux si une police manque.
bool chargerPolices();
