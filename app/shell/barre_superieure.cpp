#include "shell/barre_superieure.h"

BarreSuperieure::BarreSuperieure(Conteneur &, const Session &, DossierAutorisePtr, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("barre-superieure"));
}
