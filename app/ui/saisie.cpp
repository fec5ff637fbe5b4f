#include "ui/saisie.h"

#include "ui/formatage.h"

#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace {

QString chiffresAscii(const QString &texte)
{
    QString chiffres;
    chiffres.reserve(texte.size());
    for (const QChar c : texte) {
        if (c >= u'0' && c <= u'9')
            chiffres += c;
    }
    return chiffres;
}

} // namespace

std::optional<QDateTime> lireDateSaisie(const QString &texte)
{
    // [0-9] et non \d : seuls les chiffres ASCII comptent ; \s reconnaît aussi les
    // espaces insécables d'un texte collé.
    static const QRegularExpression motif(
        QStringLiteral("\\A\\s*([0-9]{1,2})[/.\\-]([0-9]{1,2})[/.\\-]([0-9]{4})\\s*\\z"),
        QRegularExpression::UseUnicodePropertiesOption);
    const QRegularExpressionMatch correspondance = motif.match(texte);
    if (!correspondance.hasMatch())
        return std::nullopt;

    const int jour = correspondance.capturedView(1).toInt();
    const int mois = correspondance.capturedView(2).toInt();
    const int annee = correspondance.capturedView(3).toInt();
    // Une date que le calendrier reporterait sur un mois voisin (31/04, 00/05, 15/13)
    // n'est pas valide pour QDate : elle est refusée.
    const QDate date(annee, mois, jour);
    if (!date.isValid())
        return std::nullopt;
    // startOfDay : minuit local, ou le premier instant du jour là où minuit n'existe pas.
    return date.startOfDay(Qt::LocalTime);
}

std::optional<qint64> lireMontantSaisi(const QString &texte)
{
    const QString chiffres = chiffresAscii(texte);
    if (chiffres.isEmpty())
        return std::nullopt;
    bool ok = false;
    const qint64 montant = chiffres.toLongLong(&ok, 10);
    if (!ok)
        return std::nullopt;
    return montant;
}

std::optional<int> anneesVersMois(const QString &texte)
{
    // Un seul nombre décimal : signe, chiffres, fraction et exposant facultatifs.
    static const QRegularExpression motif(
        QStringLiteral("\\A[+-]?(?:[0-9]+\\.?[0-9]*|\\.[0-9]+)(?:[eE][+-]?[0-9]+)?\\z"));
    QString normalise = texte.trimmed();
    normalise.replace(QLatin1Char(','), QLatin1Char('.'));
    if (!motif.match(normalise).hasMatch())
        return std::nullopt;

    bool ok = false;
    const double annees = normalise.toDouble(&ok);
    // toDouble refuse un exposant qui déborde : même résultat qu'un nombre infini.
    if (!ok || !std::isfinite(annees) || !(annees > 0))
        return std::nullopt;
    const double mois = std::round(annees * 12);
    // Moins d'un demi-mois arrondirait à 0 : une durée nulle n'est pas une durée.
    if (mois < 1 || mois > double(std::numeric_limits<int>::max()))
        return std::nullopt;
    return int(mois);
}

TexteEtCurseur formaterSaisieMontant(const QString &nouveauTexte)
{
    QString chiffres = chiffresAscii(nouveauTexte);
    if (chiffres.isEmpty())
        return {};
    chiffres.truncate(chiffresMaxMontant);
    // 15 chiffres tiennent toujours dans un qint64 ; les zéros de tête disparaissent.
    const QString texte = formaterNombreOuTiret(chiffres.toLongLong());
    return {texte, int(texte.size())};
}

QValidator::State FiltreSaisieMontant::validate(QString &texte, int &curseur) const
{
    const TexteEtCurseur resultat = formaterSaisieMontant(texte);
    texte = resultat.texte;
    curseur = resultat.curseur;
    return Acceptable;
}
