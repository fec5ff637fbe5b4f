#pragma once

class QLayout;

// Ce que deviennent les vues retirées d'une disposition.
enum class RetraitVues {
    // Cachées tout de suite, détruites au tour suivant : l'une d'elles peut porter le clic en cours.
    auTourSuivant,
    // De même, et sorties de l'arbre des vues tout de suite : une recherche par nom ne trouve que
    // les vues neuves.
    detachees,
    // Détruites tout de suite.
    immediat,
};

// Retire tous les éléments d'une disposition, sous-dispositions comprises, et leurs vues.
void viderDisposition(QLayout *disposition, RetraitVues retrait = RetraitVues::auTourSuivant);
