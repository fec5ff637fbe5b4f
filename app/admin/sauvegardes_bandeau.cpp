#include "admin/sauvegardes_bandeau.h"

BandeauSauvegardes::BandeauSauvegardes(Conteneur &, QMargins, QWidget *parent) : QWidget(parent)
{
    hide();
}
