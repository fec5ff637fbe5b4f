#pragma once

// Un classeur Excel minimal (une feuille de textes et de nombres), écrit sans compression :
// assez pour qu'un tableur ouvre les exports du serveur d'essai.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

using LigneClasseur = QList<QVariant>; // QString ou entier

QByteArray ecrireClasseur(const QString &feuille, const QList<LigneClasseur> &lignes);
