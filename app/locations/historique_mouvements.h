#pragma once

#include "api/numero_page.h"
#include "model/filtres.h"
#include "model/mouvements.h"
#include "socle/conteneur.h"

// Le filtre de l'historique des mouvements ; remis à zéro quand le dossier change.
class NotificateurFiltreMouvements : public Notificateur<FiltreMouvements> {
public:
    FiltreMouvements construire() override;
    // Sans effet pour un filtre égal ; sinon l'historique revient à la page 1.
    void changerFiltreMouvements(FiltreMouvements filtre);
};

extern const ProviderNotifier<NotificateurFiltreMouvements> filtreMouvementsProvider;
extern const ProviderNotifier<NumeroPage> numeroPageMouvementsProvider;
// La page de l'historique pour le filtre et le numéro courants.
extern const ProviderAsync<PageMouvements> historiqueMouvementsProvider;
