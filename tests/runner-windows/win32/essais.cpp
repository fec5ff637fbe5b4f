// Essais du programme Windows, sous wine : conversions, ligne de commande, fenêtre principale
// avec le moteur simulé, thème de la barre de titre, et le programme lancé comme un utilisateur.

#include "arguments.h"
#include "cadre.h"
#include "fenetre_application.h"
#include "greffons.h"
#include "moteur_simule.h"
#include "projet_moteur.h"
#include "win32_window.h"
#include "zone_travail.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr const wchar_t *cleTheme = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";

// A final newline adds no empty entry, but blank lines inside the text are kept: "a\n\nb\n" gives
// "a", "" and "b".
std::vector<std::string> lignes(const std::string &texte)
{
    std::vector<std::string> resultat;
    size_t debut = 0;
    while (debut < texte.size()) {
        size_t fin = texte.find('\n', debut);
        if (fin == std::string::npos)
            fin = texte.size();
        resultat.push_back(texte.substr(debut, fin - debut));
        debut = fin + 1;
    }
    return resultat;
}

std::vector<std::string> journal()
{
    return lignes(simulationJournal());
}

// Lignes qui commencent par l'un des préfixes, dans l'ordre du journal.
std::vector<std::string> filtrer(const std::vector<std::string> &toutes, std::initializer_list<const char *> prefixes)
{
    std::vector<std::string> resultat;
    for (const std::string &ligne : toutes)
        for (const char *prefixe : prefixes)
            if (ligne.rfind(prefixe, 0) == 0) {
                resultat.push_back(ligne);
                // Stopping at the first matching prefix keeps a line that matches two of them from
                // being added twice.
                break;
            }
    return resultat;
}

// Compares whole lines, unlike filtrer, which looks at how they begin; a journal line that carries
// extra fields needs filtrer.
bool contient(const std::vector<std::string> &toutes, const std::string &cherchee)
{
    for (const std::string &ligne : toutes)
        if (ligne == cherchee)
            return true;
    return false;
}

// Décode un champ du journal du moteur simulé (\xHH).
std::string decoder(const std::string &champ)
{
    std::string resultat;
    for (size_t i = 0; i < champ.size(); ++i) {
        // The bound makes sure both hex digits exist before they are read; a sequence cut short is
        // copied unchanged. For \x5C the two digits give a backslash, then i moves by 3 here and
        // by 1 in the loop, past all four characters.
        if (champ[i] == '\\' && i + 3 < champ.size() && champ[i + 1] == 'x') {
            resultat.push_back(static_cast<char>(std::strtoul(champ.substr(i + 2, 2).c_str(), nullptr, 16)));
            i += 3;
        } else {
            resultat.push_back(champ[i]);
        }
    }
    return resultat;
}

