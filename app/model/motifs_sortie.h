#pragma once

// Les deux tables des motifs de sortie.

#include <QList>
#include <QString>

#include <utility>

// Les motifs de sortie dans l'ordre de la liste déroulante : (motif envoyé, libellé).
const QList<std::pair<QString, QString>> &motifsSortie();
// La pièce qui justifie un motif, en tournure insérée dans une phrase.
QString pieceRequisePourMotif(const QString &motif);
