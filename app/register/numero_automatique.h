#pragma once

// Le numéro automatique que le serveur composerait pour un bien qui entre au registre : un
// élément du modèle du dossier resté vide (« S01--2026-0001 ») ne doit pas partir.

#include <QString>

#include <optional>

class Abonnement;
class Conteneur;

// Garde le modèle de numérotation du dossier lu tant que l'abonnement vit.
void suivreModeleNumerotation(Abonnement &abonnement);

// Le message à montrer sous le numéro quand le numéro automatique aurait un élément vide ;
// rien quand il serait complet, ou quand le modèle du dossier n'est pas connu (le serveur
// en juge alors). `depuisFiche` : la famille et le lieu se changent par « Modifier la fiche ».
std::optional<QString> numeroAutomatiqueIncomplet(Conteneur &conteneur, const std::optional<qint64> &familleId,
                                                  const std::optional<qint64> &lieuId, bool depuisFiche);
