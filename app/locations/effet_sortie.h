#pragma once

// L'effet comptable d'une sortie tel que le serveur le calcule.

#include "model/motifs_sortie.h"
#include "model/mouvements.h"

#include <QList>
#include <QWidget>

#include <utility>

class QVBoxLayout;
struct StyleTexte;

// La désignation d'un bien dans une phrase des dialogues de sortie : au plus `lignes` lignes de
// `largeur` px dans `style`, coupée d'une ellipse au-delà, pour que la fin de la phrase (la
// date, ce qui suit) reste lisible ; le texte entier va en infobulle.
QString designationDansPhrase(const QString &designation, const StyleTexte &style, int largeur, int lignes);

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
