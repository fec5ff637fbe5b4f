/*
 * The coroutine ends at once, so its awaiter continues without delay.
 */
#include "register/autres_saisies.h"

QCoro::Task<> ouvrirAcomptes(QWidget *, Conteneur &)
{
    co_return;
}
