#pragma once

// Icônes SVG des ressources (":/icons/<nom>.svg", jeu Lucide) teintées au moment de
// peindre. La couleur vient toujours de l'appelant, qui la lit dans la palette courante
// au moment où il peint : rien ici ne garde de couleur d'un thème à l'autre.
// À n'utiliser que depuis le fil de l'interface (QPixmap et cache non partagés).

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QRectF>
#include <QString>

class QPainter;

// L'icône `nom` en `couleur`, carrée, de `taille` pixels logiques, pour un écran de rapport
// `dpr` (le pixmap fait taille × dpr pixels physiques et porte ce rapport). Les rendus
// sont gardés en cache par (nom, couleur, taille, dpr). Un nom inconnu donne un pixmap
// vide et un avertissement (une fois par nom).
QPixmap pixmapIcone(const QString &nom, const QColor &couleur, int taille, qreal dpr = 1.0);

// Une QIcon qui rend `nom` en `couleur` à toute taille et tout rapport d'écran demandés
// (boutons, menus). L'état désactivé prend `couleurDesactivee`, ou à défaut `couleur` à
// 40 % d'opacité. Un nom inconnu donne une QIcon nulle et un avertissement.
QIcon iconeTeinte(const QString &nom, const QColor &couleur, const QColor &couleurDesactivee = QColor());

// Peint `nom` en `couleur`, carré et centré dans `zone`, au rapport d'écran du périphérique
// du peintre et à l'échelle de sa transformation. Ne peint rien pour un nom inconnu.
void peindreIcone(QPainter &peintre, const QRectF &zone, const QString &nom, const QColor &couleur);
