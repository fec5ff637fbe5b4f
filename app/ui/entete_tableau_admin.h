#pragma once

#include "ui/liste_enregistrements.h"

#include <QList>
#include <QRectF>
#include <QStringList>

class QStandardItemModel;

// Bandeau des titres de colonnes au-dessus des tableaux de l'administration : l'en-tête des
// listes, sur `surfaceDouce` et sans filet. Le i-ième titre prend le i-ième poids de 5, 3, 2,
// 3, 2 ; la marge de droite laisse la place de la colonne d'actions des lignes.
class EnteteTableauAdministration : public EnteteListe {
    Q_OBJECT
public:
    // Plus de cinq titres : std::invalid_argument (il n'y a que cinq poids).
    explicit EnteteTableauAdministration(const QStringList &titres, QWidget *parent = nullptr);

    QStringList titres() const { return titres_; }
    // Les cellules des titres pour la largeur actuelle.
    QList<QRectF> cellules() const;

    static constexpr int poids[5] = {5, 3, 2, 3, 2};

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    QRectF zoneTitre(const QRect &rect, int section) const override;
    void resizeEvent(QResizeEvent *evenement) override;
    void changeEvent(QEvent *evenement) override;

private:
    void placerSections();

    QStringList titres_;
    QStandardItemModel *modele_;
};
