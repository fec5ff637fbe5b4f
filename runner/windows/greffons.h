#pragma once

// Les quatre greffons de plate-forme, bibliothèques livrées à côté du programme et liées par import.
// Chacun reçoit le registrar que le moteur donne pour son nom d'enregistrement.

#include "moteur.h"

#ifdef TAVELIN_GREFFON_INTERNE
#define TAVELIN_GREFFON_API __declspec(dllexport)
#else
#define TAVELIN_GREFFON_API __declspec(dllimport)
#endif

#ifdef __cplusplus
extern "C" {
#endif

// Dialogues d'ouverture et d'enregistrement de fichiers.
TAVELIN_GREFFON_API void tavelinGreffonFichiersEnregistrer(TavelinRegistrar *registrar);
// Stockage sécurisé par utilisateur.
TAVELIN_GREFFON_API void tavelinGreffonStockageSecuriseEnregistrer(TavelinRegistrar *registrar);
// Impression par le dialogue du système.
TAVELIN_GREFFON_API void tavelinGreffonImpressionEnregistrer(TavelinRegistrar *registrar);
// Ouverture de documents et d'adresses par l'application par défaut.
TAVELIN_GREFFON_API void tavelinGreffonOuvertureEnregistrer(TavelinRegistrar *registrar);

// Point d'accroche des essais : l'appel au shell de Windows des greffons d'impression et
// d'ouverture (ShellExecuteW) ; nul rétablit celui du système.
typedef HINSTANCE(WINAPI *TavelinExecuterShell)(HWND, LPCWSTR, LPCWSTR, LPCWSTR, LPCWSTR, INT);
TAVELIN_GREFFON_API void tavelinGreffonImpressionRemplacerShell(TavelinExecuterShell executer);
TAVELIN_GREFFON_API void tavelinGreffonOuvertureRemplacerShell(TavelinExecuterShell executer);

#ifdef __cplusplus
}
#endif

// Noms d'enregistrement et canaux, partagés par les greffons et les essais.
#define TAVELIN_GREFFON_NOM_FICHIERS "TavelinFichiers"
#define TAVELIN_GREFFON_NOM_STOCKAGE "TavelinStockageSecurise"
#define TAVELIN_GREFFON_NOM_IMPRESSION "TavelinImpression"
#define TAVELIN_GREFFON_NOM_OUVERTURE "TavelinOuverture"
#define TAVELIN_CANAL_FICHIERS "tavelin/fichiers"
#define TAVELIN_CANAL_STOCKAGE "tavelin/stockage_securise"
#define TAVELIN_CANAL_IMPRESSION "tavelin/impression"
#define TAVELIN_CANAL_OUVERTURE "tavelin/ouverture"
