/*
 * Each build starts from a default filter after selecting just the id of the current dossier;
 * changerFiltre leaves the state untouched when the new filter equals the present one.
 */
#include "register/filtre_registre.h"

#include "api/session_providers.h"

FiltreRegistre NotificateurFiltreRegistre::construire()
{
    ref().selectionner(dossierCourantProvider, [](const DossierAutorisePtr &acces) { return acces->id; });
    return FiltreRegistre{};
}

void NotificateurFiltreRegistre::changerFiltre(FiltreRegistre filtre)
{
    if (filtre == etat())
        return;
    definirEtat(std::move(filtre));
}

const ProviderNotifier<NotificateurFiltreRegistre> filtreRegistreProvider{
    OptionsProvider{.nom = "filtreRegistreProvider"}};
