/*
 * Maps the session state and the current location to a redirect, testing in a fixed order: first
 * load, no session, no authorised dossier, then an entry screen left behind.
 */
#include "shell/redirection.h"

#include "api/session_providers.h"

namespace {

// Yields nothing once the target is reached, so a redirect that has landed does not ask for itself
// again.
std::optional<QString> versSauf(const QString &cible, const QString &location)
{
    if (location == cible)
        return std::nullopt;
    return cible;
}

} // namespace

std::optional<QString> redirigerSelonSession(const EtatAsync<std::optional<Session>> &etat, const QString &location)
{
    const QString demarrage = QStringLiteral("/demarrage");
    const QString connexion = QStringLiteral("/connexion");
    const QString dossiers = QStringLiteral("/dossiers");
    // Un rechargement qui garde la valeur précédente est jugé sur elle.
    if (etat.enChargement() && !etat.aValeur())
        return versSauf(demarrage, location);
    const std::optional<Session> *valeur = etat.valeurOuNul();
    if (!valeur || !*valeur)
        return versSauf(connexion, location);
    const Session &session = **valeur;
    // Both dereferences rely on the test above having excluded an absent session.
    if (!trouverDossierAutorise(*session.profil, session.dossier))
        return versSauf(dossiers, location);
    if (location == connexion || location == demarrage || location == dossiers)
        return QStringLiteral("/tableau");
    return std::nullopt;
}
