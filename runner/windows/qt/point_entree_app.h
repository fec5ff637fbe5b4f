#pragma once

// Ce que la bibliothèque de l'application (data\app.so) exporte pour la couche Qt du moteur.

#include "moteur.h"

#ifdef __cplusplus
extern "C" {
#endif

// Crée la vue racine de l'application (un QWidget, rendu comme void *) avec les arguments du
// point d'entrée en UTF-8. L'appelant la possède. QApplication existe déjà.
typedef void *(*TavelinCreerVueApplication)(int nombreArguments, const char *const *arguments);

// Un greffon a publié ce canal : l'application fait passer le service correspondant par son
// gestionnaire (nul si le greffon n'en a pas donné) au lieu de la mise en œuvre portable.
typedef void (*TavelinActiverCanal)(const char *canal, TavelinGestionnaireCanal gestionnaire);

#ifdef __cplusplus
}
#endif

#define TAVELIN_POINT_ENTREE_VUE "tavelinCreerVueApplication"
#define TAVELIN_POINT_ENTREE_CANAL "tavelinActiverCanal"
