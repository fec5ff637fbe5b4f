#pragma once

#include <QColor>

struct Palette;

// Ton des avis, pastilles et pièces teintées, dans cet ordre.
enum class Ton { ok, warn, err, info, neutre, marque };

struct CouleursTon {
    QColor texte; // premier plan : texte et icône
    QColor fond;
};

// Couple (premier plan, fond) d'un ton, lu dans la palette donnée, par défaut la courante.
// À appeler au moment de peindre : le résultat ne vaut que pour la palette du moment.
CouleursTon couleursTon(Ton ton);
CouleursTon couleursTon(Ton ton, const Palette &palette);
