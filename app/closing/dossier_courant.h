#pragma once

// Le dossier courant après un changement de profil, et le code proposé pour un nouveau dossier.

#include "model/session.h"

#include <QString>

// Garde le dossier courant quand le profil le liste encore ; sinon prend le seul dossier du
// profil (un dossier d'exemple compte), sinon aucun. Ne lit ni n'écrit rien d'autre.
Session verifierDossierCourant(const Session &session);

// Initiales des cinq premiers mots (A à Z et 0 à 9, en capitales) d'un nom d'entreprise.
QString proposerCodeDossier(const QString &nom);
