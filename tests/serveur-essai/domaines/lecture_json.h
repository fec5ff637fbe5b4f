#pragma once

// Lectures de champs qui tolèrent null ou un mauvais type : les fiches portent des null
// (sections non saisies) et "value(clé, défaut)" de nlohmann lève sur une clé présente mais nulle.

#include "socle/json.h"

#include <string>

inline std::string chaineDe(const Json &objet, const char *cle, std::string defaut = {})
{
    if (!objet.is_object())
        return defaut;
    const auto it = objet.find(cle);
    return it != objet.end() && it->is_string() ? it->get<std::string>() : defaut;
}

inline bool vraiDe(const Json &objet, const char *cle, bool defaut = false)
{
    if (!objet.is_object())
        return defaut;
    const auto it = objet.find(cle);
    return it != objet.end() && it->is_boolean() ? it->get<bool>() : defaut;
}

inline long long entierOu(const Json &objet, const char *cle, long long defaut = 0)
{
    if (!objet.is_object())
        return defaut;
    const auto it = objet.find(cle);
    return it != objet.end() && it->is_number_integer() ? it->get<long long>() : defaut;
}
