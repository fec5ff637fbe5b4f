#pragma once

#include <QHash>
#include <QString>

#include <optional>

// Correspondance d'un chemin avec un motif de route ("/biens/:id").
struct Correspondance {
    QString location;
    QString motif;
    QHash<QString, QString> parametres;

    // Paramètre lu comme entier décimal ; 0 quand il ne se lit pas ainsi.
    qint64 parametreEntier(const QString &nom) const;
};

std::optional<Correspondance> correspondre(const QString &motif, const QString &location);
// Un texte lu comme entier décimal, sinon 0.
qint64 lireParametreEntier(const QString &texte);
