/*
 * Maps a tone to its foreground and background colours in a palette, the current one unless
 * another is given.
 */
#include "ui/tons.h"

#include "ui/palette.h"

CouleursTon couleursTon(Ton ton)
{
    return couleursTon(ton, paletteCourante());
}

CouleursTon couleursTon(Ton ton, const Palette &p)
{
    switch (ton) {
    case Ton::ok:
        return {p.succesTexte, p.succesFond};
    case Ton::warn:
        return {p.alerteTexte, p.alerteFond};
    case Ton::err:
        return {p.danger, p.dangerFond};
    case Ton::info:
        return {p.info, p.infoFond};
    case Ton::neutre:
        return {p.texteSecondaire, p.surfaceNeutre};
    case Ton::marque:
        return {p.accentTexte, p.accentFond};
    }
    // Reached only by a value outside the enumeration, shown like neutre.
    return {p.texteSecondaire, p.surfaceNeutre};
}
