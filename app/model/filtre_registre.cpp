#include "model/filtre_registre.h"

#include "api/session_providers.h"

FiltreRegistre NotificateurFiltreRegistre::construire()
{
    surveillerIdDossier(ref());
    return FiltreRegistre{};
}

void NotificateurFiltreRegistre::changerFiltre(FiltreRegistre filtre)
{
    if (filtre == etat())
        return;
    // Les deux écritures précèdent la relecture de la page, qui demande donc la page 1 du
    // nouveau filtre et jamais l'ancien numéro.
    definirEtat(std::move(filtre));
    ref().conteneur().notificateur(numeroPageRegistreProvider).definirPage(1);
}

const ProviderNotifier<NotificateurFiltreRegistre> filtreRegistreProvider{
    OptionsProvider{.nom = "filtreRegistreProvider"}};

const ProviderNotifier<NumeroPage> numeroPageRegistreProvider{OptionsProvider{.nom = "numeroPageRegistreProvider"}};
