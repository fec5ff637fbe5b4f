#pragma once

#include <QList>

#include <optional>

// Le premier élément d'une liste, ou rien pour une liste vide.
template <class T> std::optional<T> premierOuNul(const QList<T> &liste)
{
    if (liste.isEmpty())
        return std::nullopt;
    return liste.first();
}
