#include "shell/raccourcis.h"

QCoro::Task<> ouvrirDialogueRaccourcis(QWidget *, Conteneur &)
{
    co_return;
}
