#include "shell/actualiser_tout.h"

#include "shell/tableau_de_bord_provider.h"
#include "socle/conteneur.h"

void actualiserTout(Conteneur &conteneur)
{
    conteneur.invalider(tableauDeBordProvider);
}
