#pragma once

#include "model/liaison_boite.h"
#include "socle/conteneur.h"

#include <QString>

#include <optional>

// Le lien du dossier courant vers sa Box, vérifié par le serveur à chaque lecture ; rien quand
// le dossier n'est pas relié.
extern const ProviderAsync<std::optional<LiaisonBoite>> lienBoxProvider;

// Vrai pour une adresse dont l'hôte est la boucle locale (127.0.0.0/8, ::1, localhost) : seule
// une Box sur le serveur même peut être reliée sans certificat à comparer.
bool estAdresseBoucleLocale(const QString &adresse);
