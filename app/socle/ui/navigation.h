#pragma once

#include "socle/conteneur.h"
#include "socle/ui/routeur.h"

#include <memory>

// Le routeur de l'application, construit une fois pour sa durée de vie. Il relance la
// redirection à chaque changement de l'état de la session. Sa table de routes est celle du shell.
extern const Provider<std::shared_ptr<Routeur>> routeurProvider;

// Les chemins des routes qu'ouvrent les écrans ou que montre un fil d'Ariane, écrits une seule fois.
QString cheminFicheBien(qint64 bien);
QString cheminRegistre();
QString cheminInventaires();
QString cheminCampagne(qint64 campagne);

// Les routes qu'ouvrent les écrans.
void allerFicheBien(Conteneur &conteneur, qint64 bien);
void allerRegistre(Conteneur &conteneur);
void allerInventaires(Conteneur &conteneur);
void allerCampagne(Conteneur &conteneur, qint64 campagne);
