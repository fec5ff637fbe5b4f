/*
 * Turns the flat index into a tree of nodes stored in one vector, and serves it to Qt views. The
 * internal id of a model index is a position in that vector, which is what links index, parent,
 * data and flags. Selection, proposed drop target and dragged place are kept beside the nodes and
 * reach the view as roles. A drop is checked against the place rules and then leaves as a signal,
 * without touching the nodes.
 */
#include "locations/modele_arbre_lieux.h"

#include <QMimeData>

ModeleArbreLieux::ModeleArbreLieux(QObject *parent) : QAbstractItemModel(parent) {}

void ModeleArbreLieux::remplacer(IndexLieux index)
{
    // Positions in the node vector change meaning here, so views must discard their indexes; the
    // reset pair has to enclose the whole rebuild. Selection and drop target are held as place
    // ids, so they carry over to the new tree.
    beginResetModel();
    index_ = std::move(index);
    noeuds_.clear();
    racines_.clear();
    premierNoeud_.clear();
    const QList<Lieu> &lieux = index_.lieux();
    // Un passage pour ranger chaque lieu sous son parent, les mêmes règles que listerSousLieux :
    // sans parent, ou d'un parent absent de l'index, le lieu est une racine.
    QHash<qint64, QList<int>> parParent;
    QList<int> racines;
    for (int i = 0; i < lieux.size(); ++i) {
        const Lieu &lieu = lieux.at(i);
        if (!lieu.parentId || !index_[lieu.parentId])
            racines.append(i);
        else
            parParent[*lieu.parentId].append(i);
    }
    noeuds_.reserve(lieux.size());
    // Parcours en profondeur sans récursion : une pile de (position dans la liste, nœud parent).
    std::vector<std::pair<int, int>> pile;
    // Pushed in reverse so that the first root is popped first, which keeps the order of the list.
    // The children are pushed the same way below.
    for (auto it = racines.crbegin(); it != racines.crend(); ++it)
        pile.emplace_back(*it, -1);
    while (!pile.empty()) {
        const auto [position, parent] = pile.back();
        pile.pop_back();
        const int n = int(noeuds_.size());
        Noeud noeud{lieux.at(position), parent, 0, parent < 0 ? 0 : noeuds_[parent].profondeur + 1, {}};
        // A parent is stored before its children are popped, so its node already exists. This
        // reference may point inside the node vector, so it is used up before push_back. The row
        // is the number of siblings already placed: the third child gets row 2.
        QList<int> &freres = parent < 0 ? racines_ : noeuds_[parent].enfants;
        noeud.rangee = int(freres.size());
        freres.append(n);
        // Read now, because the node is moved from on the next line.
        const qint64 id = noeud.lieu.id;
        noeuds_.push_back(std::move(noeud));
        // Un id reçu deux fois : ses enfants vont sous sa première ligne, une seule fois.
        if (premierNoeud_.contains(id))
            continue;
        premierNoeud_.insert(id, n);
        const QList<int> enfants = parParent.take(id);
        for (auto it = enfants.crbegin(); it != enfants.crend(); ++it)
            pile.emplace_back(*it, n);
    }
    endResetModel();
}

void ModeleArbreLieux::signalerLigne(std::optional<qint64> id, int role)
{
    if (!id)
        return;
    // A place that has left the tree since gives an invalid index, and no signal is sent.
    const QModelIndex i = indexDe(*id);
    if (i.isValid())
        Q_EMIT dataChanged(i, i, {role});
}

void ModeleArbreLieux::definirSelection(std::optional<qint64> id)
{
    if (id == selection_)
        return;
    // The old id is saved and the new state set before signalling, because views call data() again
    // in response. Both rows need it: one loses the highlight, the other gains it.
    const std::optional<qint64> ancien = selection_;
    selection_ = id;
    signalerLigne(ancien, roleSelectionne);
    signalerLigne(id, roleSelectionne);
    Q_EMIT surbrillanceChangee();
}

void ModeleArbreLieux::definirDepotPropose(std::optional<qint64> id)
{
    if (id == depotPropose_)
        return;
    const std::optional<qint64> ancien = depotPropose_;
    depotPropose_ = id;
    signalerLigne(ancien, roleDepotPropose);
    signalerLigne(id, roleDepotPropose);
    Q_EMIT surbrillanceChangee();
}

void ModeleArbreLieux::definirGlisse(std::optional<Lieu> lieu)
{
    const std::optional<qint64> ancien = glisse_ ? std::optional<qint64>(glisse_->id) : std::nullopt;
    glisse_ = std::move(lieu);
    signalerLigne(ancien, roleGlisse);
    if (glisse_)
        signalerLigne(glisse_->id, roleGlisse);
}

QModelIndex ModeleArbreLieux::indexDe(qint64 id) const
{
    const auto it = premierNoeud_.constFind(id);
    if (it == premierNoeud_.constEnd())
        return {};
    return createIndex(noeuds_[*it].rangee, 0, quintptr(*it));
}

const Lieu *ModeleArbreLieux::lieuDe(const QModelIndex &index) const
{
    // An index from another model would carry an internal id that means nothing here. The returned
    // pointer aims into the node vector, so it must not be kept across a call to remplacer.
    if (!index.isValid() || index.model() != this)
        return nullptr;
    return &noeuds_[index.internalId()].lieu;
}

