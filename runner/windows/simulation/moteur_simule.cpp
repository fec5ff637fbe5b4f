/*
 * Implements the engine's C functions with a plain child window and a text journal that a test can
 * compare. tavelinCreerControleurVue reads the settings, builds the engine and the view, and hands
 * the controller to the caller, who returns it through tavelinLibererControleurVue. A forced image
 * travels as a posted messageImage to procedureVue, which counts it, runs the waiting callbacks
 * and logs the state of the host window. Plugins take another path: they obtain a registrar, set
 * its handler, then publish channels into a shared map. The journal and that map belong to the
 * process and outlive each controller.
 */
#define TAVELIN_MOTEUR_INTERNE
#include "moteur_simule.h"

#include <shellscalingapi.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// The linker places this symbol at the load address of the module that holds this code, so its
// address serves as that module's HINSTANCE.
extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace {
// Gestionnaires des canaux publiés, pour les essais des greffons ; ils survivent au moteur.
std::map<std::string, TavelinGestionnaireCanal> &gestionnairesPublies()
{
    static std::map<std::string, TavelinGestionnaireCanal> gestionnaires;
    return gestionnaires;
}
} // namespace

// Publishing a channel copies the current handler into the shared map, so the handler must be set
// first; a later change reaches only the channels published after it.
struct TavelinRegistrar {
    std::string nom;
    TavelinGestionnaireCanal gestionnaire = nullptr;
};

// The registrars sit behind unique_ptr because their addresses are handed out: when the vector
// grows, the pointers move but the registrars do not. The callbacks in rappels each serve for one
// image.
struct TavelinMoteur {
    std::vector<std::pair<TavelinRappelImage, void *>> rappels;
    std::vector<std::unique_ptr<TavelinRegistrar>> registrars;
    int images = 0;
};

struct TavelinVue {
    HWND fenetre = nullptr;
};

// vue exists only together with moteur, and either can be null in a simulated failure. A
// messageIntercepte of 0 means that nothing is intercepted.
struct TavelinControleurVue {
    std::unique_ptr<TavelinMoteur> moteur;
    std::unique_ptr<TavelinVue> vue;
    bool sansImage = false;
    bool fermer = false;
    UINT messageIntercepte = 0;
    LRESULT resultatIntercepte = 0;
};

