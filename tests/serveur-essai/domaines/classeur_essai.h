#pragma once

// Les classeurs Excel du serveur d'essai : les exports écrits par libxlsxwriter (une feuille de
// textes et de nombres), et la première feuille d'un classeur reçu, lue par libzip et
// QXmlStreamReader (chaînes partagées, nombres, dates).

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

using LigneClasseur = QList<QVariant>; // QString ou entier

// Le classeur d'une feuille ; vide si l'écriture échoue.
QByteArray ecrireClasseur(const QString &feuille, const QList<LigneClasseur> &lignes);

// Les lignes de la première feuille, chaque cellule en texte : un nombre entier sans décimales,
// une date au format année-mois-jour ; rien si le fichier n'est pas un classeur lisible.
std::optional<QList<QStringList>> lireClasseur(const QByteArray &octets);
