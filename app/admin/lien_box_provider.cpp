/*
 * Reads the current dossier's link from the server through a provider, and tells whether a typed
 * address designates the loopback. The provider runs again when the open dossier or the API client
 * changes; the address test works on text alone and makes no network call.
 */
#include "admin/lien_box_provider.h"

#include "api/api_administration.h"
#include "api/numero_page.h"
#include "api/session_providers.h"

#include <QHostAddress>
#include <QUrl>

const ProviderAsync<std::optional<LiaisonBoite>> lienBoxProvider{
    [](Ref &ref) -> QCoro::Task<std::optional<LiaisonBoite>> {
        const qint64 dossier = surveillerIdDossierOuvert(ref);
        const std::shared_ptr<ApiAdministration> client = apiAdministration(ref.surveiller(clientApiProvider));
        co_return co_await client->lireLienGed(dossier);
    },
    OptionsProvider{.nom = "lienBoxProvider"}};

bool estAdresseBoucleLocale(const QString &adresse)
{
    const QString texte = adresse.trimmed();
    if (texte.isEmpty())
        return false;
    // Sans schéma, QUrl lirait l'hôte comme un chemin.
    const QUrl url(texte.contains(QStringLiteral("://")) ? texte : QStringLiteral("http://") + texte);
    const QString hote = url.host();
    if (hote.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    QHostAddress ip;
    // setAddress fails on anything but an IP literal, so other host names give false without being
    // looked up.
    return ip.setAddress(hote) && ip.isLoopback();
}
