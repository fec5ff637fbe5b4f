/*
 * Declares the window that owns the engine's controller and ties its lifetime to the creation and
 * destruction hooks of the base window.
 */
#pragma once

// La fenêtre du programme : le moteur y fait tourner l'application, greffons attachés.

#include "moteur.h"
#include "projet_moteur.h"
#include "win32_window.h"

#include <memory>

class FenetreApplication : public Win32Window {
public:
    explicit FenetreApplication(const ProjetMoteur &projet);
    ~FenetreApplication() override;

protected:
    LRESULT traiterMessage(HWND fenetre, UINT message, WPARAM wparam, LPARAM lparam) override;
    bool surCreation() override;
    void surDestruction() override;

private:
    // Returns the controller to the library that created it, instead of using delete.
    struct LibererControleur {
        void operator()(TavelinControleurVue *controleur) const { tavelinLibererControleurVue(controleur); }
    };

    // Static to fit the engine's C callback type; the window itself travels in contexte.
    static void surPremiereImage(void *contexte);

    ProjetMoteur projet_;
    std::unique_ptr<TavelinControleurVue, LibererControleur> controleur_;
};
