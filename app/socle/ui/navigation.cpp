/*
 * Each helper reads the shared router from the container and replaces its location with a path;
 * record screens append the decimal id, so campaign 12 opens /inventaires/12.
 */
#include "socle/ui/navigation.h"

void allerFicheBien(Conteneur &conteneur, qint64 bien)
{
    conteneur.lire(routeurProvider)->aller(QStringLiteral("/biens/") + QString::number(bien));
}

void allerRegistre(Conteneur &conteneur)
{
    conteneur.lire(routeurProvider)->aller(QStringLiteral("/registre"));
}

void allerInventaires(Conteneur &conteneur)
{
    conteneur.lire(routeurProvider)->aller(QStringLiteral("/inventaires"));
}

void allerCampagne(Conteneur &conteneur, qint64 campagne)
{
    conteneur.lire(routeurProvider)->aller(QStringLiteral("/inventaires/") + QString::number(campagne));
}
