#include "ui/formatage.h"

namespace {

constexpr char16_t espaceFineInsecable = u'\u202F';
constexpr char16_t signeMoins = u'\u2212';

// Groupement à la main : le séparateur de QLocale varie selon la version des données CLDR.
QString grouperChiffres(quint64 valeur)
{
    const QString chiffres = QString::number(valeur);
    const qsizetype n = chiffres.size();
    QString resultat;
    resultat.reserve(n + n / 3);
    for (qsizetype i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            resultat += QChar(espaceFineInsecable);
        resultat += chiffres.at(i);
    }
    return resultat;
}

// Valeur absolue sans débordement, y compris pour le plus petit qint64.
quint64 valeurAbsolue(qint64 valeur)
{
    return valeur < 0 ? quint64(0) - quint64(valeur) : quint64(valeur);
}

QString jourMoisAnnee(const QDate &date)
{
    return date.toString(u"dd/MM/yyyy");
}

bool estDate(const std::optional<QDateTime> &valeur)
{
    return valeur.has_value() && valeur->isValid();
}

// "—" (U+2014), la marque d'une valeur absente.
QString texteAbsent()
{
    return QStringLiteral("\u2014");
}

} // namespace

QString formaterDate(const std::optional<QDateTime> &date)
{
    // date() rend le jour dans la zone que porte la valeur : aucune conversion.
    return estDate(date) ? jourMoisAnnee(date->date()) : texteAbsent();
}

QString formaterDateHeure(const std::optional<QDateTime> &dateHeure)
{
    if (!estDate(dateHeure))
        return texteAbsent();
    const QDateTime locale = dateHeure->toLocalTime();
    return jourMoisAnnee(locale.date()) + QStringLiteral(" \u00E0 ") + locale.time().toString(u"HH:mm");
}

QString formaterDateSaisie(const std::optional<QDateTime> &date)
{
    return estDate(date) ? jourMoisAnnee(date->date()) : QString();
}

QString formaterNombre(qint64 valeur)
{
    const QString groupe = grouperChiffres(valeurAbsolue(valeur));
    return valeur < 0 ? QLatin1Char('-') + groupe : groupe;
}

QString texteMontantOuVide(std::optional<qint64> montant)
{
    return montant ? formaterNombreOuTiret(montant) : QString();
}

QString formaterNombreOuTiret(std::optional<qint64> valeur)
{
    return valeur ? formaterNombre(*valeur) : texteAbsent();
}

QString formaterMontant(std::optional<qint64> montant)
{
    return montant ? formaterNombre(*montant) + QStringLiteral(" F") : texteAbsent();
}

QString formaterEcartSigne(qint64 ecart)
{
    if (ecart == 0)
        return QStringLiteral("0");
    const QString groupe = grouperChiffres(valeurAbsolue(ecart));
    return (ecart < 0 ? QChar(signeMoins) : QChar(u'+')) + groupe;
}

QString moisVersAnnees(std::optional<int> mois)
{
    if (!mois)
        return QString();
    const qint64 m = *mois;
    if (m % 12 == 0)
        return QString::number(m / 12);

    // m / 12 au centième le plus proche, en entiers : 25·m/3 n'est jamais à mi-chemin
    // entre deux centièmes, le sens d'arrondi des demis ne se pose donc pas.
    const quint64 absolu = valeurAbsolue(m);
    const quint64 centiemes = (50 * absolu + 3) / 6;
    QString decimales = QStringLiteral("%1").arg(centiemes % 100, 2, 10, QLatin1Char('0'));
    while (decimales.endsWith(QLatin1Char('0')))
        decimales.chop(1);
    // Une fraction d'au moins 1/12 ne s'arrondit jamais à 0,00 : il reste une décimale.
    const QString texte = QString::number(centiemes / 100) + QLatin1Char(',') + decimales;
    return m < 0 ? QLatin1Char('-') + texte : texte;
}
