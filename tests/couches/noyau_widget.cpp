// Une vue dans le noyau : ne doit pas se construire.
#include "socle/conteneur.h"

#include <QWidget>

int vueDansLeNoyau()
{
    return int(sizeof(QWidget));
}
