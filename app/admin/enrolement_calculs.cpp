/*
 * Pure functions for enrolment and device rows: they turn a platform code, a QR text, a PIN or a
 * remaining time into something to display or decide on. serveurAnnonce extracts an optional
 * address of the very type that estAdresseInjoignable accepts, so a missing server counts as
 * unreachable.
 */
#include "admin/enrolement_calculs.h"

#include <QHostAddress>
#include <QUrl>
#include <QUrlQuery>

QString libellePlateforme(const AppareilTerrain &appareil)
{
    // A missing platform becomes an empty string, which matches no code and falls through to the
    // generic label.
    const QString p = appareil.plateforme.value_or(QString());
    if (p == u"android")
        return QStringLiteral("Android");
    if (p == u"ios")
        return QStringLiteral("iPhone ou iPad");
    if (p == u"windows")
        return QStringLiteral("Windows");
    if (p == u"macos")
        return QStringLiteral("Mac");
    if (p == u"linux")
        return QStringLiteral("Linux");
    return QStringLiteral("Appareil");
}

std::optional<QString> serveurAnnonce(const Enrolement &enrolement)
{
    const QUrl url(enrolement.qr, QUrl::TolerantMode);
    if (!url.isValid())
        return std::nullopt;
    const QUrlQuery requete(url);
    if (!requete.hasQueryItem(QStringLiteral("serveur")))
        return std::nullopt;
    return requete.queryItemValue(QStringLiteral("serveur"), QUrl::FullyDecoded);
}

bool estAdresseInjoignable(const std::optional<QString> &adresse)
{
    if (!adresse)
        return true;
    const QUrl url(*adresse, QUrl::TolerantMode);
    if (!url.isValid())
        return true;
    const QString hote = url.host().toLower();
    if (hote.isEmpty() || hote == u"localhost")
        return true;
    QString nu = hote;
    if (nu.startsWith(u'[') && nu.endsWith(u']'))
        nu = nu.mid(1, nu.size() - 2);
    const QHostAddress ip(nu);
    // A host that is not an IP literal is a name. It is accepted without being resolved, so false
    // here does not prove that the server answers.
    if (ip.isNull())
        return false;
    // isLoopback couvre 127.0.0.0/8, ::1 sous toutes ses graphies et les adresses mappées.
    return ip.isLoopback() || ip == QHostAddress(QHostAddress::AnyIPv4);
}

QString formaterPin(const Enrolement &enrolement)
{
    if (enrolement.pin.size() != 6)
        return enrolement.pin;
    return enrolement.pin.left(3) + u' ' + enrolement.pin.right(3);
}

QString texteDecompte(std::chrono::microseconds restant)
{
    using namespace std::chrono;
    // The cast drops fractions of a second: 545.9 s becomes 545, then 545 / 60 = 9 and 545 % 60 =
    // 5, padded to 05.
    const qint64 secondes = duration_cast<seconds>(restant).count();
    return QStringLiteral("Valable encore %1 min %2 s").arg(secondes / 60).arg(secondes % 60, 2, 10, QLatin1Char('0'));
}

Ton tonDecompte(std::chrono::microseconds restant)
{
    using namespace std::chrono;
    // Whole minutes are compared after truncation, so 120 s gives 2 and info, while 119 s gives 1
    // and warn.
    return duration_cast<minutes>(restant).count() >= 2 ? Ton::info : Ton::warn;
}
