#include "locations/index_lieux.h"

#include <QStringList>

IndexLieux::IndexLieux(QList<Lieu> lieux) : lieux_(std::move(lieux))
{
    for (const Lieu &lieu : std::as_const(lieux_))
        parId_.insert(lieu.id, lieu);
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
        const bool enfant = lieu.parentId == parent;
        const bool orphelin = !parent && lieu.parentId && !parId_.contains(*lieu.parentId);
        if (enfant || orphelin)
            enfants.append(lieu);
    }
    return enfants;
}

qint64 IndexLieux::compterBiensSousArbre(const Lieu &lieu) const
{
    qint64 total = 0;
    for (const Lieu &autre : lieux_)
        if (autre.chemin.startsWith(lieu.chemin))
            total += autre.biens.value_or(0);
    return total;
}

QString IndexLieux::libelleCheminLieu(std::optional<qint64> id) const
{
    if (!id)
        return QStringLiteral("—");
    const std::optional<Lieu> lieu = (*this)[id];
    if (!lieu)
        return QStringLiteral("Lieu n° %1").arg(*id);
    QStringList noms;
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

QList<QPair<qint64, QString>> listerLieuxIndentes(const IndexLieux *index)
{
    QList<QPair<qint64, QString>> paires;
    if (!index)
        return paires;
    for (const Lieu &lieu : index->lieux()) {
        const qsizetype profondeur = lireCheminIds(lieu).size();
        const QString retrait = profondeur > 1 ? QString(4 * (profondeur - 1), QLatin1Char(' ')) : QString();
        paires.append({lieu.id, retrait + lieu.libelle});
    }
    return paires;
}
