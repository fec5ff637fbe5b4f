// Point d'entrée libFuzzer (voir scripts/fuzz-modele).
#include "cibles.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *octets, std::size_t taille)
{
    return executerCas(octets, taille);
}
