#pragma once

#include <nlohmann/json.hpp>

#include <QByteArray>
#include <QString>

// Tout ce qui traverse le réseau ou le fichier de réglages passe par ordered_json :
// l'ordre des clés est gardé et 2 se distingue de 2.0.
using Json = nlohmann::ordered_json;

inline QString versQString(const std::string &texte)
{
    return QString::fromUtf8(texte.data(), qsizetype(texte.size()));
}
inline std::string versStdString(const QString &texte)
{
    return texte.toStdString();
}

// Décode un texte JSON ; lève Json::parse_error sur un texte invalide.
inline Json analyserJson(const QByteArray &octets)
{
    return Json::parse(octets.constBegin(), octets.constEnd());
}

// Encodage compact (sans espaces ni retours à la ligne), UTF-8.
inline QByteArray encoderJson(const Json &valeur)
{
    return QByteArray::fromStdString(valeur.dump());
}
