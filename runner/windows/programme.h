#pragma once

#include <windows.h>

// Point d'entrée du programme ; code de sortie 0 après fermeture, 1 si la fenêtre n'a pu être créée.
int demarrerProgramme(HINSTANCE instance, HINSTANCE precedente, wchar_t *ligneCommande, int affichage);

// Ouvre une console neuve et y redirige les sorties standard du programme et du moteur.
void attacherConsole();
