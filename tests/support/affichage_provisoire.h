#pragma once

// La taille du texte et la palette d'un essai, posées le temps d'un objet et remises à la
// normale (texte à 1, palette claire, thème refait) quand il part, même sur un échec au milieu
// de l'essai : le cas suivant ne part jamais d'un texte agrandi ou d'une palette sombre.

#include "ui/palette.h"
#include "ui/theme.h"

class AffichageProvisoire {
public:
    explicit AffichageProvisoire(double facteur = 1.0, const Palette &palette = paletteClaire)
    {
        poser(facteur, palette);
    }
    ~AffichageProvisoire() { poser(1.0, paletteClaire); }
    AffichageProvisoire(const AffichageProvisoire &) = delete;
    AffichageProvisoire &operator=(const AffichageProvisoire &) = delete;

    // En cours d'essai : la taille, la palette, ou les deux ; le départ remet toujours la normale.
    void taille(double facteur) { poser(facteur, paletteCourante()); }
    void palette(const Palette &palette) { poser(facteurTexte(), palette); }
    static void poser(double facteur, const Palette &palette)
    {
        definirFacteurTexte(facteur);
        appliquerPalette(palette);
        installerTheme(construireTheme());
    }
};
