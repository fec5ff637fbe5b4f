/*
 * Converts channel text between UTF-16 and UTF-8 and extracts file extensions for the plugins.
 * Both conversions measure first, then fill a buffer of that size, and return an empty string on
 * malformed input, so callers compare with the input to tell failure from empty text.
 */
#pragma once

// Conversions des greffons entre les textes UTF-16 des canaux et l'UTF-8.

#include <windows.h>

#include <string>

namespace greffon {

inline std::string versUtf8(const wchar_t *texte)
{
    if (texte == nullptr || texte[0] == L'\0')
        return {};
    // The -1 length makes the count include the final null: "é" gives n = 3, trimmed to 2 bytes
    // below.
    const int n = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, texte, -1, nullptr, 0, nullptr, nullptr);
    if (n <= 1)
        return {};
    std::string resultat(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, texte, -1, resultat.data(), n, nullptr, nullptr);
    resultat.resize(static_cast<size_t>(n - 1));
    return resultat;
}

inline std::wstring depuisUtf8(const std::string &octets)
{
    if (octets.empty())
        return {};
    const int n =
        MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, octets.data(), static_cast<int>(octets.size()), nullptr, 0);
    if (n <= 0)
        return {};
    std::wstring resultat(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, octets.data(), static_cast<int>(octets.size()), resultat.data(),
                        n);
    return resultat;
}

// Extension après le dernier point du nom (hors dossiers), en minuscules ASCII.
inline std::wstring extensionMinuscule(const std::wstring &chemin)
{
    const size_t barre = chemin.find_last_of(L"\\/");
    const size_t point = chemin.find_last_of(L'.');
    // A dot before the last separator belongs to a folder: "C:\a.b\notes" has its dot at 4 and
    // separator at 6, so no extension.
    if (point == std::wstring::npos || (barre != std::wstring::npos && point < barre))
        return {};
    std::wstring extension = chemin.substr(point + 1);
    for (wchar_t &c : extension)
        if (c >= L'A' && c <= L'Z')
            c = static_cast<wchar_t>(c - L'A' + L'a');
    return extension;
}

} // namespace greffon
