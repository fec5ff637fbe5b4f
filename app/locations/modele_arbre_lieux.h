#pragma once

// Le modèle de l'arbre des lieux, bâti en un passage sur l'index : les racines (et les orphelins)
// puis, sous chaque lieu, ses enfants dans l'ordre du serveur. Un glisser-déposer ne le change
// pas : il demande le déplacement, et l'arbre ne bouge qu'avec la réponse du serveur.

#include "locations/index_lieux.h"

#include <QAbstractItemModel>
#include <QHash>
#include <QList>

#include <optional>

// Le type MIME d'un lieu glissé : son id en décimal.
inline const QString typeMimeLieu = QStringLiteral("application/x-tavelin-lieu");

class ModeleArbreLieux : public QAbstractItemModel {
    Q_OBJECT
public:
    enum Role {
        roleId = Qt::UserRole + 1,
        roleProfondeur,
        roleBiensSousArbre,
        roleAEnfants,
        roleSelectionne,
        roleDepotPropose,
        roleGlisse,
    };

    explicit ModeleArbreLieux(QObject *parent = nullptr);

    void remplacer(IndexLieux index);
    const IndexLieux &indexLieux() const { return index_; }
    // Sans droit de gérer les lieux : ni glisser ni déposer.
    void definirGlissementPermis(bool permis) { glissementPermis_ = permis; }
    bool glissementPermis() const { return glissementPermis_; }
    void definirSelection(std::optional<qint64> id);
    std::optional<qint64> selection() const { return selection_; }
    void definirDepotPropose(std::optional<qint64> id);
    std::optional<qint64> depotPropose() const { return depotPropose_; }
    // Le lieu qu'on glisse, tel qu'au début du geste ; rien quand le geste finit.
    void definirGlisse(std::optional<Lieu> lieu);
    const std::optional<Lieu> &glisse() const { return glisse_; }

    // La première ligne de ce lieu, invalide s'il n'est pas dans l'arbre.
    QModelIndex indexDe(qint64 id) const;
    const Lieu *lieuDe(const QModelIndex &index) const;
    int nombreLieux() const { return int(noeuds_.size()); }

    QModelIndex index(int rangee, int colonne, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &enfant) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    Qt::DropActions supportedDragActions() const override { return Qt::MoveAction; }
    Qt::DropActions supportedDropActions() const override { return Qt::MoveAction; }
    // Une cible invalide est la zone de la racine.
    bool canDropMimeData(const QMimeData *donnees, Qt::DropAction action, int rangee, int colonne,
                         const QModelIndex &parent) const override;
    bool dropMimeData(const QMimeData *donnees, Qt::DropAction action, int rangee, int colonne,
                      const QModelIndex &parent) override;

Q_SIGNALS:
    // Un dépôt accepté : le lieu glissé et son nouveau parent (rien : la racine).
    void deplacementDemande(const Lieu &lieu, std::optional<qint64> parent);
    // Le lieu choisi ou la cible proposée d'un dépôt a changé.
    void surbrillanceChangee();

private:
    struct Noeud {
        Lieu lieu;
        int parent = -1;
        int rangee = 0;
        int profondeur = 0;
        QList<int> enfants;
    };
    std::optional<Lieu> lieuDuMime(const QMimeData *donnees) const;
    void signalerLigne(std::optional<qint64> id, int role);

    IndexLieux index_;
    std::vector<Noeud> noeuds_;
    QList<int> racines_;
    QHash<qint64, int> premierNoeud_;
    bool glissementPermis_ = false;
    std::optional<qint64> selection_;
    std::optional<qint64> depotPropose_;
    std::optional<Lieu> glisse_;
};
