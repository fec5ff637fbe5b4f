#pragma once

// La seule redirection du routeur : personne ne voit un écran de dossier sans session ni
// dossier choisi, personne ne reste sur le démarrage, la connexion ou le choix du dossier
// une fois un dossier ouvert.

#include "model/session.h"
#include "socle/etat_async.h"

#include <QString>

#include <optional>

// La location où aller depuis `location`, ou rien pour y rester.
std::optional<QString> redirigerSelonSession(const EtatAsync<std::optional<Session>> &etat, const QString &location);
