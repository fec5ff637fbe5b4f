#include "socle/ui/navigation.h"

QString cheminFicheBien(qint64 bien)
{
    return QStringLiteral("/biens/") + QString::number(bien);
}

QString cheminRegistre()
{
    return QStringLiteral("/registre");
}

QString cheminInventaires()
{
    return QStringLiteral("/inventaires");
}

QString cheminCampagne(qint64 campagne)
{
    return QStringLiteral("/inventaires/") + QString::number(campagne);
}

void allerFicheBien(Conteneur &conteneur, qint64 bien)
{
    conteneur.lire(routeurProvider)->aller(cheminFicheBien(bien));
}

void allerRegistre(Conteneur &conteneur)
{
    conteneur.lire(routeurProvider)->aller(cheminRegistre());
}

void allerInventaires(Conteneur &conteneur)
{
    conteneur.lire(routeurProvider)->aller(cheminInventaires());
}

void allerCampagne(Conteneur &conteneur, qint64 campagne)
{
    conteneur.lire(routeurProvider)->aller(cheminCampagne(campagne));
}