QModelIndex ModeleArbreLieux::index(int rangee, int colonne, const QModelIndex &parent) const
{
    if (colonne != 0 || rangee < 0)
        return {};
    const QList<int> &enfants = parent.isValid() ? noeuds_[parent.internalId()].enfants : racines_;
    if (rangee >= enfants.size())
        return {};
    return createIndex(rangee, 0, quintptr(enfants.at(rangee)));
}

QModelIndex ModeleArbreLieux::parent(const QModelIndex &enfant) const
{
    if (!enfant.isValid())
        return {};
    const int parent = noeuds_[enfant.internalId()].parent;
    if (parent < 0)
        return {};
    // Qt expects the parent's own row among its siblings; storing it in the node avoids a search.
    return createIndex(noeuds_[parent].rangee, 0, quintptr(parent));
}

int ModeleArbreLieux::rowCount(const QModelIndex &parent) const
{
    // By Qt's convention, only column 0 has children.
    if (parent.column() > 0)
        return 0;
    return int(parent.isValid() ? noeuds_[parent.internalId()].enfants.size() : racines_.size());
}

int ModeleArbreLieux::columnCount(const QModelIndex &) const
{
    return 1;
}

QVariant ModeleArbreLieux::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const Noeud &noeud = noeuds_[index.internalId()];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return noeud.lieu.libelle;
    case roleId:
        return noeud.lieu.id;
    case roleProfondeur:
        return noeud.profondeur;
    case roleBiensSousArbre:
        // Compté une fois par l'index pour tout l'arbre : la ligne ne refait pas la somme.
        return index_.compterBiensSousArbre(noeud.lieu);
    case roleAEnfants:
        return !noeud.enfants.isEmpty();
    case roleSelectionne:
        // An empty optional never equals an id, so with no selection every row answers false.
        return selection_ == noeud.lieu.id;
    case roleDepotPropose:
        return depotPropose_ == noeud.lieu.id;
    case roleGlisse:
        return glisse_ && glisse_->id == noeud.lieu.id;
    default:
        return {};
    }
}

Qt::ItemFlags ModeleArbreLieux::flags(const QModelIndex &index) const
{
    // The invalid index stands for the empty area of the view, and it must accept drops for a
    // place to be moved to the root.
    if (!index.isValid())
        return glissementPermis_ ? Qt::ItemIsDropEnabled : Qt::NoItemFlags;
    Qt::ItemFlags drapeaux = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (glissementPermis_) {
        drapeaux |= Qt::ItemIsDropEnabled;
        // Un lieu fermé ne se prend pas.
        if (noeuds_[index.internalId()].lieu.actif)
            drapeaux |= Qt::ItemIsDragEnabled;
    }
    return drapeaux;
}

QStringList ModeleArbreLieux::mimeTypes() const
{
    return {typeMimeLieu};
}

QMimeData *ModeleArbreLieux::mimeData(const QModelIndexList &indexes) const
{
    // Only the first index travels, so a drag carries a single place.
    const Lieu *lieu = indexes.isEmpty() ? nullptr : lieuDe(indexes.first());
    if (!lieu)
        return nullptr;
    auto *donnees = new QMimeData;
    donnees->setData(typeMimeLieu, QByteArray::number(lieu->id));
    return donnees;
}

std::optional<Lieu> ModeleArbreLieux::lieuDuMime(const QMimeData *donnees) const
{
    if (!donnees || !donnees->hasFormat(typeMimeLieu))
        return std::nullopt;
    bool lu = false;
    const qint64 id = donnees->data(typeMimeLieu).toLongLong(&lu);
    if (!lu)
        return std::nullopt;
    // Le nom des messages est celui du début du geste, même si l'arbre s'est relu depuis.
    if (glisse_ && glisse_->id == id)
        return glisse_;
    // Gives nothing when the id is no longer in the index, which makes the drop refused.
    return index_[id];
}

bool ModeleArbreLieux::canDropMimeData(const QMimeData *donnees, Qt::DropAction action, int, int,
                                       const QModelIndex &parent) const
{
    if (!glissementPermis_ || action != Qt::MoveAction)
        return false;
    const std::optional<Lieu> lieu = lieuDuMime(donnees);
    if (!lieu)
        return false;
    // An invalid parent gives a null target, which the rule reads as the root. The row and column
    // are ignored: a drop chooses a parent, not a rank among siblings.
    return accepterDepotLieu(*lieu, lieuDe(parent));
}

bool ModeleArbreLieux::dropMimeData(const QMimeData *donnees, Qt::DropAction action, int rangee, int colonne,
                                    const QModelIndex &parent)
{
    // Besides repeating the rules at the moment of the drop, this check guarantees that the
    // optional dereferenced next holds a place.
    if (!canDropMimeData(donnees, action, rangee, colonne, parent))
        return false;
    const Lieu lieu = *lieuDuMime(donnees);
    const Lieu *cible = lieuDe(parent);
    // The place is a local copy and the target goes out as an id, so a receiver may replace the
    // tree while handling the signal.
    Q_EMIT deplacementDemande(lieu, cible ? std::optional<qint64>(cible->id) : std::nullopt);
    // Rien ne bouge ici : l'arbre se relit quand le serveur a répondu.
    return false;
}
