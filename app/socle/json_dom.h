#pragma once

// Lecture des réponses par le DOM de simdjson : l'ordre des clés est celui du texte, 2 se
// distingue de 2.0 et les entiers 64 bits sont exacts. Ce qu'on garde au-delà de la lecture
// est copié dans un Json possédé (copierJson) avant que le parseur ne resserve.

#include "socle/json.h"
#include "socle/valeur_lue.h"

#include <simdjson.h>

#include <QByteArray>

#include <memory>
#include <optional>

class QIODevice;

// Un parseur et la racine de son dernier document.
struct DocumentJson {
    simdjson::dom::parser parseur;
    simdjson::dom::element racine;
};

// Analyse les octets dans le document : complétés une fois des octets de garde que simdjson
// lit au-delà de la fin, puis analysés sans autre copie. Faux sur un texte invalide.
bool analyserDans(DocumentJson &document, QByteArray &octets);
// Tout ce que la source a encore à donner, lu dans un tableau qui a déjà la place des
// octets de garde : analyserDans n'aura pas à le recopier.
QByteArray lireAvecGarde(QIODevice &source);
// Analyse un texte dans un document à lui, que la valeur garde ; rien sur un texte invalide.
std::optional<ValeurLue> analyserValeur(QByteArray octets);

// Copie possédée d'un élément : même ordre des clés, mêmes genres (entier, non signé,
// décimal) que si nlohmann avait analysé le même texte.
Json copierJson(simdjson::dom::element element);

// La valeur d'un élément dont on connaît déjà le genre (T{} s'il n'est pas de ce genre).
template <typename T> T valeurDe(simdjson::dom::element element)
{
    T valeur{};
    if (element.get(valeur) != simdjson::SUCCESS)
        return T{};
    return valeur;
}

// null et {} : ce qu'on lit à la place d'une clé absente ou d'un non-objet.
const simdjson::dom::element &elementNul();
const simdjson::dom::element &objetVideDom();
