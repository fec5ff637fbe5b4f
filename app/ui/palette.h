#pragma once

#include <QColor>
#include <QEvent>

// Les 25 couleurs nommées avec lesquelles les vues peignent, en clair et en sombre.
struct Palette {
    QColor fond;
    QColor surface;
    QColor surfaceDouce;
    QColor surfaceNeutre;
    QColor bordure;
    QColor bordureDouce;
    QColor bordureForte;
    QColor bordureChamp;
    QColor texte;
    QColor texteSecondaire;
    QColor texteDiscret;
    QColor texteEteint;
    QColor accent;
    QColor accentTexte;
    QColor accentFond;
    QColor accentBordure;
    QColor succesTexte;
    QColor succes;
    QColor succesFond;
    QColor alerteTexte;
    QColor alerteFond;
    QColor danger;
    QColor dangerFond;
    QColor info;
    QColor infoFond;
};

extern const Palette paletteClaire;
extern const Palette paletteSombre;

// La palette en vigueur, lue par chaque vue au moment où elle peint ; jamais copiée.
const Palette &paletteCourante();

// L'orange de la marque, le même dans les deux palettes.
inline QColor orangeMarque()
{
    return QColor(0xC2, 0x41, 0x0C);
}
// Blanc du texte sur l'accent.
inline QColor blancSurAccent()
{
    return QColor(0xFF, 0xFF, 0xFF);
}
// Voile sombre sous les dialogues superposés.
inline QColor voileDialogue()
{
    return QColor(0, 0, 0, 138);
}

// Événement envoyé à chaque vue quand la palette change, juste avant qu'elle repeigne : pour les
// rares vues qui doivent refaire autre chose qu'une peinture (une feuille de style).
QEvent::Type evenementChangementPalette();

// Installe une palette et fait repeindre toutes les vues. Rien quand c'est déjà la même ;
// rend vrai quand elle a changé.
bool appliquerPalette(const Palette &palette);
