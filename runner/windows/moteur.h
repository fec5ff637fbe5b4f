#pragma once

// Interface C du moteur d'interface que le programme héberge (bibliothèque tavelin_moteur.dll).
// Deux mises en œuvre : la couche Qt qui charge la bibliothèque de l'application, et le moteur
// simulé des essais. Interface C pour que le programme ne dépende ni de Qt ni d'un compilateur.

#include <windows.h>

#include <stddef.h>

#ifdef TAVELIN_MOTEUR_INTERNE
#define TAVELIN_MOTEUR_API __declspec(dllexport)
#else
#define TAVELIN_MOTEUR_API __declspec(dllimport)
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef struct TavelinMoteur TavelinMoteur;
typedef struct TavelinVue TavelinVue;
typedef struct TavelinControleurVue TavelinControleurVue;
typedef struct TavelinRegistrar TavelinRegistrar;

// Ce que le moteur doit charger. Les chemins relatifs partent du dossier du programme.
typedef struct TavelinProjetMoteur {
    const wchar_t *dossierActifs;
    const wchar_t *fichierIcu;
    const wchar_t *bibliothequeApplication;
    const char *const *arguments; // UTF-8, dans l'ordre
    size_t nombreArguments;
} TavelinProjetMoteur;

typedef void (*TavelinRappelImage)(void *contexte);

// Canal de messages d'un greffon. L'application appelle une méthode avec des arguments
// UTF-16 ; le greffon répond (au plus une fois) par un texte UTF-16 au moyen de `repondre`, et
// rend 0 ou un code d'erreur Win32 : ERROR_NOT_FOUND quand il n'y a rien, ERROR_CANCELLED
// quand l'utilisateur a renoncé. Appelé sur le fil de la fenêtre.
typedef void (*TavelinRepondreCanal)(void *contexte, const wchar_t *texte, size_t longueur);
typedef unsigned long (*TavelinGestionnaireCanal)(const char *methode, const wchar_t *const *arguments,
                                                  size_t nombreArguments, TavelinRepondreCanal repondre,
                                                  void *contexte);

// Démarre le moteur sur le projet et crée sa vue de la taille donnée (pixels physiques).
// Rend toujours un contrôleur, à libérer ; son moteur ou sa vue sont nuls quand le démarrage a échoué.
TAVELIN_MOTEUR_API TavelinControleurVue *tavelinCreerControleurVue(int largeur, int hauteur,
                                                                   const TavelinProjetMoteur *projet);
// Libère le contrôleur : le moteur et sa vue finissent avec lui.
TAVELIN_MOTEUR_API void tavelinLibererControleurVue(TavelinControleurVue *controleur);
TAVELIN_MOTEUR_API TavelinMoteur *tavelinMoteurDuControleur(TavelinControleurVue *controleur);
TAVELIN_MOTEUR_API TavelinVue *tavelinVueDuControleur(TavelinControleurVue *controleur);
// Fenêtre native de la vue, à héberger comme fenêtre enfant.
TAVELIN_MOTEUR_API HWND tavelinFenetreDeVue(TavelinVue *vue);
// Demande au moteur de produire une image même si rien n'a changé.
TAVELIN_MOTEUR_API void tavelinForcerImage(TavelinControleurVue *controleur);
// Message de la fenêtre principale offert au moteur d'abord ; non nul quand il l'a traité,
// avec le résultat à rendre dans *resultat.
TAVELIN_MOTEUR_API int tavelinTraiterMessageFenetre(TavelinControleurVue *controleur, HWND fenetre, UINT message,
                                                    WPARAM wparam, LPARAM lparam, LRESULT *resultat);

// Rappel appelé une fois, sur le fil de la fenêtre, quand la prochaine image est dessinée.
TAVELIN_MOTEUR_API void tavelinApresProchaineImage(TavelinMoteur *moteur, TavelinRappelImage rappel, void *contexte);
TAVELIN_MOTEUR_API void tavelinRechargerPolices(TavelinMoteur *moteur);
// Registrar d'un greffon, désigné par son nom d'enregistrement ; il vit autant que le moteur.
TAVELIN_MOTEUR_API TavelinRegistrar *tavelinRegistrarGreffon(TavelinMoteur *moteur, const char *nomGreffon);
// Un greffon annonce le canal de messages nommé par lequel l'application le joint.
TAVELIN_MOTEUR_API void tavelinRegistrarPublierCanal(TavelinRegistrar *registrar, const char *canal);
// Ce qui traite les messages du canal que ce registrar publiera ; à donner avant de publier.
TAVELIN_MOTEUR_API void tavelinRegistrarDefinirGestionnaire(TavelinRegistrar *registrar,
                                                            TavelinGestionnaireCanal gestionnaire);

// DPI d'un moniteur selon le moteur (96 = 100 %).
TAVELIN_MOTEUR_API UINT tavelinDpiMoniteur(HMONITOR moniteur);
// Après l'ouverture d'une console : le moteur recale ses propres flux de sortie.
TAVELIN_MOTEUR_API void tavelinResynchroniserSorties(void);

#ifdef __cplusplus
}
#endif
