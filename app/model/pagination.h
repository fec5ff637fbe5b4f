#pragma once

// Numéro de page des listes paginées (registre, historique des mouvements, journal).

#include <QtGlobal>

#include <algorithm>
#include <concepts>

// Range max(1, n) par « stocker » (l'état du notificateur de page) et le rend. Pas de
// borne haute : les appelants n'offrent la page suivante que quand elle existe.
template <std::invocable<qint64> Stocker> qint64 allerALaPage(Stocker &&stocker, qint64 n)
{
    const qint64 page = std::max<qint64>(1, n);
    stocker(page);
    return page;
}
