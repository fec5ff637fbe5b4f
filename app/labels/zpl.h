#pragma once

// Les travaux ZPL des imprimantes d'étiquettes thermiques : un format autonome par étiquette,
// à 8 points par millimètre, QR code ou Code 128 du numéro, en-tête, numéro, désignation et,
// en QR, le lieu. Texte déclaré en UTF-8 (^CI28), lignes terminées par un saut de ligne.

#include "labels/formats_planche.h"

#include <QByteArray>
#include <QList>
#include <QString>

// Chaque « ^ », « ~ » et caractère de contrôle devient une espace, chaque suite de blancs une espace, bouts retirés.
QString nettoyerTexteZpl(const QString &texte);
// Arrondi à l'entier le plus proche, moitiés loin de zéro.
int arrondirPoints(double valeur);

QString genererZpl(const QList<EtiquetteAImprimer> &etiquettes, const OptionsImpression &options,
                   const QString &entete);
QByteArray encoderOctets(const QString &texte);
