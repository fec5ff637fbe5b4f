/*
 * Matches a location against a route pattern segment by segment and collects its named parameters,
 * which can then be read as integers.
 */
#include "socle/chemins.h"

#include <QStringList>

qint64 lireParametreEntier(const QString &texte)
{
    bool ok = false;
    const qint64 valeur = texte.toLongLong(&ok, 10);
    // toLongLong accepte des espaces autour ; un paramètre de chemin n'en a pas.
    if (!ok || texte.trimmed() != texte)
        return 0;
    return valeur;
}

qint64 Correspondance::parametreEntier(const QString &nom) const
{
    // A missing name gives an empty text, which does not parse, so it yields 0 as well.
    return lireParametreEntier(parametres.value(nom));
}

std::optional<Correspondance> correspondre(const QString &motif, const QString &location)
{
    const QString chemin = location.section(QLatin1Char('?'), 0, 0);
    // Empty segments are dropped: "/biens/:id" accepts "/biens/42/" as well as "/biens/42?x=1",
    // both giving id = "42".
    const QStringList attendus = motif.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    const QStringList recus = chemin.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (attendus.size() != recus.size() || !chemin.startsWith(QLatin1Char('/')))
        return std::nullopt;
    Correspondance c{location, motif, {}};
    for (qsizetype i = 0; i < attendus.size(); ++i) {
        if (attendus[i].startsWith(QLatin1Char(':')))
            c.parametres.insert(attendus[i].mid(1), recus[i]);
        else if (attendus[i] != recus[i])
            return std::nullopt;
    }
    return c;
}
