// Greffon : stockage sécurisé par utilisateur dans le Gestionnaire d'identifiants de Windows.
// Une entrée générique par clé, nommée "Tavelin/<clé>", valeur en UTF-8, persistance locale à
// la machine (jamais itinérante). Le Gestionnaire refuse plus de 2 560 octets par valeur :
// l'application range les valeurs longues en parties avant d'arriver ici.
//   lire(clé)             → la valeur, ou ERROR_NOT_FOUND
//   ecrire(clé, valeur)   → 0, ou le refus du système
//   supprimer(clé)        → 0, aussi pour une clé absente
#define TAVELIN_GREFFON_INTERNE
#include "greffons.h"
#include "plugins/texte_canal.h"

#include <wincred.h>

#include <cstring>
#include <string>

namespace {

// CRED_MAX_CREDENTIAL_BLOB_SIZE du SDK de Windows (5 × 512) ; les en-têtes de mingw gardent 512.
constexpr size_t octetsMaxParValeur = 2560;

std::wstring cible(const wchar_t *cle)
{
    return std::wstring(L"Tavelin/") + cle;
}

unsigned long lire(const wchar_t *cle, TavelinRepondreCanal repondre, void *contexte)
{
    PCREDENTIALW identifiant = nullptr;
    if (!CredReadW(cible(cle).c_str(), CRED_TYPE_GENERIC, 0, &identifiant))
        return GetLastError();
    const std::string octets(reinterpret_cast<const char *>(identifiant->CredentialBlob),
                             identifiant->CredentialBlobSize);
    CredFree(identifiant);
    const std::wstring valeur = greffon::depuisUtf8(octets);
    if (valeur.empty() && !octets.empty())
        return ERROR_INVALID_DATA;
    repondre(contexte, valeur.c_str(), valeur.size());
    return ERROR_SUCCESS;
}

unsigned long ecrire(const wchar_t *cle, const wchar_t *valeur)
{
    std::string octets = greffon::versUtf8(valeur);
    if (octets.empty() && valeur[0] != L'\0')
        return ERROR_NO_UNICODE_TRANSLATION;
    // Refusé ici comme Windows le refuse (wine, lui, accepte) : le comportement est le même partout.
    if (octets.size() > octetsMaxParValeur) {
        SecureZeroMemory(octets.data(), octets.size());
        return ERROR_BAD_LENGTH;
    }
    std::wstring nom = cible(cle);
    wchar_t utilisateur[] = L"Tavelin";
    CREDENTIALW identifiant{};
    identifiant.Type = CRED_TYPE_GENERIC;
    identifiant.TargetName = nom.data();
    identifiant.UserName = utilisateur;
    identifiant.CredentialBlobSize = static_cast<DWORD>(octets.size());
    identifiant.CredentialBlob = reinterpret_cast<LPBYTE>(octets.data());
    identifiant.Persist = CRED_PERSIST_LOCAL_MACHINE;
    const BOOL ok = CredWriteW(&identifiant, 0);
    const DWORD erreur = ok ? ERROR_SUCCESS : GetLastError();
    SecureZeroMemory(octets.data(), octets.size());
    return erreur;
}

unsigned long supprimer(const wchar_t *cle)
{
    if (CredDeleteW(cible(cle).c_str(), CRED_TYPE_GENERIC, 0))
        return ERROR_SUCCESS;
    const DWORD erreur = GetLastError();
    return erreur == ERROR_NOT_FOUND ? ERROR_SUCCESS : erreur;
}

unsigned long traiter(const char *methode, const wchar_t *const *arguments, size_t nombre,
                      TavelinRepondreCanal repondre, void *contexte)
{
    if (nombre >= 1 && arguments[0] != nullptr && arguments[0][0] != L'\0') {
        if (std::strcmp(methode, "lire") == 0 && nombre == 1)
            return lire(arguments[0], repondre, contexte);
        if (std::strcmp(methode, "ecrire") == 0 && nombre == 2 && arguments[1] != nullptr)
            return ecrire(arguments[0], arguments[1]);
        if (std::strcmp(methode, "supprimer") == 0 && nombre == 1)
            return supprimer(arguments[0]);
    }
    return ERROR_INVALID_PARAMETER;
}

} // namespace

void tavelinGreffonStockageSecuriseEnregistrer(TavelinRegistrar *registrar)
{
    tavelinRegistrarDefinirGestionnaire(registrar, traiter);
    tavelinRegistrarPublierCanal(registrar, TAVELIN_CANAL_STOCKAGE);
}
