#pragma once

#include <QDir>
#include <QString>
#include <QWidget>

// Enregistre l'image d'une vue sous <build>/captures pour qu'on la regarde.
inline QString enregistrerCapture(QWidget *vue, const QString &nom)
{
    const QString dossier =
        qEnvironmentVariable("TAVELIN_DOSSIER_CAPTURES", QDir::tempPath() + QStringLiteral("/captures"));
    QDir().mkpath(dossier);
    const QString chemin = QDir(dossier).filePath(nom + QStringLiteral(".png"));
    vue->grab().save(chemin);
    return chemin;
}
