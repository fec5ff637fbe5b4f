#pragma once

// Fin d'un banc d'essai : aucune tâche lancée pendant l'essai ne survit au conteneur qu'elle
// utilise. Les réponses encore attendues du serveur factice sont coupées (ce qui les attendait
// finit en erreur), puis on attend la fin des tâches lancées depuis le début du banc.

#include "socle/taches.h"
#include "socle/taches_en_cours.h"
#include "support/serveur_factice.h"

#include <QCoreApplication>
#include <QDebug>
#include <QTest>

// Rend faux (et le dit) si des tâches restent suspendues, sur l'horloge manuelle par exemple.
inline bool finirTaches(int avant, ServeurFactice *serveur, int limiteMs = 5000)
{
    QCoreApplication::processEvents();
    if (tachesEnCours() <= avant)
        return true;
    if (serveur)
        serveur->couperConnexions();
    if (QTest::qWaitFor([avant] { return tachesEnCours() <= avant; }, limiteMs))
        return true;
    qWarning().noquote() << "Banc : " << tachesEnCours() - avant << " tâche(s) encore suspendue(s) à la fin de l'essai";
    return false;
}