// Fait tourner la boucle de messages jusqu'à la condition ou l'échéance.
bool pomper(int millisecondes, const std::function<bool()> &fini)
{
    const ULONGLONG limite = GetTickCount64() + static_cast<ULONGLONG>(millisecondes);
    while (GetTickCount64() < limite) {
        MSG message;
        // This loop removes every message, WM_QUIT included, and does not report it. A case that
        // has to observe WM_QUIT therefore needs its own loop, as fermetureQuitteAvecZero has.
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        if (fini && fini())
            return true;
        // Wakes as soon as a message arrives, and after 10 ms at the latest, so that the condition
        // is tested again even when the queue stays empty.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
    // The condition gets one last look after the deadline, in case it became true during the final
    // wait. Without a condition the call simply pumps for the whole duration and returns true.
    return fini ? fini() : true;
}

// Any such line in the journal is enough, so the journal must have been cleared by a Reglages
// object before the window under test was created; otherwise the image of an earlier window would
// satisfy the wait.
bool premiereImageVue()
{
    return contient(journal(), "rappel-image");
}

// Réglages du moteur simulé pour un cas ; le journal repart de zéro.
class Reglages {
public:
    // Construct this before the window: the variables must be in place when the engine starts, and
    // clearing the journal later would erase the lines of the creation. Only the name pointers are
    // kept, so the names must outlive the object, as string literals do.
    Reglages(std::initializer_list<std::pair<const wchar_t *, const wchar_t *>> valeurs)
    {
        for (const auto &[nom, valeur] : valeurs) {
            SetEnvironmentVariableW(nom, valeur);
            noms_.push_back(nom);
        }
        simulationViderJournal();
    }
    ~Reglages()
    {
        // The variables are removed, not put back to an earlier value. Two live objects must
        // therefore not set the same name, and a case that needs two different settings closes the
        // first one's block before opening the second.
        for (const wchar_t *nom : noms_)
            SetEnvironmentVariableW(nom, nullptr);
    }
    Reglages(const Reglages &) = delete;
    Reglages &operator=(const Reglages &) = delete;

private:
    std::vector<const wchar_t *> noms_;
};

struct Cadre {
    long x, y, largeur, hauteur;
    bool operator==(const Cadre &) const = default;
};

Cadre cadreFenetre(HWND fenetre)
{
    RECT r{};
    GetWindowRect(fenetre, &r);
    return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

// Position de l'enfant dans la zone cliente de son parent.
Cadre cadreEnfant(HWND enfant)
{
    RECT r{};
    GetWindowRect(enfant, &r);
    // A null source window means screen coordinates. The RECT is handed over as its two corner
    // points, hence the count of 2. A child that fills its parent then starts at (0, 0) and
    // compares equal to cadreClient.
    MapWindowPoints(nullptr, GetParent(enfant), reinterpret_cast<POINT *>(&r), 2);
    return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

Cadre cadreClient(HWND fenetre)
{
    RECT r{};
    GetClientRect(fenetre, &r);
    return {0, 0, r.right, r.bottom};
}

HWND enfantDe(HWND fenetre)
{
    return GetWindow(fenetre, GW_CHILD);
}

// Without an argument, a failed creation fails the calling case at once. With one, the result is
// only reported and the object is returned anyway, which lets moteurEnEchecSansFenetre inspect
// what a failed creation leaves behind.
std::unique_ptr<FenetreApplication> fenetreCreee(bool *cree = nullptr)
{
    ProjetMoteur projet(L"data");
    projet.definirArgumentsPointEntree({"--essai"});
    auto fenetre = std::make_unique<FenetreApplication>(projet);
    const bool resultat = fenetre->creer(L"Tavelin", {10, 10}, {1440, 900});
    if (cree != nullptr)
        *cree = resultat;
    else
        VERIFIER(resultat);
    return fenetre;
}

// The lookup succeeds only while the class is registered for this module, so it shows whether the
// last window also unregistered it.
bool classeInscrite()
{
    WNDCLASSEXW classe{};
    classe.cbSize = sizeof(classe);
    return GetClassInfoExW(GetModuleHandleW(nullptr), L"FENETRE_PRINCIPALE_WIN32", &classe) != FALSE;
}

// Trouvées par les comparaisons du cadre d'essais.
std::string decrire(const Cadre &c)
{
    char texte[96];
    std::snprintf(texte, sizeof(texte), "(%ld, %ld) %ld x %ld", c.x, c.y, c.largeur, c.hauteur);
    return texte;
}

} // namespace

// comparer is a template in another namespace and finds this overload through its argument type.
// HWND points to a structure declared in the global namespace, so the function must stay outside
// the unnamed namespace, while the Cadre overload must sit inside it, next to its type.
std::string decrire(HWND fenetre)
{
    char texte[32];
    std::snprintf(texte, sizeof(texte), "fenêtre %p", static_cast<void *>(fenetre));
    return texte;
}

// ---------------------------------------------------------------------------------------------
// utf8DepuisUtf16

CAS(utf8, conversions)
{
    const wchar_t paire[] = {L'a', 0xD83D, 0xDE00, L'b', 0};
    const wchar_t hauteSeule[] = {L'a', 0xD800, L'b', 0};
    const wchar_t basseSeule[] = {0xDC00, L'z', 0};
    const wchar_t hauteEnFin[] = {L'x', 0xD83D, 0};
    // A single lone surrogate empties the whole result, valid letters included: 'a', 0xD800, 'b'
    // gives "" and not "ab". The expected text of the pair is split before its last letter because
    // a \x escape would otherwise take the b as one more hex digit.
    const struct {
        const char *nom;
        const wchar_t *texte;
        std::string attendu;
    } table[] = {
        {"aucun texte", nullptr, ""},
        {"texte vide", L"", ""},
        {"ascii", L"Tavelin", "Tavelin"},
        {"plan de base", L"Bien \u00e0 l\u2019inventaire\u202f: \u2212 5 \u2014 fin",
         "Bien \xC3\xA0 l\xE2\x80\x99inventaire\xE2\x80\xAF: \xE2\x88\x92 5 \xE2\x80\x94 fin"},
        {"paire de substitution", paire,
         "a\xF0\x9F\x98\x80"
         "b"},
        {"substitut haut seul", hauteSeule, ""},
        {"substitut bas seul", basseSeule, ""},
        {"substitut haut en fin", hauteEnFin, ""},
    };
    for (const auto &ligne : table) {
        cadre::Ligne l(ligne.nom);
        COMPARER(utf8DepuisUtf16(ligne.texte), ligne.attendu);
    }
}

CAS(utf8, texteLongCoupe)
{
    const std::wstring long40000(40000, L'x');
    // The conversion stops at 32767 wide characters: of the 40000 given, 7233 are dropped without
    // an error.
    COMPARER(utf8DepuisUtf16(long40000.c_str()), std::string(32767, 'x'));

    // La coupe compte en caractères larges, pas en octets.
    const std::wstring accents(32767, L'\u00e9');
    // Each é takes two bytes in UTF-8, so 32767 characters become 65534 bytes; a limit counted in
    // bytes would give about half that.
    COMPARER(utf8DepuisUtf16(accents.c_str()).size(), size_t{65534});

    // Une coupe qui sépare une paire laisse un substitut seul : tout l'argument est refusé.
    std::wstring coupee(32766, L'a');
    // After 32766 letters, the high half is unit 32767, the last one kept, and the low half falls
    // beyond the limit.
    coupee += wchar_t(0xD83D);
    coupee += wchar_t(0xDE00);
    COMPARER(utf8DepuisUtf16(coupee.c_str()), std::string());
}

// ---------------------------------------------------------------------------------------------
// Découpage de la ligne de commande

CAS(arguments, reglesDuSysteme)
{
    const wchar_t avecSubstitut[] = {L't', L'.', L'e', L'x', L'e', L' ', L'a', 0xD800, L'z', L' ', L'b', 0};
    // The program name is dropped from each result, so a line holding only the path gives an empty
    // list. Backslashes are special only in front of a quote: a\\b keeps both, c\"d gives c"d, and
    // three of them before a quote inside a quoted argument give one backslash and a literal
    // quote. An argument that cannot be converted stays in the list as "", so the ones after it
    // keep their position.
    const struct {
        const char *nom;
        const wchar_t *ligne;
        std::vector<std::string> attendus;
    } table[] = {
        {"programme seul", L"C:\\Tavelin\\tavelin.exe", {}},
        {"chemin du programme entre guillemets",
         L"\"C:\\Program Files\\Tavelin\\tavelin.exe\" un deux",
         {"un", "deux"}},
        {"guillemets et tabulation", L"tavelin.exe \"deux mots\" \t trois", {"deux mots", "trois"}},
        {"barres obliques inverses", L"tavelin.exe a\\\\b c\\\"d", {"a\\\\b", "c\"d"}},
        {"barre et guillemet dans des guillemets", L"tavelin.exe \"a\\\\\\\"b\"", {"a\\\"b"}},
        {"argument vide gardé", L"tavelin.exe \"\" fin", {"", "fin"}},
        {"ordre gardé", L"tavelin.exe 3 1 2", {"3", "1", "2"}},
        {"utf-8",
         L"tavelin.exe --dossier=\u00c9t\u00e9 \U0001F600",
         {"--dossier=\xC3\x89t\xC3\xA9", "\xF0\x9F\x98\x80"}},
        {"argument invalide vide", avecSubstitut, {"", "b"}},
    };
    for (const auto &ligne : table) {
        cadre::Ligne l(ligne.nom);
        COMPARER(argumentsDepuisLigne(ligne.ligne), ligne.attendus);
    }
}

// ---------------------------------------------------------------------------------------------
// Géométrie : unités logiques mises à l'échelle du DPI que donne le moteur

CAS(geometrie, echelleDuMoniteur)
{
    // Position and size are both multiplied by dpi / 96. At 120 the width is 1440 × 1.25 = 1800
    // and the height 900 × 1.25 = 1125, while the origin, 10 × 1.25 = 12.5, is expected at 12: the
    // half pixel is not rounded up.
    const struct {
        const wchar_t *dpi;
        Cadre attendu;
    } table[] = {
        {L"96", {10, 10, 1440, 900}},
        {L"120", {12, 12, 1800, 1125}},
        {L"144", {15, 15, 2160, 1350}},
    };
    for (const auto &ligne : table) {
        cadre::Ligne l(std::to_string(std::wcstol(ligne.dpi, nullptr, 10)) + " dpi");
        Reglages reglages{{L"TAVELIN_SIMULATION_DPI", ligne.dpi}};
        auto fenetre = fenetreCreee();
        COMPARER(cadreFenetre(fenetre->fenetre()), ligne.attendu);

        // La vue est créée à la taille de la zone cliente et la remplit.
        const Cadre client = cadreClient(fenetre->fenetre());
        VERIFIER(contient(journal(),
                          "creer-controleur " + std::to_string(client.largeur) + " " + std::to_string(client.hauteur)));
        COMPARER(cadreEnfant(enfantDe(fenetre->fenetre())), client);
    }
}

// Sur un écran plus petit que la fenêtre voulue, elle est tenue dans la zone de travail ;
// sinon l'origine et la taille mises à l'échelle restent.
CAS(geometrie, zoneDeTravail)
{
    // Cadre holds a size where RECT holds the right and bottom edges, so the table is converted on
    // the way in and back again before the comparison.
    const auto rect = [](const Cadre &c) { return RECT{c.x, c.y, c.x + c.largeur, c.y + c.hauteur}; };
    // The size is reduced first if it exceeds the area, then the origin moves only as far as
    // needed. At x = 300, a width of 1000 would end at 1300, beyond 1280, so x becomes 280;
    // likewise y goes from 200 to 100. On the second monitor the width drops to 1280 and x to
    // 1920, but y stays at 40 because 40 + 900 ends before 1024. An empty area leaves the
    // rectangle untouched.
    const struct {
        const char *nom;
        Cadre voulu, zone, attendu;
    } table[] = {
        {"tient", {10, 10, 1440, 900}, {0, 0, 3000, 2000}, {10, 10, 1440, 900}},
        {"tient au pixel près", {10, 10, 1440, 900}, {0, 0, 1450, 910}, {10, 10, 1440, 900}},
        {"1280 × 800, barre des tâches", {10, 10, 1440, 900}, {0, 0, 1280, 760}, {0, 0, 1280, 760}},
        {"1366 × 768", {10, 10, 1440, 900}, {0, 0, 1366, 728}, {0, 0, 1366, 728}},
        {"à 144 dpi sur un écran 1920 × 1080", {15, 15, 2160, 1350}, {0, 0, 1920, 1040}, {0, 0, 1920, 1040}},
        {"déplacée sans être réduite", {300, 200, 1000, 700}, {0, 0, 1280, 800}, {280, 100, 1000, 700}},
        {"second moniteur, barre en haut", {1930, 40, 1440, 900}, {1920, 30, 1280, 994}, {1920, 40, 1280, 900}},
        {"zone inconnue", {10, 10, 1440, 900}, {0, 0, 0, 0}, {10, 10, 1440, 900}},
    };
    for (const auto &ligne : table) {
        cadre::Ligne l(ligne.nom);
        const RECT r = ajusterAZoneDeTravail(rect(ligne.voulu), rect(ligne.zone));
        COMPARER((Cadre{r.left, r.top, r.right - r.left, r.bottom - r.top}), ligne.attendu);
    }
}

// ---------------------------------------------------------------------------------------------
// Fenêtre principale avec le moteur simulé

CAS(fenetre, cacheeJusquALaPremiereImage)
{
    {
        // With no image delivered, 300 ms of messages must not be enough to show the window. The
        // block ends here so that the setting is gone before the normal run below.
        Reglages reglages{{L"TAVELIN_SIMULATION_SANS_IMAGE", L"1"}};
        auto fenetre = fenetreCreee();
        pomper(300, nullptr);
        VERIFIER(!IsWindowVisible(fenetre->fenetre()));
    }
    Reglages reglages{};
    auto fenetre = fenetreCreee();
    VERIFIER(!IsWindowVisible(fenetre->fenetre()));
    // The order matters: the callback has to be registered before the image is forced, or that
    // image could go by without anything showing the window.
    const auto appels = filtrer(journal(), {"apres-prochaine-image", "forcer-image"});
    COMPARER(appels, (std::vector<std::string>{"apres-prochaine-image", "forcer-image"}));
    VERIFIER(pomper(5000, premiereImageVue));
    VERIFIER(IsWindowVisible(fenetre->fenetre()));
    COMPARER(IsZoomed(fenetre->fenetre()) || IsIconic(fenetre->fenetre()), false);
}

CAS(fenetre, vueHebergeeQuiRemplitLaZoneCliente)
{
    Reglages reglages{};
    auto fenetre = fenetreCreee();
    HWND vue = enfantDe(fenetre->fenetre());
    VERIFIER(vue != nullptr);
    COMPARER(GetParent(vue), fenetre->fenetre());
    VERIFIER(pomper(5000, premiereImageVue));

    // SWP_NOMOVE makes the two zeros irrelevant. For a window of the same thread the size change
    // is handled before the call returns, so the view can be checked without pumping messages.
    SetWindowPos(fenetre->fenetre(), nullptr, 0, 0, 900, 700, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    COMPARER(cadreFenetre(fenetre->fenetre()).largeur, 900L);
    COMPARER(cadreEnfant(vue), cadreClient(fenetre->fenetre()));

    // Changement de moniteur : le rectangle que propose le système est pris tel quel.
    RECT propose{100, 120, 100 + 1000, 120 + 800};
    // Only the rectangle may decide the result: applying 120 / 96 to it once more would give 1250
    // × 1000 instead of the expected 1000 × 800.
    SendMessageW(fenetre->fenetre(), WM_DPICHANGED, MAKEWPARAM(120, 120), reinterpret_cast<LPARAM>(&propose));
    COMPARER(cadreFenetre(fenetre->fenetre()), (Cadre{100, 120, 1000, 800}));
    COMPARER(cadreEnfant(vue), cadreClient(fenetre->fenetre()));
}

CAS(fenetre, activationDonneLeFocusALaVue)
{
    Reglages reglages{};
    auto fenetre = fenetreCreee();
    VERIFIER(pomper(5000, premiereImageVue));
    HWND vue = enfantDe(fenetre->fenetre());
    // The focus is taken away first, so that the final comparison can only succeed through the
    // handling of WM_ACTIVATE.
    SetFocus(nullptr);
    VERIFIER(GetFocus() != vue);
    SendMessageW(fenetre->fenetre(), WM_ACTIVATE, WA_ACTIVE, 0);
    COMPARER(GetFocus(), vue);
}

CAS(fenetre, fermetureQuitteAvecZero)
{
    Reglages reglages{};
    auto fenetre = fenetreCreee();
    VERIFIER(pomper(5000, premiereImageVue));
    fenetre->quitterALaFermeture(true);
    PostMessageW(fenetre->fenetre(), WM_CLOSE, 0, 0);

    MSG message{};
    bool quitte = false;
    const ULONGLONG limite = GetTickCount64() + 5000;
    // PeekMessageW returns nonzero for WM_QUIT too, unlike GetMessageW, so the message has to be
    // recognised by its number. The deadline keeps the case from hanging if it never comes.
    while (!quitte && GetTickCount64() < limite) {
        if (!PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
            continue;
        }
        if (message.message == WM_QUIT)
            quitte = true;
        else
            DispatchMessageW(&message);
    }
    VERIFIER(quitte);
    // The wParam of WM_QUIT is the exit code that was posted with it.
    COMPARER(static_cast<long long>(message.wParam), 0LL);
    COMPARER(fenetre->fenetre(), HWND{nullptr});
    VERIFIER(contient(journal(), "liberer-controleur"));
}

CAS(fenetre, sansQuitterALaFermetureLaBouclePoursuit)
{
    Reglages reglages{};
    auto fenetre = fenetreCreee();
    VERIFIER(pomper(5000, premiereImageVue));
    // Sent rather than posted, so the window is already destroyed on return. quitterALaFermeture
    // was not called here, and the filtered peek below looks for WM_QUIT alone to show that
    // closing left the message loop running.
    SendMessageW(fenetre->fenetre(), WM_CLOSE, 0, 0);
    COMPARER(fenetre->fenetre(), HWND{nullptr});
    MSG message;
    COMPARER(PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != FALSE, false);
}

CAS(fenetre, moteurEnEchecSansFenetre)
{
    for (const wchar_t *echec : {L"moteur", L"vue"}) {
        cadre::Ligne l(echec[0] == L'm' ? "moteur" : "vue");
        Reglages reglages{{L"TAVELIN_SIMULATION_ECHEC", echec}};
        bool cree = true;
        auto fenetre = fenetreCreee(&cree);
        COMPARER(cree, false);
        // The handle is copied while the object still exists, because it is needed after the reset
        // to check that the system window went away with it.
        HWND poignee = fenetre->fenetre();
        pomper(200, nullptr);
        VERIFIER(!IsWindowVisible(poignee));
        const auto toutes = journal();
        // Creation has to stop before the plugins are registered, the view is hosted or an image
        // is requested; a line with one of these prefixes would mean it went on after the engine's
        // failure.
        COMPARER(filtrer(toutes, {"registrar", "fenetre-vue", "apres-prochaine-image", "forcer-image"}),
                 std::vector<std::string>{});
        fenetre.reset();
        VERIFIER(!IsWindow(poignee));
        VERIFIER(!classeInscrite());
    }
}

CAS(fenetre, greffonsEnregistresDansLOrdre)
{
    Reglages reglages{};
    auto fenetre = fenetreCreee();
    // Each channel must come right after its own registrar, before the next plugin starts, so a
    // version that created all registrars first would fail. The names are joined to the text at
    // compile time, which requires the macros to be string literals.
    const std::vector<std::string> attendus{
        "registrar " TAVELIN_GREFFON_NOM_FICHIERS,
        "canal " TAVELIN_GREFFON_NOM_FICHIERS " " TAVELIN_CANAL_FICHIERS,
        "registrar " TAVELIN_GREFFON_NOM_STOCKAGE,
        "canal " TAVELIN_GREFFON_NOM_STOCKAGE " " TAVELIN_CANAL_STOCKAGE,
        "registrar " TAVELIN_GREFFON_NOM_IMPRESSION,
        "canal " TAVELIN_GREFFON_NOM_IMPRESSION " " TAVELIN_CANAL_IMPRESSION,
        "registrar " TAVELIN_GREFFON_NOM_OUVERTURE,
        "canal " TAVELIN_GREFFON_NOM_OUVERTURE " " TAVELIN_CANAL_OUVERTURE,
    };
    const auto toutes = journal();
    COMPARER(filtrer(toutes, {"registrar", "canal"}), attendus);
    // Les greffons sont là avant que la vue soit hébergée.
    COMPARER(filtrer(toutes, {"canal " TAVELIN_GREFFON_NOM_OUVERTURE, "fenetre-vue"}).front(), attendus.back());
}

CAS(fenetre, messagesOffertsAuMoteurDAbord)
{
    {
        // The setting pairs a message number with the result the simulated engine returns for it,
        // so 42 can only come from the engine. WM_FONTCHANGE is not intercepted and shows that
        // other messages still reach the window's own handling.
        Reglages reglages{{L"TAVELIN_SIMULATION_INTERCEPTER", L"0x8123:42"}};
        auto fenetre = fenetreCreee();
        COMPARER(static_cast<long long>(SendMessageW(fenetre->fenetre(), 0x8123, 0, 0)), 42LL);
        SendMessageW(fenetre->fenetre(), WM_FONTCHANGE, 0, 0);
        VERIFIER(contient(journal(), "recharger-polices"));
    }
    // Un message que le moteur traite ne va pas plus loin : la vue ne suit plus la taille.
    Reglages reglages{{L"TAVELIN_SIMULATION_INTERCEPTER", L"0x0005:0"}};
    auto fenetre = fenetreCreee();
    HWND vue = enfantDe(fenetre->fenetre());
    const Cadre avant = cadreEnfant(vue);
    // 0x0005 is WM_SIZE. The parent really is resized, but since the engine claims the message,
    // the code that would resize the child does not run and its rectangle stays as measured just
    // before.
    SetWindowPos(fenetre->fenetre(), nullptr, 0, 0, 700, 500, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    COMPARER(cadreEnfant(vue), avant);
    VERIFIER(contient(journal(), "message 0x0005"));
}

CAS(fenetre, secondeCreationRemplaceLaPremiere)
{
    Reglages reglages{};
    auto fenetre = fenetreCreee();
    HWND premiere = fenetre->fenetre();
    // Cleared so that the cycle read below holds only what the second creation wrote, without the
    // controller of the first.
    simulationViderJournal();
    VERIFIER(fenetre->creer(L"Tavelin", {10, 10}, {1440, 900}));
    VERIFIER(!IsWindow(premiere));
    VERIFIER(IsWindow(fenetre->fenetre()));
    const auto cycle = filtrer(journal(), {"liberer-controleur", "creer-controleur"});
    // front and back need a non-empty list. The first line must be the release and the last a
    // creation, compared by prefix because the view's size follows on that line: the old
    // controller goes before the new one starts.
    VERIFIER(cycle.size() >= 2);
    COMPARER(cycle.front(), std::string("liberer-controleur"));
    COMPARER(cycle.back().rfind("creer-controleur", 0), size_t{0});
}

CAS(fenetre, classeDesinscriteAvecLaDerniereFenetre)
{
    Reglages reglages{};
    auto premiere = fenetreCreee();
    auto seconde = fenetreCreee();
    VERIFIER(classeInscrite());
    // The class is shared by both windows: destroying the first must leave it registered, since
    // the second still depends on it, and only the last destruction may remove it.
    premiere.reset();
    VERIFIER(classeInscrite());
    VERIFIER(IsWindow(seconde->fenetre()));
    seconde.reset();
    VERIFIER(!classeInscrite());
}

// ---------------------------------------------------------------------------------------------
// Thème : la valeur du registre est posée par le script avec « wine reg add » avant ce cas

namespace {

struct AppelAttribut {
    HWND fenetre;
    DWORD attribut;
    DWORD taille;
    long long valeur;
};
std::vector<AppelAttribut> appelsAttribut;

// Stands in for the function that sets a window attribute. The value is copied during the call
// because the pointer need not stay valid afterwards, and it is read only when the size is that of
// a BOOL; another size is recorded as -1.
HRESULT WINAPI noterAttribut(HWND fenetre, DWORD attribut, LPCVOID valeur, DWORD taille)
{
    appelsAttribut.push_back(
        {fenetre, attribut, taille, taille == sizeof(BOOL) ? *static_cast<const BOOL *>(valeur) : -1});
    return S_OK;
}

// This changes the current user's real setting, which outlives the process, so the caller has to
// write the earlier value back.
void ecrireTheme(DWORD valeur)
{
    RegSetKeyValueW(HKEY_CURRENT_USER, cleTheme, L"AppsUseLightTheme", REG_DWORD, &valeur, sizeof(valeur));
}

} // namespace

CAS(theme, barreDeTitreSuitLeRegistre)
{
    // The expected state comes from the command line, after the group name, and must agree with
    // what the registry holds when the case starts. Without it the group fails here.
    VERIFIER(!cadre::parametres().empty());
    const std::string attendu = cadre::parametres()[0];
    VERIFIER(attendu == "rien" || attendu == "sombre" || attendu == "clair");

    const auto original = Win32Window::poserAttributFenetre;
    Win32Window::poserAttributFenetre = noterAttribut;
    appelsAttribut.clear();
    // Restores the function pointer on every way out, including the early return and the exception
    // of a failed check. It is declared before the window, so the window is destroyed first, while
    // the recording function is still in place.
    struct Retablir {
        Win32Window::PoserAttributFenetre original;
        ~Retablir() { Win32Window::poserAttributFenetre = original; }
    } retablir{original};

    Win32Window fenetre;
    VERIFIER(fenetre.creer(L"Thème", {10, 10}, {640, 480}));
    // With no value in the registry, neither the creation nor a colour change may set the
    // attribute: the system's own choice for the title bar is left alone.
    if (attendu == "rien") {
        COMPARER(appelsAttribut.size(), size_t{0});
        SendMessageW(fenetre.fenetre(), WM_DWMCOLORIZATIONCOLORCHANGED, 0, 0);
        COMPARER(appelsAttribut.size(), size_t{0});
        return;
    }
    const bool sombre = attendu == "sombre";
    // Creation sets the attribute exactly once. The registry value says whether the light theme is
    // used, so the attribute is its inverse: 0 in the registry gives 1 here, and 1 gives 0.
    COMPARER(appelsAttribut.size(), size_t{1});
    COMPARER(appelsAttribut[0].fenetre, fenetre.fenetre());
    COMPARER(static_cast<long long>(appelsAttribut[0].attribut), 20LL);
    COMPARER(static_cast<long long>(appelsAttribut[0].taille), 4LL);
    COMPARER(appelsAttribut[0].valeur, sombre ? 1LL : 0LL);

    // Le système change de thème pendant que le programme tourne.
    ecrireTheme(sombre ? 1 : 0);
    SendMessageW(fenetre.fenetre(), WM_DWMCOLORIZATIONCOLORCHANGED, 0, 0);
    // The starting value is written back before the comparisons, so a failed check cannot leave
    // the registry reversed for the next run. The message above has already been handled by then,
    // since it was sent and not posted.
    ecrireTheme(sombre ? 0 : 1);
    COMPARER(appelsAttribut.size(), size_t{2});
    COMPARER(appelsAttribut[1].valeur, sombre ? 0LL : 1LL);
}

// ---------------------------------------------------------------------------------------------
// Le programme tavelin.exe lancé comme par l'utilisateur, avec le moteur simulé à côté

namespace {

// The result has no trailing backslash; callers add their own. tavelin.exe is expected in the same
// folder as this executable.
std::wstring dossierDesEssais()
{
    wchar_t chemin[MAX_PATH];
    const DWORD n = GetModuleFileNameW(nullptr, chemin, MAX_PATH);
    std::wstring resultat(chemin, n);
    return resultat.substr(0, resultat.find_last_of(L'\\'));
}

struct Execution {
    bool termine = false;
    DWORD code = 0;
    std::vector<std::string> journal;
};

Execution lancerProgramme(const std::wstring &arguments,
                          std::initializer_list<std::pair<const wchar_t *, const wchar_t *>> reglages)
{
    wchar_t temporaire[MAX_PATH];
    GetTempPathW(MAX_PATH, temporaire);
    const std::wstring cheminJournal =
        std::wstring(temporaire) + L"tavelin-journal-" + std::to_wstring(GetCurrentProcessId()) + L".txt";
    // The name carries the process number, so parallel runs do not share a journal. Deleting any
    // leftover first keeps old lines from being read as the output of this launch.
    DeleteFileW(cheminJournal.c_str());

    Reglages environnement{{L"TAVELIN_SIMULATION_JOURNAL", cheminJournal.c_str()}};
    // Both groups of settings go into this process's environment, which the child inherits because
    // CreateProcessW is given no environment of its own. They must stay alive until the launch,
    // and are removed when the function returns.
    Reglages autres(reglages);

    std::wstring ligne = L"\"" + dossierDesEssais() + L"\\tavelin.exe\"";
    if (!arguments.empty())
        ligne += L" " + arguments;
    STARTUPINFOW demarrage{};
    demarrage.cb = sizeof(demarrage);
    PROCESS_INFORMATION processus{};
    Execution execution;
    // CreateProcessW may modify the command line it receives, hence the writable buffer of a local
    // string. The program path is quoted above because its folder may contain spaces.
    if (!CreateProcessW(nullptr, ligne.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &demarrage, &processus))
        cadre::echouer(__FILE__, __LINE__, "tavelin.exe ne démarre pas : " + std::to_string(GetLastError()));
    // After 30 seconds the program is ended by force and termine stays false. Check termine before
    // the exit code, which means nothing about the program's own result in that case.
    execution.termine = WaitForSingleObject(processus.hProcess, 30000) == WAIT_OBJECT_0;
    if (!execution.termine)
        TerminateProcess(processus.hProcess, 99);
    GetExitCodeProcess(processus.hProcess, &execution.code);
    CloseHandle(processus.hThread);
    CloseHandle(processus.hProcess);

    std::string contenu;
    // A journal that was never written leaves the list empty instead of failing here; the checks
    // of the calling case then report what is absent.
    if (FILE *f = _wfopen(cheminJournal.c_str(), L"rb")) {
        char tampon[4096];
        size_t lus = 0;
        while ((lus = std::fread(tampon, 1, sizeof(tampon), f)) > 0)
            contenu.append(tampon, lus);
        std::fclose(f);
    }
    DeleteFileW(cheminJournal.c_str());
    execution.journal = lignes(contenu);
    return execution;
}

std::vector<std::string> argumentsRecus(const Execution &execution)
{
    std::vector<std::string> resultat;
    // The prefix with its space is 9 characters long. An empty argument leaves nothing after it
    // and comes back as "", so the list keeps one entry for each argument received.
    for (const std::string &ligne : filtrer(execution.journal, {"argument "}))
        resultat.push_back(decoder(ligne.substr(9)));
    return resultat;
}

} // namespace

CAS(programme, fermetureFinitAvecZero)
{
    const Execution execution = lancerProgramme(L"", {{L"TAVELIN_SIMULATION_FERMER", L"1"}});
    VERIFIER(execution.termine);
    COMPARER(static_cast<long long>(execution.code), 0LL);
    const auto etats = filtrer(execution.journal, {"etat "});
    COMPARER(etats.size(), size_t{1});
    // Montrée avec la première image, à 100 % : (10, 10), 1440 × 900, vue hébergée et au focus.
    VERIFIER(etats[0].rfind("etat visible=1 fenetre=10,10,1440,900 ", 0) == 0);
    // Looked up separately because the fields between the window's rectangle and the focus are not
    // part of this check.
    VERIFIER(etats[0].find(" focus=1 parent=1 recouvrante=1 icone=1 titre=Tavelin classe=FENETRE_PRINCIPALE_WIN32") !=
             std::string::npos);
    VERIFIER(contient(execution.journal, "liberer-controleur"));
    COMPARER(argumentsRecus(execution), std::vector<std::string>{});
    // The line is compared as written, without going through decoder: \x5C is the journal's form
    // of a backslash, so the first path is data\assets.
    VERIFIER(contient(execution.journal, "projet actifs=data\\x5Cassets icu=data\\x5Cicudtl.dat app=data\\x5Capp.so"));
}

CAS(programme, moteurEnEchecFinitAvecUn)
{
    for (const wchar_t *echec : {L"moteur", L"vue"}) {
        cadre::Ligne l(echec[0] == L'm' ? "moteur" : "vue");
        const Execution execution = lancerProgramme(L"", {{L"TAVELIN_SIMULATION_ECHEC", echec}});
        // The program must end by itself with 1, without waiting for a window that will never be
        // shown. The controller is released even so, and no state, image or hosted view appears in
        // the journal.
        VERIFIER(execution.termine);
        COMPARER(static_cast<long long>(execution.code), 1LL);
        VERIFIER(contient(execution.journal, "liberer-controleur"));
        COMPARER(filtrer(execution.journal, {"etat ", "rappel-image", "fenetre-vue"}), std::vector<std::string>{});
    }
}

CAS(programme, argumentsTransmisEnUtf8)
{
    // The lone surrogate sits between two letters, so the whole argument must arrive as "". The
    // expected list then has two empty entries, the quoted one in fifth place and this one in
    // seventh, and "fin" last proves that neither shifted the rest.
    const wchar_t invalide[] = {L'x', 0xD800, L'y', 0};
    const std::wstring arguments = L"un \"deux trois\" a\\\\b \"c\\\"d\" \"\" --dossier=\u00c9t\u00e9\U0001F600 " +
                                   std::wstring(invalide) + L" fin";
    const Execution execution = lancerProgramme(arguments, {{L"TAVELIN_SIMULATION_FERMER", L"1"}});
    VERIFIER(execution.termine);
    COMPARER(static_cast<long long>(execution.code), 0LL);
    COMPARER(argumentsRecus(execution),
             (std::vector<std::string>{"un", "deux trois", "a\\\\b", "c\"d", "",
                                       "--dossier=\xC3\x89t\xC3\xA9\xF0\x9F\x98\x80", "", "fin"}));
}

CAS(programme, greffonsChargesAvecLeProgramme)
{
    const Execution execution = lancerProgramme(L"", {{L"TAVELIN_SIMULATION_FERMER", L"1"}});
    // Repeats the plugin check on the real executable, in the same order as the fenetre group,
    // since the tests above build the window themselves and do not go through the program's own
    // start.
    COMPARER(filtrer(execution.journal, {"canal "}),
             (std::vector<std::string>{"canal " TAVELIN_GREFFON_NOM_FICHIERS " " TAVELIN_CANAL_FICHIERS,
                                       "canal " TAVELIN_GREFFON_NOM_STOCKAGE " " TAVELIN_CANAL_STOCKAGE,
                                       "canal " TAVELIN_GREFFON_NOM_IMPRESSION " " TAVELIN_CANAL_IMPRESSION,
                                       "canal " TAVELIN_GREFFON_NOM_OUVERTURE " " TAVELIN_CANAL_OUVERTURE}));
}

int main(int argc, char **argv)
{
    return cadre::lancer(argc, argv);
}
