#include "zone_travail.h"

namespace {

// Un côté [debut, debut + longueur) ramené dans [min, max).
void ajusterCote(LONG &debut, LONG &longueur, LONG min, LONG max)
{
    if (longueur > max - min)
        longueur = max - min;
    if (debut + longueur > max)
        debut = max - longueur;
    if (debut < min)
        debut = min;
}

} // namespace

RECT ajusterAZoneDeTravail(const RECT &voulu, const RECT &zone)
{
    if (zone.right <= zone.left || zone.bottom <= zone.top)
        return voulu; // zone inconnue : rien à tenir
    LONG x = voulu.left;
    LONG y = voulu.top;
    LONG largeur = voulu.right - voulu.left;
    LONG hauteur = voulu.bottom - voulu.top;
    ajusterCote(x, largeur, zone.left, zone.right);
    ajusterCote(y, hauteur, zone.top, zone.bottom);
    return RECT{x, y, x + largeur, y + hauteur};
}
