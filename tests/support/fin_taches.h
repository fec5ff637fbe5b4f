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

#include <functional>

// fermer() referme ce qu'une tâche ouvrirait encore en finissant (un dialogue sur une erreur) ;
// appelé avant chaque attente. Rend faux (et le dit) si des tâches restent suspendues, sur
// l'horloge manuelle par exemple : elles ne trouveront plus le conteneur, qu'elles vérifient.
inline bool finirTaches(int avant, ServeurFactice *serveur, const std::function<void()> &fermer = {},
                        int limiteMs = 5000)
{
    const auto finies = [&] {
        if (fermer)
            fermer();
        return tachesEnCours() <= avant;
    };
    QCoreApplication::processEvents();
    if (finies())
        return true;
    if (serveur)
        serveur->couperConnexions();
    if (QTest::qWaitFor(finies, limiteMs))
        return true;
    qWarning().noquote() << "Banc :" << tachesEnCours() - avant << "tâche(s) encore suspendue(s) à la fin de l'essai";
    return false;
}
