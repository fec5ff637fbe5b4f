#pragma once

// Réponses des opérations de campagne qui ne sont pas un enregistrement : bilan de la
// validation et aperçu du procès-verbal.

#include "model/inventaire.h"
#include "model/lecture.h"
#include "model/proces_verbal.h"

#include <QList>

struct ApercuProcesVerbal {
    QList<AgentInventaire> comptes; // qui peut signer dans l'application
    ContenuProcesVerbal data;       // contenu brouillon
};

// "bilan" du corps : chaque entrée en entier (nombre tronqué, null compté 0) ; vide quand
// "bilan" n'est pas un objet. Toute autre valeur lève ErreurFormat.
CarteOrdonnee<qint64> lireBilanValidationJson(const ValeurLue &corps);
// "comptes" (pas une liste : vide) et l'objet "data" (indulgent).
ApercuProcesVerbal lireApercuProcesVerbalJson(const ValeurLue &corps);
