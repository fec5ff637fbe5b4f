/*
 * Answers questions about the tree of places from two sources: the parent id gives direct
 * children, while the list of ids read from the path gives depth, ancestry and subtree totals. The
 * constructor fills a tree of path prefixes, which later lookups walk without changing it. The
 * free functions share the same path reading, so they agree on what lies under what.
 */
#include "locations/index_lieux.h"

#include <QStringList>

#include <algorithm>

IndexLieux::IndexLieux(QList<Lieu> lieux) : lieux_(std::move(lieux))
{
    parId_.reserve(lieux_.size());
    enfants_.reserve(lieux_.size());
    for (const Lieu &lieu : std::as_const(lieux_)) {
        parId_.insert(lieu.id, lieu);
        // Les biens du lieu comptent pour chaque préfixe de son chemin, la liste vide comprise.
        const qint64 biens = lieu.biens.value_or(0);
        // A place with path "1/5/12" and 3 assets adds 3 to the nodes of [], [1], [1,5] and
        // [1,5,12]. A missing count adds zero, but the nodes are still created.
        int noeud = 0;
        noeuds_[0].biens += biens;
        for (const qint64 id : lireCheminIds(lieu)) {
            auto it = enfants_.find({noeud, id});
            if (it == enfants_.end()) {
                it = enfants_.insert({noeud, id}, int(noeuds_.size()));
                noeuds_.append(NoeudChemin{});
            }
            noeud = *it;
            noeuds_[noeud].biens += biens;
        }
    }
}

int IndexLieux::noeudDe(const QList<qint64> &ids) const
{
    int noeud = 0;
    for (const qint64 id : ids) {
        const auto it = enfants_.constFind({noeud, id});
        if (it == enfants_.constEnd())
            return -1;
        noeud = *it;
    }
    return noeud;
}

std::optional<Lieu> IndexLieux::operator[](std::optional<qint64> id) const
{
    if (!id)
        return std::nullopt;
    const auto it = parId_.constFind(*id);
    if (it == parId_.constEnd())
        return std::nullopt;
    return *it;
}

QList<Lieu> IndexLieux::listerSousLieux(std::optional<qint64> parent) const
{
    QList<Lieu> enfants;
    for (const Lieu &lieu : lieux_) {
        // Two empty optionals compare equal, so a call without a parent picks up the roots here.
        const bool enfant = lieu.parentId == parent;
        const bool orphelin = !parent && lieu.parentId && !parId_.contains(*lieu.parentId);
        if (enfant || orphelin)
            enfants.append(lieu);
    }
    return enfants;
}

qint64 IndexLieux::compterBiensSousArbre(const Lieu &lieu) const
{
    // Un chemin qu'aucun lieu de l'index ne prolonge : rien dessous.
    const int noeud = noeudDe(lireCheminIds(lieu));
    return noeud < 0 ? 0 : noeuds_.at(noeud).biens;
}

QString IndexLieux::libelleCheminLieu(std::optional<qint64> id) const
{
    if (!id)
        return QStringLiteral("—");
    const std::optional<Lieu> lieu = (*this)[id];
    if (!lieu)
        return QStringLiteral("Lieu n° %1").arg(*id);
    QStringList noms;
    // An ancestor absent from the index is left out of the label, and the remaining names are
    // joined without a gap.
    for (const qint64 ancetre : lireCheminIds(*lieu))
        if (const auto it = parId_.constFind(ancetre); it != parId_.constEnd())
            noms.append(it->libelle);
    return noms.join(QStringLiteral(" › "));
}

QList<qint64> lireCheminIds(const Lieu &lieu)
{
    QList<qint64> ids;
    const QStringList parties = lieu.chemin.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString &partie : parties) {
        bool ok = false;
        const qint64 id = partie.toLongLong(&ok);
        // Une partie qui n'est pas un entier sort du format : ignorée.
        if (ok)
            ids.append(id);
    }
    return ids;
}

bool estDansSousArbre(const Lieu &ancetre, const Lieu &lieu)
{
    const QList<qint64> prefixe = lireCheminIds(ancetre);
    const QList<qint64> chemin = lireCheminIds(lieu);
    // The size test must come first, since std::equal reads as many ids from the second list as
    // the first one holds. [1,5] is a prefix of [1,5,12] but not of [1,50].
    return prefixe.size() <= chemin.size() && std::equal(prefixe.cbegin(), prefixe.cend(), chemin.cbegin());
}

bool accepterDepotLieu(const Lieu &glisse, const Lieu *cible)
{
    if (!glisse.actif)
        return false;
    if (!cible)
        return glisse.parentId.has_value();
    if (!cible->actif || glisse.parentId == cible->id)
        return false;
    // A list is a prefix of itself, so this also refuses a drop of the place onto itself.
    return !estDansSousArbre(glisse, *cible);
}

QList<QPair<qint64, QString>> listerLieuxIndentes(const IndexLieux *index)
{
    QList<QPair<qint64, QString>> paires;
    if (!index)
        return paires;
    for (const Lieu &lieu : index->lieux()) {
        const qsizetype profondeur = lireCheminIds(lieu).size();
        // Depth 1 gets no indent and depth 3 gets 8 spaces; the test also keeps an empty path, of
        // depth 0, from giving a negative length.
        const QString retrait = profondeur > 1 ? QString(4 * (profondeur - 1), QLatin1Char(' ')) : QString();
        paires.append({lieu.id, retrait + lieu.libelle});
    }
    return paires;
}
