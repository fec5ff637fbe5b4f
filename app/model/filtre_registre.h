#pragma once

#include "api/numero_page.h"
#include "model/filtres.h"
#include "socle/conteneur.h"

// Le filtre du registre, remis à sa valeur par défaut à chaque changement de dossier.
class NotificateurFiltreRegistre : public Notificateur<FiltreRegistre> {
public:
    FiltreRegistre construire() override;
    // Sans effet pour un filtre égal ; sinon le registre revient à la page 1.
    void changerFiltre(FiltreRegistre filtre);
};

extern const ProviderNotifier<NotificateurFiltreRegistre> filtreRegistreProvider;
// La page du registre ; gardée tant que le dossier reste le même.
extern const ProviderNotifier<NumeroPage> numeroPageRegistreProvider;
