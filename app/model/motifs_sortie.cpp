/*
 * Holds the exit reasons offered for an asset and names the supporting document for a given
 * reason. The list pairs the code sent with the label shown; the lookup works on the code.
 */
#include "model/motifs_sortie.h"

const QList<std::pair<QString, QString>> &motifsSortie()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const QList<std::pair<QString, QString>> motifs{
        {QStringLiteral("cession"), QStringLiteral("Cession")},
        {QStringLiteral("mise_au_rebut"), QStringLiteral("Mise au rebut")},
        {QStringLiteral("vol"), QStringLiteral("Vol")},
        {QStringLiteral("perte"), QStringLiteral("Perte")},
        {QStringLiteral("destruction"), QStringLiteral("Destruction")},
        {QStringLiteral("don"), QStringLiteral("Don")},
    };
    return motifs;
}

QString pieceRequisePourMotif(const QString &motif)
{
    if (motif == QLatin1String("cession"))
        return QStringLiteral("la facture de cession");
    if (motif == QLatin1String("mise_au_rebut"))
        return QStringLiteral("le procès-verbal de mise au rebut ou de destruction");
    if (motif == QLatin1String("vol"))
        return QStringLiteral("le dépôt de plainte ou la déclaration de vol");
    if (motif == QLatin1String("perte"))
        return QStringLiteral("la déclaration de perte");
    if (motif == QLatin1String("sinistre"))
        return QStringLiteral("le constat de sinistre ou le rapport d’expertise");
    // Reached by "destruction", "don", an empty reason or an unknown code. Matching is
    // case-sensitive, so "Vol" lands here too.
    return QStringLiteral("la pièce qui justifie la sortie");
}
