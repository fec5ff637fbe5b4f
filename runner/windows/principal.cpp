/*
 * Windows entry point that forwards its arguments and returns the exit code.
 */
#include "programme.h"

int APIENTRY wWinMain(HINSTANCE instance, HINSTANCE precedente, wchar_t *ligneCommande, int affichage)
{
    return demarrerProgramme(instance, precedente, ligneCommande, affichage);
}
