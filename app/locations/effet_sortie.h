#pragma once

// L'effet comptable d'une sortie tel que le serveur le calcule, et les deux tables des motifs.

#include "model/mouvements.h"

#include <QList>
#include <QWidget>

#include <utility>

// Les motifs de sortie dans l'ordre de la liste déroulante : (motif envoyé, libellé).
const QList<std::pair<QString, QString>> &motifsSortie();
// La pièce qui justifie un motif, en tournure insérée dans une phrase.
QString pieceRequisePourMotif(const QString &motif);

class EffetSortie : public QWidget {
    Q_OBJECT
public:
    explicit EffetSortie(const ApercuSortie &apercu, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *evenement) override;
};
