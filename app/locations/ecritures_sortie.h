#pragma once

// Les écritures qu'une sortie générera, telles que le serveur les prévoit : pour chacune, sa
// date et son libellé, puis ses lignes en compte, débit et crédit.

#include "model/mouvements.h"

#include <QWidget>

class EcrituresSortie : public QWidget {
    Q_OBJECT
public:
    explicit EcrituresSortie(const QList<EcritureSortie> &ecritures, QWidget *parent = nullptr);
};

// Le texte d'une cellule de montant : vide sous 1 F (l'autre colonne porte la ligne).
QString celluleMontantEcriture(qint64 montant);