namespace {

constexpr const wchar_t *classeVue = L"TAVELIN_VUE_SIMULEE";
constexpr UINT messageImage = WM_APP + 1;

std::string journal;

std::string variable(const wchar_t *nom)
{
    wchar_t tampon[1024];
    const DWORD n = GetEnvironmentVariableW(nom, tampon, 1024);
    // The call returns the length without the terminator, or the size it needs when 1024
    // characters are too few. Absent, empty and oversized values therefore all give an empty
    // string.
    if (n == 0 || n >= 1024)
        return {};
    std::string resultat;
    for (DWORD i = 0; i < n; ++i)
        resultat.push_back(static_cast<char>(tampon[i] < 128 ? tampon[i] : '?'));
    return resultat;
}

void noter(const std::string &ligne)
{
    journal += ligne;
    journal += '\n';
    // The path is looked up again for each line, and the file is closed after each one, so another
    // process can read the journal while this one runs. If the file cannot be opened, the line
    // stays in memory only.
    const std::string chemin = variable(L"TAVELIN_SIMULATION_JOURNAL");
    if (chemin.empty())
        return;
    if (FILE *f = std::fopen(chemin.c_str(), "ab")) {
        std::fwrite(ligne.data(), 1, ligne.size(), f);
        std::fputc('\n', f);
        std::fclose(f);
    }
}

// Un champ sans espace ni caractère de contrôle : le reste en \xHH.
std::string echapper(const std::string &octets)
{
    std::string resultat;
    // The space is escaped because it separates the fields of a journal line, and the backslash
    // because it starts an escape: the three characters a, space, b become a\x20b.
    for (unsigned char c : octets) {
        if (c > 0x20 && c < 0x7f && c != '\\') {
            resultat.push_back(static_cast<char>(c));
        } else {
            char code[5];
            std::snprintf(code, sizeof(code), "\\x%02X", c);
            resultat += code;
        }
    }
    return resultat;
}

std::string echapper(const wchar_t *texte)
{
    if (texte == nullptr)
        return "(nul)";
    // With a length of -1 the size includes the terminator, which the resize below removes. A
    // failed conversion gives 0, hence the minimum of one byte, so that the resize leaves an empty
    // string.
    const int taille = WideCharToMultiByte(CP_UTF8, 0, texte, -1, nullptr, 0, nullptr, nullptr);
    std::string octets(static_cast<size_t>(taille > 0 ? taille : 1), '\0');
    WideCharToMultiByte(CP_UTF8, 0, texte, -1, octets.data(), taille, nullptr, nullptr);
    octets.resize(octets.size() - 1);
    return echapper(octets);
}

void noterEtat(HWND vue)
{
    HWND racine = GetAncestor(vue, GA_ROOT);
    RECT fenetre{}, client{}, cadreVue{};
    GetWindowRect(racine, &fenetre);
    GetClientRect(racine, &client);
    GetWindowRect(vue, &cadreVue);
    // Turns the two corners of the view from screen to client coordinates of the root: if the
    // root's client area starts at 100,130 on the screen, a view filling it is logged at 0,0.
    MapWindowPoints(nullptr, racine, reinterpret_cast<POINT *>(&cadreVue), 2);
    wchar_t titre[64] = L"";
    GetWindowTextW(racine, titre, 64);
    wchar_t classe[64] = L"";
    GetClassNameW(racine, classe, 64);
    const LONG_PTR style = GetWindowLongPtrW(racine, GWL_STYLE);
    char ligne[256];
    std::snprintf(ligne, sizeof(ligne),
                  "etat visible=%d fenetre=%ld,%ld,%ld,%ld client=%ld,%ld vue=%ld,%ld,%ld,%ld focus=%d parent=%d "
                  "recouvrante=%d icone=%d",
                  IsWindowVisible(racine) ? 1 : 0, fenetre.left, fenetre.top, fenetre.right - fenetre.left,
                  fenetre.bottom - fenetre.top, client.right, client.bottom, cadreVue.left, cadreVue.top,
                  cadreVue.right - cadreVue.left, cadreVue.bottom - cadreVue.top, GetFocus() == vue ? 1 : 0,
                  GetParent(vue) == racine ? 1 : 0, (style & WS_OVERLAPPEDWINDOW) == WS_OVERLAPPEDWINDOW ? 1 : 0,
                  GetClassLongPtrW(racine, GCLP_HICON) != 0 ? 1 : 0);
    noter(std::string(ligne) + " titre=" + echapper(titre) + " classe=" + echapper(classe));
}

LRESULT CALLBACK procedureVue(HWND fenetre, UINT message, WPARAM wparam, LPARAM lparam)
{
    auto *controleur = reinterpret_cast<TavelinControleurVue *>(GetWindowLongPtrW(fenetre, GWLP_USERDATA));
    switch (message) {
    case messageImage: {
        if (controleur == nullptr)
            return 0;
        TavelinMoteur &moteur = *controleur->moteur;
        noter("image " + std::to_string(++moteur.images));
        // The list is taken out before the calls, so a callback that registers another one adds it
        // to the next image instead of changing the vector being walked.
        auto rappels = std::move(moteur.rappels);
        moteur.rappels.clear();
        for (auto &[rappel, contexte] : rappels) {
            rappel(contexte);
            noter("rappel-image");
        }
        // Logged after the callbacks, so that a window shown by one of them already counts as
        // visible.
        noterEtat(fenetre);
        if (controleur->fermer)
            PostMessageW(GetAncestor(fenetre, GA_ROOT), WM_CLOSE, 0, 0);
        return 0;
    }
    case WM_SIZE:
        noter("taille-vue " + std::to_string(LOWORD(lparam)) + " " + std::to_string(HIWORD(lparam)));
        return 0;
    case WM_SETFOCUS:
        noter("focus-vue");
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT peinture;
        // BeginPaint validates the dirty region; without it Windows would keep sending WM_PAINT.
        HDC dc = BeginPaint(fenetre, &peinture);
        FillRect(dc, &peinture.rcPaint, GetSysColorBrush(COLOR_WINDOW));
        EndPaint(fenetre, &peinture);
        return 0;
    }
    }
    return DefWindowProcW(fenetre, message, wparam, lparam);
}

