// Greffon : dialogues natifs d'enregistrement et d'ouverture d'un fichier (IFileSaveDialog,
// IFileOpenDialog), modaux sur la fenêtre active. Les types sont donnés par paires
// (libellé, motifs "*.a;*.b") après les premiers arguments. Aucune extension n'est ajoutée
// au nom choisi.
//   enregistrer(titre, nomSuggere, dossier, [libellé, motifs]…)  → chemin, ou ERROR_CANCELLED
//   ouvrir(titre, [libellé, motifs]…)                            → chemin, ou ERROR_CANCELLED
#define TAVELIN_GREFFON_INTERNE
#include "greffons.h"

#include <shobjidl.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Holds one COM reference and releases it when the scope ends, which covers the early error
// returns. Creation calls fill p through its address, so it must still be null at that point.
// Don't copy a filled one: both copies would release the same reference.
template <class T> struct Com {
    T *p = nullptr;
    ~Com()
    {
        if (p != nullptr)
            p->Release();
    }
    T *operator->() const { return p; }
};

unsigned long codeDe(HRESULT resultat)
{
    if (resultat == HRESULT_FROM_WIN32(ERROR_CANCELLED))
        return ERROR_CANCELLED;
    // A wrapped Win32 error gets its code back: 0x80070005 has the Win32 facility and yields 5,
    // ERROR_ACCESS_DENIED. Failures from other facilities have no Win32 equivalent here and become
    // ERROR_GEN_FAILURE.
    return HRESULT_FACILITY(resultat) == FACILITY_WIN32 ? HRESULT_CODE(resultat) : ERROR_GEN_FAILURE;
}

unsigned long montrer(IFileDialog *dialogue, const wchar_t *titre, const wchar_t *const *types, size_t nombreTypes,
                      TavelinRepondreCanal repondre, void *contexte)
{
    std::vector<COMDLG_FILTERSPEC> filtres;
    // Four entries give two filters, at i = 0 and 2. The filters only borrow the argument strings,
    // which must outlive the dialog.
    for (size_t i = 0; i + 1 < nombreTypes; i += 2)
        filtres.push_back({types[i], types[i + 1]});
    if (!filtres.empty())
        dialogue->SetFileTypes(static_cast<UINT>(filtres.size()), filtres.data());
    dialogue->SetTitle(titre);
    FILEOPENDIALOGOPTIONS options = 0;
    // Flags are read and then extended, so those set earlier by ouvrir survive.
    // FOS_FORCEFILESYSTEM limits the choice to items that have the file path requested below, and
    // FOS_NOCHANGEDIR keeps the process's current folder unchanged.
    dialogue->GetOptions(&options);
    dialogue->SetOptions(options | FOS_FORCEFILESYSTEM | FOS_NOCHANGEDIR);

    HRESULT resultat = dialogue->Show(GetActiveWindow());
    if (FAILED(resultat))
        return codeDe(resultat);
    Com<IShellItem> element;
    resultat = dialogue->GetResult(&element.p);
    if (FAILED(resultat))
        return codeDe(resultat);
    wchar_t *chemin = nullptr;
    resultat = element->GetDisplayName(SIGDN_FILESYSPATH, &chemin);
    if (FAILED(resultat))
        return codeDe(resultat);
    // The answer goes out before the shell's buffer is freed; the length leaves out the final
    // null.
    repondre(contexte, chemin, std::wcslen(chemin));
    CoTaskMemFree(chemin);
    return ERROR_SUCCESS;
}

unsigned long enregistrer(const wchar_t *const *arguments, size_t nombre, TavelinRepondreCanal repondre, void *contexte)
{
    Com<IFileSaveDialog> dialogue;
    HRESULT resultat = CoCreateInstance(CLSID_FileSaveDialog, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&dialogue.p));
    if (FAILED(resultat))
        return codeDe(resultat);
    dialogue->SetFileName(arguments[1]);
    // An empty folder argument leaves the dialog's own starting place, and a folder that can't be
    // resolved is ignored rather than failing the save.
    if (arguments[2][0] != L'\0') {
        Com<IShellItem> dossier;
        if (SUCCEEDED(SHCreateItemFromParsingName(arguments[2], nullptr, IID_PPV_ARGS(&dossier.p))))
            dialogue->SetFolder(dossier.p);
    }
    return montrer(dialogue.p, arguments[0], arguments + 3, nombre - 3, repondre, contexte);
}

unsigned long ouvrir(const wchar_t *const *arguments, size_t nombre, TavelinRepondreCanal repondre, void *contexte)
{
    Com<IFileOpenDialog> dialogue;
    HRESULT resultat = CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&dialogue.p));
    if (FAILED(resultat))
        return codeDe(resultat);
    FILEOPENDIALOGOPTIONS options = 0;
    dialogue->GetOptions(&options);
    dialogue->SetOptions(options | FOS_FILEMUSTEXIST | FOS_PATHMUSTEXIST);
    return montrer(dialogue.p, arguments[0], arguments + 1, nombre - 1, repondre, contexte);
}

unsigned long traiter(const char *methode, const wchar_t *const *arguments, size_t nombre,
                      TavelinRepondreCanal repondre, void *contexte)
{
    for (size_t i = 0; i < nombre; ++i)
        if (arguments[i] == nullptr)
            return ERROR_INVALID_PARAMETER;
    // The minimum is tested before the subtraction, which would wrap around on an unsigned count.
    // For saving, 3, 5 or 7 arguments pass and 4 is refused, since a label would lack its
    // patterns.
    if (std::strcmp(methode, "enregistrer") == 0 && nombre >= 3 && (nombre - 3) % 2 == 0)
        return enregistrer(arguments, nombre, repondre, contexte);
    if (std::strcmp(methode, "ouvrir") == 0 && nombre >= 1 && (nombre - 1) % 2 == 0)
        return ouvrir(arguments, nombre, repondre, contexte);
    return ERROR_INVALID_PARAMETER;
}

} // namespace

void tavelinGreffonFichiersEnregistrer(TavelinRegistrar *registrar)
{
    // The handler must be set first, because publishing hands over whatever handler the registrar
    // holds at that moment.
    tavelinRegistrarDefinirGestionnaire(registrar, traiter);
    tavelinRegistrarPublierCanal(registrar, TAVELIN_CANAL_FICHIERS);
}
