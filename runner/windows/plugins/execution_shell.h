#pragma once

// ShellExecuteW, remplaçable par les essais, et la traduction de son résultat en code Win32.

#define TAVELIN_GREFFON_INTERNE
#include "greffons.h"

#include <shellapi.h>

#include <string>

namespace greffon {

struct ExecutionShell {
    TavelinExecuterShell executer = ShellExecuteW;

    void remplacer(TavelinExecuterShell autre) { executer = autre != nullptr ? autre : ShellExecuteW; }

    // Plus de 32 : réussi ; sinon une des valeurs SE_ERR_*, que l'on rend en code Win32.
    unsigned long lancer(const wchar_t *verbe, const wchar_t *cible) const
    {
        SetLastError(ERROR_SUCCESS);
        const auto resultat =
            reinterpret_cast<INT_PTR>(executer(GetActiveWindow(), verbe, cible, nullptr, nullptr, SW_SHOWNORMAL));
        if (resultat > 32)
            return ERROR_SUCCESS;
        switch (resultat) {
        case SE_ERR_NOASSOC:
        case SE_ERR_ASSOCINCOMPLETE:
            return ERROR_NO_ASSOCIATION;
        case SE_ERR_ACCESSDENIED:
            return ERROR_ACCESS_DENIED;
        case SE_ERR_FNF:
            return ERROR_FILE_NOT_FOUND;
        case SE_ERR_PNF:
            return ERROR_PATH_NOT_FOUND;
        default:
            return GetLastError() != ERROR_SUCCESS ? GetLastError() : ERROR_GEN_FAILURE;
        }
    }
};

// Un chemin absolu de fichier local (lecteur ou partage), sans caractère interdit.
inline bool estCheminLocalAbsolu(const wchar_t *chemin)
{
    if (chemin == nullptr)
        return false;
    const std::wstring c(chemin);
    const bool lecteur = c.size() > 3 && c[1] == L':' && (c[2] == L'\\' || c[2] == L'/');
    const bool partage = c.size() > 2 && c[0] == L'\\' && c[1] == L'\\';
    return (lecteur || partage) && c.find_first_of(L"<>\"|?*") == std::wstring::npos;
}

} // namespace greffon
