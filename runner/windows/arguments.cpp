/*
 * Splits a Windows command line and converts its arguments to UTF-8, leaving out the program path.
 * The process's own line takes the same path as a given one, and each piece is converted
 * separately.
 */
#include "arguments.h"

#include <windows.h>

#include <shellapi.h>

#include <cwchar>

namespace {
constexpr size_t longueurMaximale = 32767;
}

std::string utf8DepuisUtf16(const wchar_t *texte)
{
    if (texte == nullptr)
        return {};
    const int longueur = static_cast<int>(wcsnlen(texte, longueurMaximale));
    // This first call only measures. The length is explicit, so no final zero is counted, and the
    // flag makes invalid UTF-16 return 0 instead of inserting replacement characters.
    const int taille =
        WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, texte, longueur, nullptr, 0, nullptr, nullptr);
    if (taille == 0)
        return {};
    std::string resultat(static_cast<size_t>(taille), '\0');
    const int ecrits =
        WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, texte, longueur, resultat.data(), taille, nullptr, nullptr);
    if (ecrits == 0)
        return {};
    return resultat;
}

std::vector<std::string> argumentsDepuisLigne(const wchar_t *ligne)
{
    int nombre = 0;
    wchar_t **arguments = CommandLineToArgvW(ligne, &nombre);
    if (arguments == nullptr)
        return {};
    std::vector<std::string> resultat;
    // Le premier est le chemin du programme.
    for (int i = 1; i < nombre; ++i)
        resultat.push_back(utf8DepuisUtf16(arguments[i]));
    // The array and its strings form one block, released by this single call.
    LocalFree(arguments);
    return resultat;
}

std::vector<std::string> argumentsLigneCommande()
{
    return argumentsDepuisLigne(GetCommandLineW());
}
