/*
 * Holds the ids in row order along with a hash from id to row, so a lookup by id costs no scan.
 * definirCles rebuilds both together, and the derived template calls it inside a model reset, once
 * its own records stand in the same order. The signaler methods only emit dataChanged, which suits
 * changed contents but not added, removed or moved rows.
 */
#include "ui/modele_enregistrements.h"

ModeleEnregistrementsBase::ModeleEnregistrementsBase(int colonnes, QObject *parent)
    : QAbstractTableModel(parent), colonnes_(colonnes)
{
}

int ModeleEnregistrementsBase::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(cles_.size());
}

int ModeleEnregistrementsBase::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : colonnes_;
}

std::optional<int> ModeleEnregistrementsBase::ligneDe(qint64 cle) const
{
    const auto it = lignes_.constFind(cle);
    if (it == lignes_.constEnd())
        return std::nullopt;
    return *it;
}

QModelIndex ModeleEnregistrementsBase::indexDe(qint64 cle, int colonne) const
{
    const std::optional<int> ligne = ligneDe(cle);
    return ligne ? index(*ligne, colonne) : QModelIndex();
}

// For ids 7, 9, 7 the hash holds 7 → 0 and 9 → 1, while rowCount still gives 3.
void ModeleEnregistrementsBase::definirCles(std::vector<qint64> cles)
{
    cles_ = std::move(cles);
    lignes_.clear();
    lignes_.reserve(qsizetype(cles_.size()));
    // Un id reçu deux fois : la table garde la première ligne.
    for (std::size_t i = 0; i < cles_.size(); ++i)
        if (!lignes_.contains(cles_[i]))
            lignes_.insert(cles_[i], int(i));
}

void ModeleEnregistrementsBase::signalerLigne(int ligne)
{
    Q_EMIT dataChanged(index(ligne, 0), index(ligne, colonnes_ - 1));
}

// Needs at least one row, otherwise the bottom corner would be row -1; remplacer comes here only
// with a non-empty list.
void ModeleEnregistrementsBase::signalerTout()
{
    Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, colonnes_ - 1));
}

bool ModeleEnregistrementsBase::signalerCle(qint64 cle)
{
    const std::optional<int> ligne = ligneDe(cle);
    if (!ligne)
        return false;
    signalerLigne(*ligne);
    return true;
}
