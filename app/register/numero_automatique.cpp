/*
 * Tells, before an asset is entered, whether its automatic number would have an empty family or
 * site element, and words the message to show. It answers at once from what the providers
 * currently hold and waits for nothing. suivreModeleNumerotation keeps the numbering template in
 * use, while numeroAutomatiqueIncomplet reads it. The family code is tested before the site, so
 * one message comes out even when both are missing.
 */
#include "register/numero_automatique.h"

#include "closing/numeros_inventaire.h"
#include "closing/reglages_provider.h"
#include "locations/familles_provider.h"
#include "socle/abonnement.h"

namespace {

bool contientSegment(const Numerotation &n, const QString &type)
{
    for (const SegmentNumero &s : n.segments)
        if (s.type == type)
            return true;
    return false;
}

} // namespace

void suivreModeleNumerotation(Abonnement &abonnement)
{
    // The callback has nothing to do: the subscription itself holds the provider, for the plain
    // read made below.
    abonnement.surveiller(reglagesDossierProvider, [](const EtatAsync<ReglagesDossier> &) {});
}

std::optional<QString> numeroAutomatiqueIncomplet(Conteneur &conteneur, const std::optional<qint64> &familleId,
                                                  const std::optional<qint64> &lieuId, bool depuisFiche)
{
    const QString fiche = depuisFiche ? QStringLiteral(" (« Modifier la fiche »)") : QString();
    const EtatAsync<ReglagesDossier> reglages = conteneur.lire(reglagesDossierProvider);
    // Settings not yet loaded, no template, or a template flagged as default all end here without
    // a message.
    if (!reglages.aValeur() || !reglages.valeur().numerotation || reglages.valeur().numerotation->defaut)
        return std::nullopt;
    const Numerotation &n = *reglages.valeur().numerotation;
    if (contientSegment(n, QStringLiteral("famille"))) {
        // Une famille inconnue des familles lues : le serveur en juge.
        bool connue = !familleId;
        QString code;
        const EtatAsync<QList<Famille>> familles = conteneur.lire(famillesProvider);
        if (familleId && familles.aValeur())
            for (const Famille &f : familles.valeur())
                if (f.id == *familleId) {
                    connue = true;
                    code = f.code.value_or(QString());
                }
        // No family chosen counts as known with an empty code, so it gives the message; an id
        // absent from the loaded list leaves connue false and passes.
        if (connue && normaliserCode(code).isEmpty())
            return QStringLiteral("Le numéro automatique du dossier prend le code de la famille, et ce bien n’en a "
                                  "pas : choisissez sa famille") +
                   fiche + QStringLiteral(" ou tapez son numéro.");
    }
    if (contientSegment(n, QStringLiteral("site")) && !lieuId)
        return QStringLiteral("Le numéro automatique du dossier prend le code du site, et ce bien n’est placé nulle "
                              "part : choisissez son lieu") +
               fiche + QStringLiteral(" ou tapez son numéro.");
    return std::nullopt;
}
