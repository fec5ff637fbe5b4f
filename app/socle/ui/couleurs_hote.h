#pragma once

#include <QColor>

// Ce que l'hôte des dialogues peint lui-même : le voile sous un dialogue, le fond d'un dialogue
// pleine page et la carte d'un dialogue centré. Le kit les fournit d'après sa palette ; le socle
// ne la connaît pas.
struct CouleursHote {
    QColor voile;
    QColor fond;
    QColor surface;
};

using FournisseurCouleursHote = CouleursHote (*)();
void definirCouleursHote(FournisseurCouleursHote fournisseur);
CouleursHote couleursHote();
