#include "socle/ui/couleurs_hote.h"

namespace {

// Initialisé à la compilation : sûr quel que soit l'ordre des initialisations statiques.
FournisseurCouleursHote fournisseurCourant = nullptr;

} // namespace

void definirCouleursHote(FournisseurCouleursHote fournisseur)
{
    fournisseurCourant = fournisseur;
}

CouleursHote couleursHote()
{
    return fournisseurCourant ? fournisseurCourant() : CouleursHote{};
}
