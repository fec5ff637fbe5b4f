// Un écran dans le noyau : son dossier n'est pas sur le chemin d'inclusion.
#include "shell/routes.h"

int ecranDansLeNoyau()
{
    return 0;
}
