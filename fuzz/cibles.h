#pragma once

#include "socle/json_dom.h"

#include <span>

// Un lecteur à nourrir d'éléments quelconques d'un DOM. Il peut lever ErreurFormat, rien d'autre.
struct CibleLecture {
    const char *nom;
    void (*lire)(simdjson::dom::element valeur);
};

std::span<const CibleLecture> ciblesLecture();

// Un cas : les octets sont lus comme date, puis analysés par simdjson et donnés à chaque cible.
int executerCas(const unsigned char *octets, std::size_t taille);
