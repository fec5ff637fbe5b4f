#pragma once

// Les archives zip du serveur d'essai, par libzip : l'archive de remise d'un dossier, et la lecture
// des fichiers d'un classeur reçu.

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

// Une archive des fichiers donnés, compressés ; vide si libzip échoue.
QByteArray ecrireArchiveZip(const QList<std::pair<QString, QByteArray>> &fichiers);

// Le fichier de ce nom dans l'archive ; rien si l'archive ne se lit pas ou ne le contient pas.
std::optional<QByteArray> lireFichierZip(const QByteArray &archive, const QString &nom);
