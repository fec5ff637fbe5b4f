#pragma once

// Fenêtre principale de base : classe de fenêtre, création à l'échelle du moniteur,
// barre de titre qui suit le thème du système, et une fenêtre enfant qui remplit la zone cliente.

#include <windows.h>

#include <string>

class Win32Window {
public:
    struct Point {
        unsigned int x;
        unsigned int y;
    };
    struct Taille {
        unsigned int largeur;
        unsigned int hauteur;
    };

    Win32Window();
    virtual ~Win32Window();
    Win32Window(const Win32Window &) = delete;
    Win32Window &operator=(const Win32Window &) = delete;

    // Origine et taille en unités logiques, mises à l'échelle du moniteur le plus proche de l'origine.
    // La fenêtre est créée cachée.
    bool creer(const std::wstring &titre, const Point &origine, const Taille &taille);
    void detruire();
    void definirContenu(HWND contenu);
    RECT zoneCliente() const;
    bool afficher();
    void quitterALaFermeture(bool quitter);
    HWND fenetre() const { return fenetre_; }

    static LRESULT CALLBACK procedureFenetre(HWND fenetre, UINT message, WPARAM wparam, LPARAM lparam);
    static void mettreAJourTheme(HWND fenetre);

    // Pose d'un attribut du gestionnaire de fenêtres ; les essais la remplacent pour l'observer.
    using PoserAttributFenetre = HRESULT(WINAPI *)(HWND, DWORD, LPCVOID, DWORD);
    static PoserAttributFenetre poserAttributFenetre;

protected:
    virtual LRESULT traiterMessage(HWND fenetre, UINT message, WPARAM wparam, LPARAM lparam);
    virtual bool surCreation();
    virtual void surDestruction();

private:
    static void desinscrireClasseSiPlusAucune();

    bool quitterALaFermeture_ = false;
    HWND fenetre_ = nullptr;
    HWND contenu_ = nullptr;
};
