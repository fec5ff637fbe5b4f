/*
 * Hosts the engine inside the main window. Creation starts the engine, attaches the plug-ins,
 * installs the view as the window's content and shows the window on the first image. Messages then
 * go to the engine first and to the base class if it leaves them. All of this depends on
 * controleur_, which is null until creation and again after destruction.
 */
#include "fenetre_application.h"

#include "enregistrement_greffons.h"

FenetreApplication::FenetreApplication(const ProjetMoteur &projet) : projet_(projet) {}

FenetreApplication::~FenetreApplication()
{
    controleur_.reset();
}

bool FenetreApplication::surCreation()
{
    if (!Win32Window::surCreation())
        return false;

    const RECT cadre = zoneCliente();
    const TavelinProjetMoteur projet = projet_.versC();
    controleur_.reset(tavelinCreerControleurVue(cadre.right - cadre.left, cadre.bottom - cadre.top, &projet));
    if (!controleur_)
        return false;
    TavelinMoteur *moteur = tavelinMoteurDuControleur(controleur_.get());
    TavelinVue *vue = tavelinVueDuControleur(controleur_.get());
    if (moteur == nullptr || vue == nullptr)
        return false;

    enregistrerPlugins(moteur);
    definirContenu(tavelinFenetreDeVue(vue));

    // Montrée seulement avec la première image de l'application : pas de cadre vide au démarrage.
    // Le rappel ne survit pas au contrôleur, qui meurt avant cet objet.
    tavelinApresProchaineImage(moteur, &FenetreApplication::surPremiereImage, this);
    // Without a forced image, the callback registered just above might wait for a change, and the
    // window would stay hidden.
    tavelinForcerImage(controleur_.get());
    return true;
}

void FenetreApplication::surPremiereImage(void *contexte)
{
    static_cast<FenetreApplication *>(contexte)->afficher();
}

void FenetreApplication::surDestruction()
{
    // Released before the base class handles the destruction; traiterMessage then bypasses the
    // engine.
    controleur_.reset();
    Win32Window::surDestruction();
}

LRESULT FenetreApplication::traiterMessage(HWND fenetre, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (controleur_) {
        LRESULT resultat = 0;
        if (tavelinTraiterMessageFenetre(controleur_.get(), fenetre, message, wparam, lparam, &resultat))
            return resultat;
    }

    // Reached only when the engine has not handled the message itself; the base class still
    // receives it afterwards.
    if (message == WM_FONTCHANGE && controleur_) {
        if (TavelinMoteur *moteur = tavelinMoteurDuControleur(controleur_.get()))
            tavelinRechargerPolices(moteur);
    }

    return Win32Window::traiterMessage(fenetre, message, wparam, lparam);
}
