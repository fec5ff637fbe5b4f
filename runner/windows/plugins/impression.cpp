// Greffon : impression des PDF qui ne viennent pas de l'application (ses propres documents se
// peignent sur l'imprimante de Qt). Le fichier est confié au système par le verbe « print »,
// qui passe par l'application associée aux PDF.
//   imprimerFichier(chemin)  → 0, ou le refus du système (ERROR_NO_ASSOCIATION sans lecteur PDF)
#include "plugins/execution_shell.h"
#include "plugins/texte_canal.h"

#include <cstring>

namespace {

greffon::ExecutionShell shell;

unsigned long traiter(const char *methode, const wchar_t *const *arguments, size_t nombre, TavelinRepondreCanal, void *)
{
    if (std::strcmp(methode, "imprimerFichier") != 0 || nombre != 1 || !greffon::estCheminLocalAbsolu(arguments[0]))
        return ERROR_INVALID_PARAMETER;
    if (greffon::extensionMinuscule(arguments[0]) != L"pdf")
        return ERROR_ACCESS_DENIED;
    return shell.lancer(L"print", arguments[0]);
}

} // namespace

void tavelinGreffonImpressionEnregistrer(TavelinRegistrar *registrar)
{
    tavelinRegistrarDefinirGestionnaire(registrar, traiter);
    tavelinRegistrarPublierCanal(registrar, TAVELIN_CANAL_IMPRESSION);
}

void tavelinGreffonImpressionRemplacerShell(TavelinExecuterShell executer)
{
    shell.remplacer(executer);
}
