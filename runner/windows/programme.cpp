/*
 * Takes the program from console setup through COM, the engine project and the main window to the
 * message loop, which runs on this same thread until quit. The arguments are stored in the project
 * before the window is built from it.
 */
#include "programme.h"

#include "arguments.h"
#include "fenetre_application.h"
#include "moteur.h"
#include "projet_moteur.h"

#include <cstdio>
#include <io.h>
#include <iostream>
#include <memory>
#include <objbase.h>

void attacherConsole()
{
    if (!AllocConsole())
        return;
    FILE *inutile = nullptr;
    if (freopen_s(&inutile, "CONOUT$", "w", stdout) != 0)
        _dup2(_fileno(stdout), 1);
    if (freopen_s(&inutile, "CONOUT$", "w", stderr) != 0)
        _dup2(_fileno(stdout), 2);
    // Run after both redirections, so that the C++ streams of the program, then those of the
    // engine, follow the reopened C outputs.
    std::ios::sync_with_stdio();
    tavelinResynchroniserSorties();
}

int demarrerProgramme(HINSTANCE, HINSTANCE, wchar_t *, int)
{
    // Lancé d'une invite de commandes, on écrit dans sa console ; du bureau, aucune, sauf sous débogueur.
    if (!AttachConsole(ATTACH_PARENT_PROCESS) && IsDebuggerPresent())
        attacherConsole();

    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);

    ProjetMoteur projet(L"data");
    projet.definirArgumentsPointEntree(argumentsLigneCommande());

    auto fenetre = std::make_unique<FenetreApplication>(projet);
    if (!fenetre->creer(L"Tavelin", {10, 10}, {1440, 900})) {
        fenetre.reset();
        return 1;
    }
    fenetre->quitterALaFermeture(true);

    MSG message;
    // GetMessageW returns 0 on WM_QUIT and -1 on error; the > 0 test ends the loop on both.
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }

    CoUninitialize();
    fenetre.reset();
    return 0;
}
