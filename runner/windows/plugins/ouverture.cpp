// Greffon : ouverture de documents et d'adresses par l'application par défaut du système.
// Seuls les types de documents s'ouvrent (jamais un programme ni un script), et seules les
// adresses web et de messagerie.
//   ouvrirFichier(chemin)   → 0, ERROR_ACCESS_DENIED hors des types de documents, ou le refus du système
//   ouvrirAdresse(adresse)  → 0, ERROR_ACCESS_DENIED hors de http, https et mailto
#include "plugins/execution_shell.h"
#include "plugins/texte_canal.h"

#include <cstring>
#include <cwctype>
#include <string>

namespace {

greffon::ExecutionShell shell;

bool estDocument(const wchar_t *chemin)
{
    const std::wstring e = greffon::extensionMinuscule(chemin);
    for (const wchar_t *type : {L"pdf", L"png", L"jpg", L"jpeg", L"webp", L"xlsx", L"csv", L"txt"})
        if (e == type)
            return true;
    return false;
}

bool commencePar(const std::wstring &texte, const wchar_t *prefixe)
{
    const size_t n = std::wcslen(prefixe);
    if (texte.size() <= n)
        return false;
    for (size_t i = 0; i < n; ++i)
        if (std::towlower(texte[i]) != prefixe[i])
            return false;
    return true;
}

bool estAdresseOuvrable(const wchar_t *adresse)
{
    const std::wstring a(adresse);
    // Pas d'espace ni de guillemet : le shell ne doit recevoir qu'une seule adresse.
    if (a.find_first_of(L" \t\r\n\"") != std::wstring::npos)
        return false;
    return commencePar(a, L"https://") || commencePar(a, L"http://") || commencePar(a, L"mailto:");
}

unsigned long traiter(const char *methode, const wchar_t *const *arguments, size_t nombre, TavelinRepondreCanal, void *)
{
    if (nombre != 1 || arguments[0] == nullptr)
        return ERROR_INVALID_PARAMETER;
    if (std::strcmp(methode, "ouvrirFichier") == 0) {
        if (!greffon::estCheminLocalAbsolu(arguments[0]))
            return ERROR_INVALID_PARAMETER;
        return estDocument(arguments[0]) ? shell.lancer(L"open", arguments[0]) : ERROR_ACCESS_DENIED;
    }
    if (std::strcmp(methode, "ouvrirAdresse") == 0)
        return estAdresseOuvrable(arguments[0]) ? shell.lancer(L"open", arguments[0]) : ERROR_ACCESS_DENIED;
    return ERROR_INVALID_PARAMETER;
}

} // namespace

void tavelinGreffonOuvertureEnregistrer(TavelinRegistrar *registrar)
{
    tavelinRegistrarDefinirGestionnaire(registrar, traiter);
    tavelinRegistrarPublierCanal(registrar, TAVELIN_CANAL_OUVERTURE);
}

void tavelinGreffonOuvertureRemplacerShell(TavelinExecuterShell executer)
{
    shell.remplacer(executer);
}
