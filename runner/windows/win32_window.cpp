/*
 * Manages a top-level window whose client area is filled by one child window. creer scales and
 * fits the frame, creates the HWND, applies the theme and then calls surCreation, where a derived
 * class can supply the child through definirContenu. Messages arrive at the static
 * procedureFenetre, which finds the object in the window's user data and passes them to the
 * virtual traiterMessage. The window class is shared by the process: the first creation registers
 * it, and it is released once no object is left and its last window is gone.
 */
#include "win32_window.h"

#include "moteur.h"
#include "zone_travail.h"

#include <dwmapi.h>

namespace {

constexpr const wchar_t *nomClasse = L"FENETRE_PRINCIPALE_WIN32";
constexpr int ressourceIcone = 101;
// Absent des en-têtes des anciens SDK.
constexpr DWORD attributModeSombre = 20;
constexpr const wchar_t *cleTheme = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
constexpr const wchar_t *valeurTheme = L"AppsUseLightTheme";

// Partagés par toutes les fenêtres du processus.
int fenetresVivantes = 0;
bool classeEnregistree = false;

void enregistrerClasse()
{
    WNDCLASSEXW classe{};
    classe.cbSize = sizeof(classe);
    classe.style = CS_HREDRAW | CS_VREDRAW;
    classe.lpfnWndProc = Win32Window::procedureFenetre;
    classe.cbClsExtra = 0;
    classe.cbWndExtra = 0;
    classe.hInstance = GetModuleHandleW(nullptr);
    classe.hIcon = LoadIconW(classe.hInstance, MAKEINTRESOURCEW(ressourceIcone));
    classe.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    classe.hbrBackground = nullptr;
    classe.lpszMenuName = nullptr;
    classe.lpszClassName = nomClasse;
    RegisterClassExW(&classe);
}

// Mise à l'échelle des bords et de la barre de titre sous Windows 10 première version ;
// cherchée par son nom car les systèmes plus récents ou plus anciens ne l'ont pas.
void activerEchelleNonCliente(HWND fenetre)
{
    HMODULE user32 = LoadLibraryW(L"User32.dll");
    if (user32 == nullptr)
        return;
    using Fonction = BOOL(WINAPI *)(HWND);
    const FARPROC adresse = GetProcAddress(user32, "EnableNonClientDpiScaling");
    if (adresse != nullptr)
        reinterpret_cast<Fonction>(reinterpret_cast<void (*)()>(adresse))(fenetre);
    FreeLibrary(user32);
}

int echelonner(unsigned int valeur, double echelle)
{
    return static_cast<int>(valeur * echelle);
}

} // namespace

Win32Window::PoserAttributFenetre Win32Window::poserAttributFenetre = DwmSetWindowAttribute;

Win32Window::Win32Window()
{
    // Counts objects, not HWNDs: an object that destroys its window and creates another keeps the
    // class registered in between.
    ++fenetresVivantes;
}

Win32Window::~Win32Window()
{
    // Decremented before detruire, whose last step can then see 0 and unregister the class. In a
    // destructor the virtual surDestruction resolves to the empty one of this class, not to an
    // override.
    --fenetresVivantes;
    detruire();
}

void Win32Window::desinscrireClasseSiPlusAucune()
{
    // Refusé tant qu'une fenêtre de la classe existe (pendant WM_DESTROY) : le drapeau ne tombe
    // qu'au succès, et la désinscription se refait quand la fenêtre est vraiment détruite.
    if (fenetresVivantes == 0 && classeEnregistree && UnregisterClassW(nomClasse, GetModuleHandleW(nullptr)))
        classeEnregistree = false;
}

bool Win32Window::creer(const std::wstring &titre, const Point &origine, const Taille &taille)
{
    detruire();

    if (!classeEnregistree) {
        enregistrerClasse();
        classeEnregistree = true;
    }

    const POINT point{static_cast<LONG>(origine.x), static_cast<LONG>(origine.y)};
    HMONITOR moniteur = MonitorFromPoint(point, MONITOR_DEFAULTTONEAREST);
    // At 144 DPI the scale is 1.5: a 1440 by 900 window at 10,10 becomes 2160 by 1350 at 15,15. On
    // a work area of 1920 by 1040 starting at 0,0, it is then cut to that size and moved to 0,0.
    // Fractions of a pixel are dropped.
    const double echelle = tavelinDpiMoniteur(moniteur) / 96.0;

    const int x = echelonner(origine.x, echelle);
    const int y = echelonner(origine.y, echelle);
    RECT cadre{x, y, x + echelonner(taille.largeur, echelle), y + echelonner(taille.hauteur, echelle)};
    MONITORINFO infos{};
    infos.cbSize = sizeof(infos);
    if (GetMonitorInfoW(moniteur, &infos))
        cadre = ajusterAZoneDeTravail(cadre, infos.rcWork);

    HWND fenetre = CreateWindowExW(0, nomClasse, titre.c_str(), WS_OVERLAPPEDWINDOW, cadre.left, cadre.top,
                                   cadre.right - cadre.left, cadre.bottom - cadre.top, nullptr, nullptr,
                                   GetModuleHandleW(nullptr), this);
    if (fenetre == nullptr)
        return false;

    mettreAJourTheme(fenetre);
    return surCreation();
}

