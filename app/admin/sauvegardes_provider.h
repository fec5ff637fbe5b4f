#pragma once

// L'état des sauvegardes du serveur, réservé aux administrateurs du serveur.

#include "model/sauvegardes.h"
#include "model/session.h"
#include "socle/conteneur.h"

#include <QString>

#include <optional>

// Vrai quand l'utilisateur connecté administre le serveur ; faux sans session. La dernière
// session connue compte, même pendant un rechargement.
bool estAdministrateurServeur(const EtatAsync<std::optional<Session>> &session);

// Rien pour qui n'administre pas le serveur (aucune requête) et pour un serveur qui refuse
// de répondre (ErreurApi).
extern const ProviderAsync<std::optional<EtatSauvegardes>> sauvegardesProvider;

// 1536 → "1,5 Ko", 1023 → "1023 o" ; rien → "".
QString formaterTaille(std::optional<qint64> octets);
