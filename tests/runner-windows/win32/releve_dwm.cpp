// dwmapi.dll de relevé, posée à côté du programme du paquet par les essais (WINEDLLOVERRIDES
// "dwmapi=n") : wine n'applique pas les attributs de fenêtre, ce relevé dit ceux que le
// programme pose. Chaque appel à DwmSetWindowAttribute ajoute une ligne au fichier nommé par
// TAVELIN_RELEVE_DWM : « <classe de la fenêtre> <attribut> <valeur DWORD> ».

#include <windows.h>

#include <cstdio>
#include <cwchar>

extern "C" {

__declspec(dllexport) HRESULT WINAPI DwmSetWindowAttribute(HWND fenetre, DWORD attribut, LPCVOID valeur, DWORD taille)
{
    wchar_t chemin[MAX_PATH];
    if (GetEnvironmentVariableW(L"TAVELIN_RELEVE_DWM", chemin, MAX_PATH) == 0)
        return S_OK;
    wchar_t classe[128] = L"?";
    GetClassNameW(fenetre, classe, 128);
    DWORD lu = 0;
    if (valeur != nullptr && taille == sizeof(DWORD))
        lu = *static_cast<const DWORD *>(valeur);
    if (FILE *f = _wfopen(chemin, L"a")) {
        std::fwprintf(f, L"%ls %lu %lu\n", classe, static_cast<unsigned long>(attribut),
                      static_cast<unsigned long>(lu));
        std::fclose(f);
    }
    return S_OK;
}

__declspec(dllexport) HRESULT WINAPI DwmGetWindowAttribute(HWND, DWORD, PVOID, DWORD)
{
    return E_NOTIMPL;
}

__declspec(dllexport) HRESULT WINAPI DwmEnableBlurBehindWindow(HWND, const void *)
{
    return S_OK;
}

__declspec(dllexport) HRESULT WINAPI DwmIsCompositionEnabled(BOOL *active)
{
    if (active != nullptr)
        *active = TRUE;
    return S_OK;
}

} // extern "C"
