#pragma once

// L'arbre des lieux de l'écran des lieux : la vue (QTreeView peinte par son délégué, chevrons,
// glisser-déposer d'un lieu sur un autre) et, sous elle, la zone qui remet un lieu à la racine.
// La sélection et l'ensemble des lieux repliés appartiennent à l'écran ; l'arbre les montre.

#include "locations/modele_arbre_lieux.h"
#include "locations/surbrillance_lignes.h"

#include <QSet>
#include <QStyledItemDelegate>
#include <QTreeView>
#include <QWidget>

#include <optional>

class TextePeint;

// Une ligne : retrait 20 × profondeur + 10, chevron, icône, nom, « fermé », nombre de biens ; le
// fond du lieu choisi et de la cible d'un dépôt suit le niveau de leur surbrillance.
class DelegueArbreLieux : public QStyledItemDelegate {
    Q_OBJECT
public:
    DelegueArbreLieux(const SurbrillanceLignes *selection, const SurbrillanceLignes *depot, QObject *parent = nullptr);
    void paint(QPainter *peintre, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    static constexpr int hauteurLigne = 38;
    // Le créneau du chevron d'une ligne de cette profondeur, en x dans la ligne.
    static QRect zoneChevron(const QRect &ligne, int profondeur);

private:
    const SurbrillanceLignes *selection_;
    const SurbrillanceLignes *depot_;
};

class VueArbreLieux : public QTreeView {
    Q_OBJECT
public:
    explicit VueArbreLieux(ModeleArbreLieux *modele, QWidget *parent = nullptr);

    ModeleArbreLieux *modeleLieux() const { return modele_; }
    // Après une relecture : tout déplié, sauf les lieux de l'ensemble.
    void restaurerReplis(const QSet<qint64> &replies);
    void definirSelection(std::optional<qint64> id);
    QRect rectangleLieu(qint64 id) const;
    SurbrillanceLignes *surbrillanceSelection() const { return selection_; }
    SurbrillanceLignes *surbrillanceDepot() const { return depot_; }

    QSize sizeHint() const override;
    static constexpr int hauteurMax = 560;

Q_SIGNALS:
    void lieuChoisi(qint64 id);
    void lieuBascule(qint64 id, bool replie);

protected:
    void mousePressEvent(QMouseEvent *evenement) override;
    void startDrag(Qt::DropActions actions) override;
    void dragEnterEvent(QDragEnterEvent *evenement) override;
    void dragMoveEvent(QDragMoveEvent *evenement) override;
    void dragLeaveEvent(QDragLeaveEvent *evenement) override;
    void dropEvent(QDropEvent *evenement) override;
    void currentChanged(const QModelIndex &courant, const QModelIndex &precedent) override;

private:
    bool accepterIci(QDropEvent *evenement);

    ModeleArbreLieux *modele_;
    SurbrillanceLignes *selection_;
    SurbrillanceLignes *depot_;
    bool restauration_ = false;
};

// « Glissez un lieu sur un autre… » : sous les lignes, la cible de la racine.
class ZoneDepotRacine : public QWidget {
    Q_OBJECT
public:
    explicit ZoneDepotRacine(ModeleArbreLieux *modele, QWidget *parent = nullptr);
    bool proposee() const { return proposee_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *evenement) override;
    void dragEnterEvent(QDragEnterEvent *evenement) override;
    void dragMoveEvent(QDragMoveEvent *evenement) override;
    void dragLeaveEvent(QDragLeaveEvent *evenement) override;
    void dropEvent(QDropEvent *evenement) override;

private:
    void definirProposee(bool oui);

    ModeleArbreLieux *modele_;
    TextePeint *texte_;
    bool proposee_ = false;
};

// La carte de l'arbre : les lignes puis, quand on peut déplacer les lieux, la zone de la racine.
class ArbreLieux : public QWidget {
    Q_OBJECT
public:
    explicit ArbreLieux(QWidget *parent = nullptr);

    ModeleArbreLieux *modele() const { return modele_; }
    VueArbreLieux *vue() const { return vue_; }
    ZoneDepotRacine *zoneRacine() const { return zone_; }

    // L'index, la sélection et les replis de l'écran ; le déplacement permis ou non.
    void afficher(IndexLieux index, std::optional<qint64> selection, const QSet<qint64> &replies, bool deplacer);

private:
    ModeleArbreLieux *modele_;
    VueArbreLieux *vue_;
    ZoneDepotRacine *zone_;
};
