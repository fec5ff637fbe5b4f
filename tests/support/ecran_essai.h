#pragma once

// Un écran hors écran de la taille voulue (la plate-forme « offscreen » en donne un de
// 800 × 800) : à appeler avant de créer l'application, dans le main d'un essai.

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QString>

inline void preparerEcranEssai(int largeur, int hauteur)
{
    if (qgetenv("QT_QPA_PLATFORM") != "offscreen")
        return;
    const QString chemin = QDir::temp().filePath(QStringLiteral("tavelin-ecran-%1x%2-%3.json")
                                                     .arg(largeur)
                                                     .arg(hauteur)
                                                     .arg(QCoreApplication::applicationPid()));
    QFile fichier(chemin);
    if (!fichier.open(QIODevice::WriteOnly))
        return;
    fichier.write(QStringLiteral(R"({"screens":[{"name":"essai","x":0,"y":0,"width":%1,"height":%2,)"
                                 R"("logicalDpi":96,"logicalBaseDpi":96,"dpr":1}]})")
                      .arg(largeur)
                      .arg(hauteur)
                      .toUtf8());
    fichier.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + chemin.toUtf8());
}
