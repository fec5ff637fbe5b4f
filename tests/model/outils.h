#pragma once

#include "model/lecture.h"

#include <QByteArray>

// Les tables de cas écrivent leurs valeurs en texte JSON.
inline Json json(const QByteArray &texte)
{
    return Json::parse(texte.constBegin(), texte.constEnd());
}

// Vrai quand la lecture lève ErreurFormat (et rien d'autre).
template <typename F> bool echoue(F &&lire)
{
    try {
        (void)lire();
        return false;
    } catch (const ErreurFormat &) {
        return true;
    }
}
