// Greffon : annonce au moteur le canal par lequel l'application joint ce service.
#define TAVELIN_GREFFON_INTERNE
#include "greffons.h"

void tavelinGreffonStockageSecuriseEnregistrer(TavelinRegistrar *registrar)
{
    tavelinRegistrarPublierCanal(registrar, TAVELIN_CANAL_STOCKAGE);
}
