#pragma once

// Les chiffres du dossier, calculés d'une seule façon pour le tableau de bord, les statistiques
// du registre et les états de l'exercice : sur les biens de l'exercice courant, comme la clôture
// les calcule (un bien en cours ou sans mise en service ne compte pas parmi les biens en service).

#include "contexte_essai.h"
#include "domaines/etat_exercices.h"

#include <QMap>
#include <QString>

struct PosteChiffres {
    QString libelle;
    qint64 biens = 0, brut = 0, vnc = 0;
};

struct ChiffresDossier {
    qint64 biens = 0, composants = 0, aQualifier = 0, sortis = 0;
    qint64 valeurOrigine = 0, valeurNette = 0, dotations = 0, totalementAmortis = 0;
    QMap<QString, PosteChiffres> postes; // par code de rubrique du bilan
};

// L'exercice courant : le plus ancien encore ouvert, sinon le dernier ; nul sans exercice.
ExerciceEssai *exerciceCourant(ExercicesDossier &dossier);

// Le registre suit l'exercice courant : sa fin d'exercice et la valeur nette de chaque bien.
void suivreExerciceCourant(ContexteEssai &contexte, qint64 dossier);

// En service : au registre, mis en service et pas en cours.
bool estEnService(const Json &bien);

ChiffresDossier chiffresDossier(ContexteEssai &contexte, qint64 dossier);
