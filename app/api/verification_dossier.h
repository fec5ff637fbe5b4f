#pragma once

#include "model/session.h"

// Garde le dossier courant quand le profil le liste encore ; sinon prend le seul dossier du
// profil (un dossier d'exemple compte), sinon aucun. Ne lit ni n'écrit rien d'autre.
Session verifierDossierCourant(const Session &session);
