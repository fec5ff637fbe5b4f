#pragma once

#include <QStringList>

// Les familles de la chasse fixe, dans l'ordre : Menlo, Consolas, puis DejaVu Sans Mono que
// l'application livre (chargerPolices), pour ne jamais dépendre de la « monospace » de la machine.
QStringList famillesChasseFixe();
