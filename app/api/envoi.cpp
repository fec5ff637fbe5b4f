/*
 * Prepares what the API operations send: query parameters and multipart forms, both kept in the
 * order they were added. The builder methods return the object itself so that calls can be
 * chained, and all of them end in a single append. The parameters then become one encoded string,
 * while a file becomes a form part whose media type is deduced from its name. The reverse
 * direction is limited to finding the file name of a download.
 */
#include "api/envoi.h"

#include <QRegularExpression>
#include <QUrl>

#include <algorithm>

Parametres &Parametres::avec(const QString &cle, const QString &valeur)
{
    entrees_.append({cle, valeur});
    return *this;
}

Parametres &Parametres::avec(const QString &cle, qint64 valeur)
{
    return avec(cle, QString::number(valeur));
}

Parametres &Parametres::avecSiDefini(const QString &cle, const std::optional<QString> &valeur)
{
    return valeur ? avec(cle, *valeur) : *this;
}

Parametres &Parametres::avecSiDefini(const QString &cle, const std::optional<qint64> &valeur)
{
    return valeur ? avec(cle, *valeur) : *this;
}

Parametres &Parametres::avecRecherche(const QString &cle, const QString &texte)
{
    // Only the ends are trimmed: " chaise  bleue " keeps its two inner spaces.
    const QString nettoye = texte.trimmed();
    return nettoye.isEmpty() ? *this : avec(cle, nettoye);
}

Parametres &Parametres::sans(const QString &cle)
{
    // Removes every entry with this key, since avec adds without looking for duplicates.
    entrees_.removeIf([&](const QPair<QString, QString> &e) { return e.first == cle; });
    return *this;
}

QByteArray encoderParametres(const Parametres &parametres)
{
    QByteArray resultat;
    for (const auto &[cle, valeur] : parametres.entrees()) {
        // Each entry adds at least its "=", so the result is empty only before the first one.
        if (!resultat.isEmpty())
            resultat += '&';
        // Key and value are encoded separately, so an "&" or "=" inside them cannot be taken for a
        // separator: "a&b" becomes "a%26b".
        resultat += QUrl::toPercentEncoding(cle) + '=' + QUrl::toPercentEncoding(valeur);
    }
    return resultat;
}

Formulaire &Formulaire::champ(const QString &nom, const QString &valeur)
{
    return partie({.nom = nom, .octets = valeur.toUtf8()});
}

Formulaire &Formulaire::fichier(const QString &nom, const FichierNomme &fichier)
{
    return partie(partieFichier(nom, fichier));
}

Formulaire &Formulaire::partie(PartieFormulaire partie)
{
    parties_.append(std::move(partie));
    return *this;
}

bool Formulaire::contient(const QString &nom) const
{
    return std::any_of(parties_.begin(), parties_.end(), [&](const PartieFormulaire &p) { return p.nom == nom; });
}

QByteArray typeMediaFichier(const QString &nom)
{
    // "photo.JPG" gives "jpg"; "archive" and "notes." both give an empty extension and fall
    // through to the generic type.
    const qsizetype point = nom.lastIndexOf(u'.');
    const QString extension = point < 0 ? QString() : nom.mid(point + 1).toLower();
    if (extension == QLatin1String("jpg") || extension == QLatin1String("jpeg"))
        return "image/jpeg";
    if (extension == QLatin1String("png"))
        return "image/png";
    if (extension == QLatin1String("webp"))
        return "image/webp";
    if (extension == QLatin1String("pdf"))
        return "application/pdf";
    if (extension == QLatin1String("csv") || extension == QLatin1String("txt"))
        return "text/csv";
    if (extension == QLatin1String("xlsx"))
        return "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet";
    return "application/octet-stream";
}

PartieFormulaire partieFichier(const QString &nom, const FichierNomme &fichier)
{
    return {
        .nom = nom, .octets = fichier.octets, .nomFichier = fichier.nom, .typeContenu = typeMediaFichier(fichier.nom)};
}

QString nomFichierDisposition(const QString &entete, const QString &nomParDefaut)
{
    // The name stops at the first quote or semicolon: filename=etat.pdf; size=3 gives "etat.pdf".
    // Being static, the pattern is built only once.
    static const QRegularExpression motif(QStringLiteral(R"re(filename="?([^";]+)"?)re"));
    const QRegularExpressionMatch trouve = motif.match(entete);
    return trouve.hasMatch() ? trouve.captured(1) : nomParDefaut;
}
