#pragma once

#include "model/inventaire.h"
#include "model/inventaire_api.h"
#include "model/proces_verbal.h"
#include "socle/conteneur.h"

#include <QList>

#include <optional>

// Les campagnes du dossier courant, dans l'ordre du serveur.
extern const ProviderAsync<QList<Campagne>> campagnesProvider;
// Une campagne, par id.
extern const ProviderFamille<qint64, ProviderAsync<Campagne>> campagneProvider;
// Les écarts d'une campagne, par id de campagne.
extern const ProviderFamille<qint64, ProviderAsync<QList<Ecart>>> ecartsCampagneProvider;
// Le procès-verbal d'une campagne, par id de campagne ; rien tant qu'il n'est pas établi.
extern const ProviderFamille<qint64, ProviderAsync<std::optional<ProcesVerbal>>> pvCampagneProvider;
// Ce que dira le procès-verbal d'une campagne, par id de campagne : lu à chaque ouverture du
// dialogue d'établissement, libéré quand il se ferme.
extern const ProviderFamille<qint64, ProviderAsync<ApercuProcesVerbal>> apercuPvProvider;

// Relit une campagne, ses écarts et la liste des campagnes, après une écriture qui a pu les changer.
void relireCampagne(Conteneur &conteneur, qint64 id);
