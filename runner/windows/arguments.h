#pragma once

// Ligne de commande du programme, remise à l'application en UTF-8.

#include <string>
#include <vector>

// Texte UTF-8 d'un texte large ; vide quand il manque ou n'est pas de l'UTF-16 valide.
// Au-delà de 32767 caractères larges, le texte est coupé.
std::string utf8DepuisUtf16(const wchar_t *texte);

// Arguments de la ligne de commande du processus, sans le chemin du programme, dans l'ordre.
std::vector<std::string> argumentsLigneCommande();

// Même découpage, sur une ligne donnée (règles du système pour les lignes de commande).
std::vector<std::string> argumentsDepuisLigne(const wchar_t *ligne);
