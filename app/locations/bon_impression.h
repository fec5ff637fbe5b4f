#pragma once

// « Imprimer le bon » du détail d'un bon : le PDF fait pour le dossier courant, puis le
// dialogue d'impression du système ouvert en A4 avec 2 cm de marges, sous le numéro du bon.

#include "model/mouvements.h"
#include "socle/conteneur.h"
#include "socle/services_plateforme.h"

#include <QCoro/QCoroTask>

class QWidget;

// A4 portrait, 2 cm de marges : le format que le dialogue propose d'abord.
FormatPage formatImpressionBon();

// Un document qui ne se fait pas ou une impression qui échoue montre « L’impression a échoué : »
// et la raison dans la barre de messages, en erreur, tant que l'écran est affiché. Une
// annulation ne dit rien.
QCoro::Task<> imprimerBon(QWidget *contexte, Conteneur &conteneur, BonTransfert bon);
