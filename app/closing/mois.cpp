/*
 * Supplies the French month names and builds from them the twelve choices for the first month of a
 * financial year.
 */
#include "closing/mois.h"

QString moisFrancais(int mois)
{
    static const char *const noms[] = {"janvier", "février", "mars",      "avril",   "mai",      "juin",
                                       "juillet", "août",    "septembre", "octobre", "novembre", "décembre"};
    if (mois < 1 || mois > 12)
        return {};
    // Months count from 1 and the array from 0, so 3 reads noms[2], « mars ».
    return QString::fromUtf8(noms[mois - 1]);
}

QList<std::pair<int, QString>> optionsPremierMois()
{
    QList<std::pair<int, QString>> options;
    for (int mois = 1; mois <= 12; ++mois)
        options.append({mois, QStringLiteral("1er ") + moisFrancais(mois)});
    return options;
}
