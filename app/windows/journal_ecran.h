#pragma once

// Aide au diagnostic du paquet Windows, éteinte par défaut : avec la catégorie
// "tavelin.ecran" activée (QT_LOGGING_RULES), chaque changement de ce que montre la vue
// racine est écrit : les textes visibles et le rapport d'écran. Les essais sous wine, qui ne
// voient la fenêtre que comme une image, lisent ce journal.

class QWidget;

void suivreEcran(QWidget *racine);
