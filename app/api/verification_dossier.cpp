/*
 * Checks the session's folder against its profile and returns a session that agrees.
 */
#include "api/verification_dossier.h"

#include "api/session_providers.h"

Session verifierDossierCourant(const Session &session)
{
    if (trouverDossierAutorise(*session.profil, session.dossier))
        return session;
    // With current folder 7 and listed folders 4 and 9, none is chosen.
    if (session.profil->dossiers.size() == 1)
        return copierSession(session, {.dossier = session.profil->dossiers.first()->id});
    return copierSession(session, {.sansDossier = true});
}
