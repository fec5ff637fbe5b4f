#pragma once

// Relire une lecture asynchrone en échec. Le conteneur ne relance aucun échec tout seul ; ici
// l'échec n'attend pas F5 : au prochain usage d'une lecture que plus rien ne regardait, et au
// « Réessayer » d'un écran pour chacune de ses lectures en échec.

#include "socle/conteneur.h"

// Vrai quand la lecture a fini sur une erreur.
template <class P> bool estEnEchec(Conteneur &conteneur, const P &provider)
{
    detail::NoeudBase *n = conteneur.trouver(provider);
    if (!n || !n->initialise_ || n->sale_ || n->enCours())
        return false;
    return conteneur.lire(provider).aErreur();
}

// Relit la lecture si elle a fini sur une erreur.
template <class P> void relireEnEchec(Conteneur &conteneur, const P &provider)
{
    if (estEnEchec(conteneur, provider))
        conteneur.invalider(provider);
}

// Au prochain usage (un dialogue qui l'attend, une vue qui s'y abonne) : un échec que plus rien
// ne montrait est relu. Un échec encore montré reste jusqu'à son « Réessayer » : un dépendant qui
// se recalcule dessus ne le relance pas en boucle.
template <class P> void relireSiEchec(Conteneur &conteneur, const P &provider)
{
    detail::NoeudBase *n = conteneur.trouver(provider);
    if (n && !n->surveille())
        relireEnEchec(conteneur, provider);
}
