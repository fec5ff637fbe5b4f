/*
 * Turns the server address a user types into one canonical form, and turns a certificate into a
 * printable fingerprint. Validation, the fingerprint key and the hosted-service test all go
 * through normaliserAdresse, so two spellings that normalise alike are treated alike. The
 * functions keep no mutable state; only validerAdresse throws on its own account.
 */
#include "api/adresse.h"

#include "config.h"

#include "api/erreur_api.h"

#include <QCryptographicHash>
#include <QRegularExpression>
#include <QSslCertificate>
#include <QStringList>
#include <QUrl>

namespace {

// Nom d'exemple du message d'adresse refusée : un serveur sous le domaine d'une entreprise.
constexpr auto exempleHote = "tavelin.mon-entreprise.ci";

// Les plages privées ne valent que pour une adresse IPv4 écrite en chiffres :
// « 10.serveur.exemple.com » est un nom public et doit passer en https.
bool ipv4Privee(const QString &hote)
{
    static const QRegularExpression ipv4(QStringLiteral(R"(^(\d{1,3})\.(\d{1,3})\.(\d{1,3})\.(\d{1,3})$)"));
    static const QRegularExpression prives(QStringLiteral(R"(^(10|127)\.|^192\.168\.|^172\.(1[6-9]|2\d|3[01])\.)"));
    const QRegularExpressionMatch m = ipv4.match(hote);
    if (!m.hasMatch())
        return false;
    for (int i = 1; i <= 4; ++i)
        if (m.captured(i).toInt() > 255)
            return false;
    return prives.match(hote).hasMatch();
}

bool hoteLocalOuPrive(const QString &hote)
{
    return hote == QLatin1String("localhost") || hote.endsWith(QLatin1String(".local")) ||
           hote.endsWith(QLatin1String(".lan")) || ipv4Privee(hote);
}

} // namespace

QString normaliserAdresse(const QString &texte)
{
    QString adresse = texte.trimmed();
    while (adresse.endsWith(u'/'))
        adresse.chop(1);
    // Runs after the slash loop so that "srv/api/" first becomes "srv/api", then "srv".
    if (adresse.endsWith(QLatin1String("/api")))
        adresse.chop(4);
    if (adresse.contains(QLatin1String("://")))
        return adresse;
    qsizetype fin = adresse.size();
    for (const QChar c : {QChar(u':'), QChar(u'/')}) {
        const qsizetype i = adresse.indexOf(c);
        if (i >= 0 && i < fin)
            fin = i;
    }
    // Only this copy is lowercased for the test; the returned address keeps the typed case.
    const QString hote = adresse.left(fin).toLower();
    return (hoteLocalOuPrive(hote) ? QStringLiteral("http://") : QStringLiteral("https://")) + adresse;
}

void validerAdresse(const QString &texte)
{
    if (texte.trimmed().isEmpty())
        throw ErreurApi(QStringLiteral("Indiquez l’adresse du serveur Tavelin."));
    const QUrl url(normaliserAdresse(texte));
    const QString schema = url.scheme();
    if (!url.isValid() || url.host().isEmpty() || (schema != QLatin1String("http") && schema != QLatin1String("https")))
        throw ErreurApi(QStringLiteral("Cette adresse n’est pas valable. Exemple : 192.168.1.20:8080 ou ") +
                        QString::fromUtf8(exempleHote));
}

bool estAdresseHttps(const QString &adresse)
{
    // QUrl rend le schéma en minuscules : "HTTPS://srv" est bien une adresse https.
    return QUrl(adresse).scheme() == QLatin1String("https");
}

QString cleEmpreinte(const QString &adresse)
{
    return QStringLiteral("tavelin.empreinte.") + normaliserAdresse(adresse);
}

bool estAdresseServiceHeberge(const QString &adresse)
{
    const QString normalisee = normaliserAdresse(adresse);
    return normalisee == normaliserAdresse(QString::fromUtf8(config::adresseServiceHeberge)) ||
           normalisee == normaliserAdresse(QString::fromUtf8(config::adresseServiceHebergeSeconde));
}

QString empreinteCertificat(const QSslCertificate &certificat)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(certificat.toDer(), QCryptographicHash::Sha256).toHex().toUpper());
}

QString formaterEmpreinte(const QString &empreinte, std::optional<int> groupes)
{
    QStringList morceaux;
    for (qsizetype i = 0; i < empreinte.size(); i += 4) {
        // Tested before adding, so a limit of 0 gives an empty string. Without a limit, 64 digits
        // give 16 groups; a shorter last group is kept.
        if (groupes && morceaux.size() >= *groupes)
            break;
        morceaux << empreinte.mid(i, 4);
    }
    return morceaux.join(u' ');
}
