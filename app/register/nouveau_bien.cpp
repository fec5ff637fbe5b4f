/*
 * Hands callers one shared focus node, held in a function-local static.
 */
#include "register/nouveau_bien.h"

NoeudFocus &focusRechercheRegistre()
{
    static NoeudFocus noeud(QStringLiteral("Recherche du registre"));
    return noeud;
}
