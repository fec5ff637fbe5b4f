// Essais des quatre greffons par leurs canaux, tels que l'application les appelle : le vrai
// Gestionnaire d'identifiants de wine, le vrai dialogue d'enregistrement, et l'appel au shell
// relevé par le point d'accroche des greffons d'impression et d'ouverture.

#include "cadre.h"
#include "enregistrement_greffons.h"
#include "greffons.h"
#include "moteur_simule.h"

#include <windows.h>

#include <objbase.h>
#include <shellapi.h>
#include <wincred.h>

#include <atomic>
#include <string>
#include <vector>

namespace {

// The length is passed explicitly, so the result holds no terminator and embedded nulls survive.
// The empty case returns first because WideCharToMultiByte treats a zero input length as an error.
std::string utf8(const std::wstring &texte)
{
    if (texte.empty())
        return {};
    // With no output buffer, the call only returns the number of bytes needed. One UTF-16 unit may
    // need several: L"é" is one unit and gives n = 2.
    const int n = WideCharToMultiByte(CP_UTF8, 0, texte.c_str(), int(texte.size()), nullptr, 0, nullptr, nullptr);
    std::string resultat(size_t(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, texte.c_str(), int(texte.size()), resultat.data(), n, nullptr, nullptr);
    return resultat;
}

// Les gestionnaires publiés par les greffons, comme le programme les enregistre.
TavelinGestionnaireCanal gestionnaire(const char *canal)
{
    // The static initialiser runs once per process, so the plugins are registered on the first
    // lookup and every later call reuses them. The controller exists only to supply an engine for
    // the registration and is released before any handler is looked up.
    static const bool enregistres = [] {
        const TavelinProjetMoteur projet{L"data\\assets", L"data\\icudtl.dat", L"data\\app.so", nullptr, 0};
        TavelinControleurVue *controleur = tavelinCreerControleurVue(10, 10, &projet);
        enregistrerPlugins(tavelinMoteurDuControleur(controleur));
        tavelinLibererControleurVue(controleur);
        return true;
    }();
    (void)enregistres;
    const TavelinGestionnaireCanal g = simulationGestionnaireCanal(canal);
    VERIFIER(g != nullptr);
    return g;
}

// recue records that the callback ran, whatever text it carried. Without it, a stored empty value
// and a missing one would both show up as an empty texte.
struct Reponse {
    unsigned long code = 0;
    bool recue = false;
    std::wstring texte;
};

// contexte is the Reponse that appeler passed by address. The text is copied using its given
// length, so it needs no terminator.
void recevoir(void *contexte, const wchar_t *texte, size_t longueur)
{
    auto *r = static_cast<Reponse *>(contexte);
    r->recue = true;
    r->texte.assign(texte, longueur);
}

Reponse appeler(const char *canal, const char *methode, const std::vector<std::wstring> &arguments)
{
    // These pointers borrow the buffers of arguments, which outlive the call. The handler also
    // gets the address of the local r, so the reply has to arrive before it returns.
    std::vector<const wchar_t *> pointeurs;
    for (const std::wstring &a : arguments)
        pointeurs.push_back(a.c_str());
    Reponse r;
    r.code = gestionnaire(canal)(methode, pointeurs.data(), pointeurs.size(), recevoir, &r);
    return r;
}

// ---------------------------------------------------------------------------------------------
// Stockage sécurisé : le Gestionnaire d'identifiants (celui de wine)

CAS(stockage, ecrireLireSupprimer)
{
    // The value mixes characters of 2, 3 and 4 bytes in UTF-8, the last one being a surrogate pair
    // in UTF-16. It takes 16 UTF-16 units but 21 UTF-8 bytes, so a confusion between the two
    // lengths would show.
    const std::wstring valeur = L"{\"jeton\":\"é€\U0001F511\"}";
    COMPARER(appeler(TAVELIN_CANAL_STOCKAGE, "ecrire", {L"essai.cle", valeur}).code, 0ul);
    const Reponse lue = appeler(TAVELIN_CANAL_STOCKAGE, "lire", {L"essai.cle"});
    COMPARER(lue.code, 0ul);
    COMPARER(utf8(lue.texte), utf8(valeur));

    // L'entrée est une entrée générique à notre nom, valeur en UTF-8.
    PCREDENTIALW identifiant = nullptr;
    // Reading through the system API bypasses the plugin: a write and a read that shared the same
    // wrong encoding would still agree with each other.
    VERIFIER(CredReadW(L"Tavelin/essai.cle", CRED_TYPE_GENERIC, 0, &identifiant));
    // The blob is counted in bytes and not terminated, so the comparison also proves that no
    // trailing null was stored.
    COMPARER(std::string(reinterpret_cast<const char *>(identifiant->CredentialBlob), identifiant->CredentialBlobSize),
             utf8(valeur));
    COMPARER(identifiant->Persist, DWORD(CRED_PERSIST_LOCAL_MACHINE));
    // CredReadW allocates the structure and its blob together, and CredFree releases both, so
    // nothing may read identifiant afterwards.
    CredFree(identifiant);

    // Réécrire remplace ; une valeur vide reste une valeur.
    COMPARER(appeler(TAVELIN_CANAL_STOCKAGE, "ecrire", {L"essai.cle", L""}).code, 0ul);
    const Reponse vide = appeler(TAVELIN_CANAL_STOCKAGE, "lire", {L"essai.cle"});
    COMPARER(vide.code, 0ul);
    COMPARER(vide.recue, true);
    COMPARER(utf8(vide.texte), std::string());

    COMPARER(appeler(TAVELIN_CANAL_STOCKAGE, "supprimer", {L"essai.cle"}).code, 0ul);
    // A missing key differs from the empty value above on both counts: an error code and no
    // callback.
    const Reponse absente = appeler(TAVELIN_CANAL_STOCKAGE, "lire", {L"essai.cle"});
    COMPARER(absente.code, static_cast<unsigned long>(ERROR_NOT_FOUND));
    COMPARER(absente.recue, false);
    // Supprimer une entrée absente n'est pas un échec.
    COMPARER(appeler(TAVELIN_CANAL_STOCKAGE, "supprimer", {L"essai.cle"}).code, 0ul);
}

CAS(stockage, appelsMalFormesRefuses)
{
    // An empty key, a missing value and an unknown method name all give the same code.
    COMPARER(appeler(TAVELIN_CANAL_STOCKAGE, "lire", {L""}).code, static_cast<unsigned long>(ERROR_INVALID_PARAMETER));
    COMPARER(appeler(TAVELIN_CANAL_STOCKAGE, "ecrire", {L"essai.cle"}).code,
             static_cast<unsigned long>(ERROR_INVALID_PARAMETER));
    COMPARER(appeler(TAVELIN_CANAL_STOCKAGE, "effacerTout", {L"essai.cle"}).code,
             static_cast<unsigned long>(ERROR_INVALID_PARAMETER));
}

// ---------------------------------------------------------------------------------------------
// Impression et ouverture : ce qui arrive à ShellExecuteW

struct AppelShell {
    // The strings are copies, because the pointers given to a shell call need not outlive it.
    std::wstring verbe;
    std::wstring fichier;
    bool parametresNuls = false;
    INT affichage = 0;
};
std::vector<AppelShell> appelsShell;
// ShellExecuteW reports success with a value above 32, so 42 stands for a successful launch. A
// test lowers it to simulate a failure.
INT_PTR resultatShell = 42;

HINSTANCE WINAPI shellRelevee(HWND, LPCWSTR verbe, LPCWSTR fichier, LPCWSTR parametres, LPCWSTR, INT affichage)
{
    // A null verb or file is recorded as an empty string, while null parameters keep their own
    // flag, so a test can tell null from an empty string there.
    appelsShell.push_back({verbe ? verbe : L"", fichier ? fichier : L"", parametres == nullptr, affichage});
    return reinterpret_cast<HINSTANCE>(resultatShell);
}

// Scope guard for the two hooks. The recorded calls and the result are globals shared by the
// tests, so both are reset on entry; otherwise counts from an earlier test would leak into the
// size checks.
class ShellReleve {
public:
    ShellReleve()
    {
        appelsShell.clear();
        resultatShell = 42;
        tavelinGreffonImpressionRemplacerShell(shellRelevee);
        tavelinGreffonOuvertureRemplacerShell(shellRelevee);
    }
    ~ShellReleve()
    {
        tavelinGreffonImpressionRemplacerShell(nullptr);
        tavelinGreffonOuvertureRemplacerShell(nullptr);
    }
};

CAS(greffons, impressionParLeVerbePrint)
{
    ShellReleve releve;
    // The accent checks that the path arrives unaltered, and the upper-case extension that the PDF
    // check ignores case.
    const std::wstring pdf = L"C:\\users\\essai\\Temp\\tavelin-ab12\\Procès-verbal.PDF";
    COMPARER(appeler(TAVELIN_CANAL_IMPRESSION, "imprimerFichier", {pdf}).code, 0ul);
    COMPARER(appelsShell.size(), size_t(1));
    COMPARER(utf8(appelsShell[0].verbe), std::string("print"));
    COMPARER(utf8(appelsShell[0].fichier), utf8(pdf));
    COMPARER(appelsShell[0].parametresNuls, true);

    // Sans lecteur de PDF associé, le système répond SE_ERR_NOASSOC.
    resultatShell = SE_ERR_NOASSOC;
    COMPARER(appeler(TAVELIN_CANAL_IMPRESSION, "imprimerFichier", {pdf}).code,
             static_cast<unsigned long>(ERROR_NO_ASSOCIATION));
}

CAS(greffons, impressionRefuseCeQuiNEstPasUnPdfLocal)
{
    ShellReleve releve;
    struct Ligne {
        const char *nom;
        std::wstring chemin;
        unsigned long code;
    };
    // Two refusals are told apart: a target that is not an absolute local path is an invalid
    // parameter, even when it ends in .pdf, while an absolute path without the PDF extension is
    // access denied.
    for (const Ligne &l : {Ligne{"programme", L"C:\\temp\\facture.pdf.exe", ERROR_ACCESS_DENIED},
                           Ligne{"relatif", L"facture.pdf", ERROR_INVALID_PARAMETER},
                           Ligne{"adresse", L"https://exemple.ci/a.pdf", ERROR_INVALID_PARAMETER},
                           Ligne{"sans extension", L"C:\\temp\\pdf", ERROR_ACCESS_DENIED}}) {
        cadre::Ligne ligne(l.nom);
        COMPARER(appeler(TAVELIN_CANAL_IMPRESSION, "imprimerFichier", {l.chemin}).code, l.code);
    }
    COMPARER(appelsShell.size(), size_t(0));
}

CAS(greffons, ouvertureDesSeulsDocuments)
{
    ShellReleve releve;
    struct Ligne {
        const char *methode;
        std::wstring cible;
        bool ouvert;
    };
    // Only the last extension of the file name counts: facture.pdf.exe is refused, and so is
    // programme inside a folder named tavelin-x.pdf. Addresses are judged by their scheme,
    // whatever its case, and one holding a space and quotes is refused even under https.
    const std::vector<Ligne> lignes{
        {"ouvrirFichier", L"C:\\temp\\tavelin-x\\registre.xlsx", true},
        {"ouvrirFichier", L"C:\\temp\\tavelin-x\\photo.JPEG", true},
        {"ouvrirFichier", L"\\\\serveur\\partage\\note.txt", true},
        {"ouvrirFichier", L"C:\\temp\\tavelin-x\\facture.pdf.exe", false},
        {"ouvrirFichier", L"C:\\temp\\tavelin-x\\script.js", false},
        {"ouvrirFichier", L"C:\\temp\\tavelin-x\\sans-extension", false},
        {"ouvrirFichier", L"C:\\temp\\tavelin-x.pdf\\programme", false},
        {"ouvrirAdresse", L"https://tavelin.invalid/aide?x=1", true},
        {"ouvrirAdresse", L"HTTP://127.0.0.1:8765/", true},
        {"ouvrirAdresse", L"mailto:support@tavelin.invalid", true},
        {"ouvrirAdresse", L"file:///C:/windows/system32/calc.exe", false},
        {"ouvrirAdresse", L"javascript:alert(1)", false},
        {"ouvrirAdresse", L"https://a.invalid/ \"C:\\x.exe\"", false},
    };
    for (const Ligne &l : lignes) {
        cadre::Ligne ligne(l.methode + std::string(" ") + utf8(l.cible));
        // The guard covers the whole table, so the list is emptied for each row to keep the
        // expected count at 0 or 1.
        appelsShell.clear();
        const Reponse r = appeler(TAVELIN_CANAL_OUVERTURE, l.methode, {l.cible});
        COMPARER(r.code, l.ouvert ? 0ul : static_cast<unsigned long>(ERROR_ACCESS_DENIED));
        COMPARER(appelsShell.size(), size_t(l.ouvert ? 1 : 0));
        if (l.ouvert) {
            COMPARER(utf8(appelsShell[0].verbe), std::string("open"));
            COMPARER(utf8(appelsShell[0].fichier), utf8(l.cible));
            COMPARER(appelsShell[0].affichage, INT(SW_SHOWNORMAL));
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Dialogues de fichiers : le vrai dialogue de wine, validé ou annulé par un fil d'essai

// Un fil attend le dialogue au titre donné et lui envoie la commande (IDOK ou IDCANCEL).
class Repondeur {
public:
    Repondeur(std::wstring titre, WPARAM commande) : titre_(std::move(titre)), commande_(commande)
    {
        // The thread starts in the constructor body, once all the members it reads through this
        // are initialised.
        fil_ = CreateThread(nullptr, 0, &Repondeur::executer, this, 0, nullptr);
    }
    // The thread holds a pointer to this object, so destruction has to wait for it to end.
    ~Repondeur() { attendre(); }
    // Vrai quand le dialogue a été trouvé et la commande envoyée.
    bool attendre()
    {
        // Clearing the handle makes a second call harmless: the destructor can follow an explicit
        // attendre() without closing it twice.
        if (fil_ != nullptr) {
            WaitForSingleObject(fil_, INFINITE);
            CloseHandle(fil_);
            fil_ = nullptr;
        }
        return trouve_;
    }

private:
    static DWORD WINAPI executer(void *moi)
    {
        auto *r = static_cast<Repondeur *>(moi);
        // 200 tries 50 ms apart give the dialog about ten seconds to appear. After that the thread
        // gives up and trouve_ stays false.
        for (int i = 0; i < 200; ++i) {
            // #32770 is the window class of standard Windows dialogs. The title must match in
            // full, so each test gives the same text to the Repondeur and to the plugin.
            if (HWND dialogue = FindWindowW(L"#32770", r->titre_.c_str())) {
                r->trouve_ = true;
                // A WM_COMMAND carrying just the button identifier amounts to a click on it.
                // Posting it returns at once, without waiting for the dialog to handle it.
                PostMessageW(dialogue, WM_COMMAND, r->commande_, 0);
                return 0;
            }
            Sleep(50);
        }
        return 1;
    }

    std::wstring titre_;
    WPARAM commande_;
    std::atomic<bool> trouve_ = false;
    HANDLE fil_ = nullptr;
};

std::wstring dossierTemporaire()
{
    wchar_t chemin[MAX_PATH];
    const DWORD n = GetTempPathW(MAX_PATH, chemin);
    std::wstring d(chemin, n);
    // GetTempPathW ends its path with a backslash. Removing it lets the caller append "\\registre
    // 2026.xlsx" without doubling the separator.
    if (!d.empty() && d.back() == L'\\')
        d.pop_back();
    return d;
}

CAS(fichiers, dialogueDEnregistrementValide)
{
    // Windows shell dialogs expect COM to be initialised as a single-threaded apartment on the
    // thread that shows them.
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    const std::wstring dossier = dossierTemporaire();
    // The responder must exist before the call, since appeler does not return until the dialog is
    // closed.
    Repondeur repondeur(L"Enregistrer le registre", IDOK);
    // The arguments are the title, suggested name and starting folder, then pairs of a type label
    // and its patterns.
    const Reponse r =
        appeler(TAVELIN_CANAL_FICHIERS, "enregistrer",
                {L"Enregistrer le registre", L"registre 2026.xlsx", dossier, L"Classeur Excel", L"*.xlsx"});
    VERIFIER(repondeur.attendre());
    COMPARER(r.code, 0ul);
    // Le nom suggéré dans le dossier donné, sans extension ajoutée ni retirée.
    COMPARER(utf8(r.texte), utf8(dossier + L"\\registre 2026.xlsx"));
}

CAS(fichiers, dialogueAnnule)
{
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    Repondeur repondeur(L"Choisir la balance", IDCANCEL);
    // Opening takes no name or folder: the label and pattern pairs follow the title directly, and
    // semicolons separate the patterns within a pair.
    const Reponse r = appeler(TAVELIN_CANAL_FICHIERS, "ouvrir",
                              {L"Choisir la balance", L"Balance (CSV ou Excel)", L"*.csv;*.txt;*.xlsx"});
    VERIFIER(repondeur.attendre());
    COMPARER(r.code, static_cast<unsigned long>(ERROR_CANCELLED));
    COMPARER(r.recue, false);
}

CAS(fichiers, typesMalApparies)
{
    // Un libellé sans ses motifs : aucun dialogue.
    COMPARER(appeler(TAVELIN_CANAL_FICHIERS, "ouvrir", {L"Titre", L"Photos"}).code,
             static_cast<unsigned long>(ERROR_INVALID_PARAMETER));
    // Here even the folder that precedes the pairs is absent. No Repondeur runs in this test, so a
    // dialog that did open would have nobody to close it.
    COMPARER(appeler(TAVELIN_CANAL_FICHIERS, "enregistrer", {L"Titre", L"nom.csv"}).code,
             static_cast<unsigned long>(ERROR_INVALID_PARAMETER));
}

} // namespace

namespace {

// Le Gestionnaire d'identifiants refuse une valeur de plus de 2 560 octets : c'est pourquoi
// l'application range les valeurs longues en parties avant d'appeler le greffon.
CAS(stockage, valeurAuDelaDeLaLimiteRefusee)
{
    // Each 'a' is one byte in UTF-8, so this value sits exactly on the limit and the one with an
    // extra letter, 2,561 bytes, is the first to be refused.
    const std::wstring limite(2560, L'a');
    COMPARER(appeler(TAVELIN_CANAL_STOCKAGE, "ecrire", {L"essai.limite", limite}).code, 0ul);
    COMPARER(appeler(TAVELIN_CANAL_STOCKAGE, "lire", {L"essai.limite"}).texte.size(), size_t(2560));
    COMPARER(appeler(TAVELIN_CANAL_STOCKAGE, "ecrire", {L"essai.limite", limite + L"a"}).code,
             static_cast<unsigned long>(ERROR_BAD_LENGTH));
    // La limite compte les octets UTF-8 : 1 281 « é » en font 2 562.
    COMPARER(appeler(TAVELIN_CANAL_STOCKAGE, "ecrire", {L"essai.limite", std::wstring(1281, L'\u00e9')}).code,
             static_cast<unsigned long>(ERROR_BAD_LENGTH));
    // La valeur précédente reste entière.
    COMPARER(appeler(TAVELIN_CANAL_STOCKAGE, "lire", {L"essai.limite"}).texte.size(), size_t(2560));
    // Entries are stored with local-machine persistence, so the test removes its own rather than
    // leave it in the wine prefix.
    COMPARER(appeler(TAVELIN_CANAL_STOCKAGE, "supprimer", {L"essai.limite"}).code, 0ul);
}

} // namespace
