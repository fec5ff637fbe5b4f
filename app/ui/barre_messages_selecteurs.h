#pragma once

// Trois petites fonctions partagées par les vues et les notificateurs.

#include <utility>

// Un constructeur qui ignore ses arguments et rend une valeur faite d'avance.
template <class T> auto renvoyerValeurCapturee(T valeur)
{
    return [valeur = std::move(valeur)](auto &&...) { return valeur; };
}

// Sélecteur de l'identifiant entier d'un enregistrement : ne surveiller que l'id du dossier
// courant, pour repartir au changement de dossier et non à tout changement de son accès.
template <class R> auto lireIdentifiant(const R &enregistrement) -> decltype(enregistrement.id)
{
    return enregistrement.id;
}

// Sélecteur d'un champ entier d'un enregistrement : lireChampEntier<&Ligne::id>.
template <auto Champ> auto lireChampEntier()
{
    return [](const auto &enregistrement) { return enregistrement.*Champ; };
}
