#pragma once

class QEvent;
class QWidget;

// Vrai quand l'événement est le polissage d'une vue qui ne lit rien de ce que la feuille de style
// de l'application pose (un conteneur, un texte peint de son propre style) et n'a pas de feuille à
// elle : il est sauté. La feuille remonte tous les parents de chaque vue qu'elle polit, et un
// écran qui se bâtit en polit des dizaines ; les vues qui s'en servent la passent toujours.
bool sauterPolissage(QWidget &vue, QEvent *evenement);
