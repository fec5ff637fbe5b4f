#pragma once

#include "socle/json.h"

#include <span>

// Un lecteur à nourrir de valeurs JSON quelconques. Il peut lever ErreurFormat, rien d'autre.
struct CibleLecture {
    const char *nom;
    void (*lire)(const Json &valeur);
};

std::span<const CibleLecture> ciblesLecture();

// Un cas : les octets sont lus comme date, puis décodés en JSON et donnés à chaque cible.
int executerCas(const unsigned char *octets, std::size_t taille);
