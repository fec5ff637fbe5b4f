#pragma once

// L'effet comptable d'une sortie tel que le serveur le calcule.

#include "model/motifs_sortie.h"
#include "model/mouvements.h"

#include <QList>
#include <QWidget>

#include <utility>

class QVBoxLayout;

// Le panneau de l'effet : montants, TVA, avertissements et, sur demande, les écritures. Le choix
// de voir les écritures tient tant que le panneau reste à l'écran, aperçu après aperçu.
class EffetSortie : public QWidget {
    Q_OBJECT
public:
    explicit EffetSortie(const ApercuSortie &apercu, QWidget *parent = nullptr);

    void definirApercu(const ApercuSortie &apercu);
    bool ecrituresVisibles() const { return ecrituresVisibles_; }
    void basculerEcritures();

Q_SIGNALS:
    // Le panneau a été refait (nouvel aperçu, écritures montrées ou cachées) : sa taille change.
    void contenuChange();

protected:
    void paintEvent(QPaintEvent *evenement) override;

private:
    void remplir();

    ApercuSortie apercu_;
    bool ecrituresVisibles_ = false;
    QVBoxLayout *colonne_ = nullptr;
};
