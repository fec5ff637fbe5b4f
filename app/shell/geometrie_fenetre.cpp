/*
 * Fits a rectangle into a work area by treating the horizontal and vertical sides separately with
 * the same rule.
 */
#include "shell/geometrie_fenetre.h"

#include <algorithm>

namespace {

// Un côté [debut, debut + longueur) ramené dans [min, min + etendue).
void ajusterCote(int &debut, int &longueur, int min, int etendue)
{
    // Shortened first, since the furthest start depends on the length: in [0, 1280), start 600 and
    // length 800 give start 480.
    longueur = std::min(longueur, etendue);
    debut = std::max(min, std::min(debut, min + etendue - longueur));
}

} // namespace

QRect ajusterAZoneDeTravail(const QRect &voulu, const QRect &zone)
{
    if (zone.isEmpty())
        return voulu;
    int x = voulu.x(), y = voulu.y(), largeur = voulu.width(), hauteur = voulu.height();
    ajusterCote(x, largeur, zone.x(), zone.width());
    ajusterCote(y, hauteur, zone.y(), zone.height());
    return {x, y, largeur, hauteur};
}
