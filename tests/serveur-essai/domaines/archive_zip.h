#pragma once

// Une archive zip sans compression (méthode « stored »), assez pour qu'un outil d'archives
// l'ouvre : l'archive de remise d'un dossier du serveur d'essai.

#include <QByteArray>
#include <QList>
#include <QString>

#include <utility>

QByteArray ecrireArchiveZip(const QList<std::pair<QString, QByteArray>> &fichiers);