HWND creerFenetreVue(int largeur, int hauteur)
{
    HINSTANCE instance = reinterpret_cast<HINSTANCE>(&__ImageBase);
    static bool enregistree = false;
    if (!enregistree) {
        WNDCLASSEXW classe{};
        classe.cbSize = sizeof(classe);
        classe.lpfnWndProc = procedureVue;
        classe.hInstance = instance;
        classe.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        classe.lpszClassName = classeVue;
        RegisterClassExW(&classe);
        enregistree = true;
    }
    // Comme un vrai moteur : enfant d'une fenêtre de messages jusqu'à ce qu'on l'héberge.
    return CreateWindowExW(0, classeVue, L"", WS_CHILD | WS_VISIBLE, 0, 0, largeur, hauteur, HWND_MESSAGE, nullptr,
                           instance, nullptr);
}

} // namespace

extern "C" {

// The controller returned is not null even in a simulated failure, so the caller has to test its
// engine and its view. "moteur" leaves out both, since a view is built only with an engine; "vue"
// leaves out the view alone. Another value is only logged.
TavelinControleurVue *tavelinCreerControleurVue(int largeur, int hauteur, const TavelinProjetMoteur *projet)
{
    noter("creer-controleur " + std::to_string(largeur) + " " + std::to_string(hauteur));
    noter("projet actifs=" + echapper(projet->dossierActifs) + " icu=" + echapper(projet->fichierIcu) +
          " app=" + echapper(projet->bibliothequeApplication));
    for (size_t i = 0; i < projet->nombreArguments; ++i)
        noter("argument " + echapper(std::string(projet->arguments[i])));

    auto controleur = std::make_unique<TavelinControleurVue>();
    const std::string echec = variable(L"TAVELIN_SIMULATION_ECHEC");
    controleur->sansImage = variable(L"TAVELIN_SIMULATION_SANS_IMAGE") == "1";
    controleur->fermer = variable(L"TAVELIN_SIMULATION_FERMER") == "1";
    const std::string interception = variable(L"TAVELIN_SIMULATION_INTERCEPTER");
    if (const size_t separateur = interception.find(':'); separateur != std::string::npos) {
        // Base 0 accepts decimal and 0x forms, and the first conversion stops at the colon:
        // "0x0010:1" intercepts message 16 with result 1.
        controleur->messageIntercepte = static_cast<UINT>(std::strtoul(interception.c_str(), nullptr, 0));
        controleur->resultatIntercepte = std::strtol(interception.c_str() + separateur + 1, nullptr, 0);
    }

    if (echec != "moteur")
        controleur->moteur = std::make_unique<TavelinMoteur>();
    if (echec != "vue" && controleur->moteur) {
        controleur->vue = std::make_unique<TavelinVue>();
        controleur->vue->fenetre = creerFenetreVue(largeur, hauteur);
        // procedureVue finds the controller through this raw pointer, which stays good after
        // release() because the object itself does not move.
        SetWindowLongPtrW(controleur->vue->fenetre, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(controleur.get()));
    }
    if (!echec.empty())
        noter("echec " + echec);
    return controleur.release();
}

void tavelinLibererControleurVue(TavelinControleurVue *controleur)
{
    if (controleur == nullptr)
        return;
    noter("liberer-controleur");
    // A host that was destroyed first has already taken its child window with it, hence IsWindow.
    // The window goes before the controller, whose address it still holds.
    if (controleur->vue && IsWindow(controleur->vue->fenetre))
        DestroyWindow(controleur->vue->fenetre);
    delete controleur;
}

TavelinMoteur *tavelinMoteurDuControleur(TavelinControleurVue *controleur)
{
    return controleur->moteur.get();
}

TavelinVue *tavelinVueDuControleur(TavelinControleurVue *controleur)
{
    return controleur->vue.get();
}

HWND tavelinFenetreDeVue(TavelinVue *vue)
{
    noter("fenetre-vue");
    return vue->fenetre;
}

void tavelinForcerImage(TavelinControleurVue *controleur)
{
    noter("forcer-image");
    // Posted rather than run here, so the image and its callbacks come from the message loop,
    // after the caller has returned.
    if (!controleur->sansImage && controleur->vue)
        PostMessageW(controleur->vue->fenetre, messageImage, 0, 0);
}

int tavelinTraiterMessageFenetre(TavelinControleurVue *controleur, HWND, UINT message, WPARAM, LPARAM,
                                 LRESULT *resultat)
{
    char ligne[32];
    std::snprintf(ligne, sizeof(ligne), "message 0x%04X", message);
    noter(ligne);
    if (controleur->messageIntercepte != 0 && message == controleur->messageIntercepte) {
        *resultat = controleur->resultatIntercepte;
        return 1;
    }
    return 0;
}

void tavelinApresProchaineImage(TavelinMoteur *moteur, TavelinRappelImage rappel, void *contexte)
{
    noter("apres-prochaine-image");
    // Registering does not ask for an image: the callback waits until one is forced.
    moteur->rappels.emplace_back(rappel, contexte);
}

void tavelinRechargerPolices(TavelinMoteur *)
{
    noter("recharger-polices");
}

TavelinRegistrar *tavelinRegistrarGreffon(TavelinMoteur *moteur, const char *nomGreffon)
{
    noter("registrar " + echapper(std::string(nomGreffon)));
    moteur->registrars.push_back(std::make_unique<TavelinRegistrar>(TavelinRegistrar{nomGreffon, nullptr}));
    return moteur->registrars.back().get();
}

void tavelinRegistrarPublierCanal(TavelinRegistrar *registrar, const char *canal)
{
    noter("canal " + echapper(registrar->nom) + " " + echapper(std::string(canal)));
    gestionnairesPublies()[canal] = registrar->gestionnaire;
}

void tavelinRegistrarDefinirGestionnaire(TavelinRegistrar *registrar, TavelinGestionnaireCanal gestionnaire)
{
    registrar->gestionnaire = gestionnaire;
}

TavelinGestionnaireCanal simulationGestionnaireCanal(const char *canal)
{
    const auto trouve = gestionnairesPublies().find(canal);
    // Null covers two cases: a channel that was not published, and one published without a
    // handler.
    return trouve == gestionnairesPublies().end() ? nullptr : trouve->second;
}

UINT tavelinDpiMoniteur(HMONITOR moniteur)
{
    UINT dpi = 96;
    const std::string impose = variable(L"TAVELIN_SIMULATION_DPI");
    if (!impose.empty()) {
        dpi = static_cast<UINT>(std::strtoul(impose.c_str(), nullptr, 10));
    } else {
        UINT dpiY = 0;
        if (GetDpiForMonitor(moniteur, MDT_EFFECTIVE_DPI, &dpi, &dpiY) != S_OK)
            dpi = 96;
    }
    noter("dpi-moniteur " + std::to_string(dpi));
    return dpi;
}

void tavelinResynchroniserSorties(void)
{
    noter("resynchroniser-sorties");
}

const char *simulationJournal(void)
{
    return journal.c_str();
}

void simulationViderJournal(void)
{
    journal.clear();
}

} // extern "C"
