#pragma once

// Outils partagés des routes du registre (lectures et écritures).

#include "contexte_essai.h"
#include "domaines/etat_registre.h"

#include <optional>

// Le registre du dossier de la requête et le bien de la variable {bien} ; une réponse d'erreur
// sinon.
struct CibleBien {
    RegistreDossier *registre = nullptr;
    Json *bien = nullptr;
    std::optional<Reponse> erreur;
};
CibleBien trouverBien(ContexteEssai &contexte, const RequeteDossier &requete);

// Le bien tel que ce compte le voit, sans ses clés internes.
Json vueBien(const Json &bien, const AccesEssai &acces);
Json vuePiece(const Json &piece);

// La réponse d'une écriture de bien : {"data", "ecarts_exercices_clotures", "avertissements"}.
Reponse resultatEnregistrement(const Json &bien, const AccesEssai &acces, int statut = 200);

// Les écritures du registre, posées par poserDomaineRegistre.
void poserEcrituresRegistre(ContexteEssai &contexte, RoutesDomaine &routes);
