#pragma once

// Les lectures de l'écran des utilisateurs : les accès du dossier courant, les appareils de
// terrain du serveur (pas seulement ceux du dossier) et l'onglet montré.

#include "model/administration.h"
#include "socle/conteneur.h"

#include <QList>

// Les accès du dossier courant, dans l'ordre du serveur.
extern const ProviderAsync<QList<AccesDossier>> accesDossierProvider;
// Tous les appareils enrôlés sur le serveur ; l'écran ne montre que ceux des personnes du dossier.
extern const ProviderAsync<QList<AppareilTerrain>> appareilsProvider;

// Faux : « Personnes » ; vrai : « Appareils de terrain ». Libéré dès que l'écran se ferme,
// si bien qu'il rouvre toujours sur « Personnes ».
class NotificateurOngletAppareils : public Notificateur<bool> {
public:
    bool construire() override { return false; }
    void choisir(bool appareils) { definirEtat(appareils); }
};
extern const ProviderNotifier<NotificateurOngletAppareils> ongletAppareilsProvider;
