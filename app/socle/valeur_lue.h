#pragma once

// Une valeur de réponse à lire : un élément du DOM de simdjson. Cet en-tête n'inclut pas
// simdjson (gros à compiler) : qui lit les éléments inclut socle/json_dom.h.

#include "socle/json.h"

#include <memory>

namespace simdjson::dom {
class element;
}

// Un élément et, s'il le faut, ce qui le fait vivre :
// - d'un élément seul, rien n'est gardé : la valeur ne vit pas au-delà de l'expression qui
//   la passe à un lecteur ;
// - d'une réponse analysée, le document est gardé (le parseur du client n'est pas repris
//   tant qu'elle vit) ;
// - d'un Json possédé (fixtures, essais), une copie analysée est gardée.
class ValeurLue {
public:
    ValeurLue(const simdjson::dom::element &element) : element_(&element) {}
    ValeurLue(const Json &valeur);
    ValeurLue(const simdjson::dom::element &element, std::shared_ptr<const void> proprietaire)
        : element_(&element), proprietaire_(std::move(proprietaire))
    {
    }

    const simdjson::dom::element &element() const { return *element_; }
    operator const simdjson::dom::element &() const { return *element_; }
    const std::shared_ptr<const void> &proprietaire() const { return proprietaire_; }

private:
    const simdjson::dom::element *element_;
    std::shared_ptr<const void> proprietaire_;
};