LRESULT CALLBACK Win32Window::procedureFenetre(HWND fenetre, UINT message, WPARAM wparam, LPARAM lparam)
{
    // The object passed to CreateWindowExW arrives here, so fenetre_ is set before that call
    // returns. Messages sent earlier find no object and go to DefWindowProcW, as does WM_NCCREATE
    // itself, whose result lets the creation continue.
    if (message == WM_NCCREATE) {
        auto *creation = reinterpret_cast<CREATESTRUCTW *>(lparam);
        auto *objet = static_cast<Win32Window *>(creation->lpCreateParams);
        SetWindowLongPtrW(fenetre, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(objet));
        activerEchelleNonCliente(fenetre);
        objet->fenetre_ = fenetre;
    } else if (auto *objet = reinterpret_cast<Win32Window *>(GetWindowLongPtrW(fenetre, GWLP_USERDATA))) {
        return objet->traiterMessage(fenetre, message, wparam, lparam);
    }
    return DefWindowProcW(fenetre, message, wparam, lparam);
}

LRESULT Win32Window::traiterMessage(HWND fenetre, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_DESTROY:
        // Cleared first, so surDestruction already sees no window and detruire will not destroy it
        // a second time.
        fenetre_ = nullptr;
        surDestruction();
        desinscrireClasseSiPlusAucune();
        if (quitterALaFermeture_)
            PostQuitMessage(0);
        return 0;

    case WM_DPICHANGED: {
        const auto *propose = reinterpret_cast<const RECT *>(lparam);
        // Windows proposes a frame for the new DPI; the WM_SIZE that follows a change of size
        // refits the child.
        SetWindowPos(fenetre, nullptr, propose->left, propose->top, propose->right - propose->left,
                     propose->bottom - propose->top, SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }

    case WM_SIZE: {
        const RECT cadre = zoneCliente();
        if (contenu_ != nullptr)
            MoveWindow(contenu_, cadre.left, cadre.top, cadre.right - cadre.left, cadre.bottom - cadre.top, TRUE);
        return 0;
    }

    case WM_ACTIVATE:
        if (contenu_ != nullptr)
            SetFocus(contenu_);
        return 0;

    case WM_DWMCOLORIZATIONCOLORCHANGED:
        mettreAJourTheme(fenetre);
        return 0;
    }
    return DefWindowProcW(fenetre, message, wparam, lparam);
}

void Win32Window::detruire()
{
    // An override must tolerate repeated calls: DestroyWindow below sends WM_DESTROY, which calls
    // surDestruction again, and creer comes through here even before the first window.
    surDestruction();
    if (fenetre_ != nullptr) {
        DestroyWindow(fenetre_);
        fenetre_ = nullptr;
    }
    desinscrireClasseSiPlusAucune();
}

void Win32Window::definirContenu(HWND contenu)
{
    contenu_ = contenu;
    // The parent is changed before the move, because the position of a child is relative to its
    // parent's client area.
    SetParent(contenu, fenetre_);
    const RECT cadre = zoneCliente();
    MoveWindow(contenu, cadre.left, cadre.top, cadre.right - cadre.left, cadre.bottom - cadre.top, TRUE);
    SetFocus(contenu);
}

RECT Win32Window::zoneCliente() const
{
    RECT cadre{};
    GetClientRect(fenetre_, &cadre);
    return cadre;
}

bool Win32Window::afficher()
{
    // ShowWindow reports whether the window was visible before, not whether it succeeded: the
    // first display of a hidden window returns false.
    return ShowWindow(fenetre_, SW_SHOWNORMAL);
}

void Win32Window::quitterALaFermeture(bool quitter)
{
    quitterALaFermeture_ = quitter;
}

void Win32Window::mettreAJourTheme(HWND fenetre)
{
    DWORD valeur = 0;
    DWORD taille = sizeof(valeur);
    const LSTATUS lu =
        RegGetValueW(HKEY_CURRENT_USER, cleTheme, valeurTheme, RRF_RT_REG_DWORD, nullptr, &valeur, &taille);
    // Without a readable setting the title bar keeps its current look; otherwise 0 means dark.
    if (lu != ERROR_SUCCESS)
        return;
    const BOOL sombre = valeur == 0 ? TRUE : FALSE;
    poserAttributFenetre(fenetre, attributModeSombre, &sombre, sizeof(sombre));
}

bool Win32Window::surCreation()
{
    return true;
}

void Win32Window::surDestruction() {}
