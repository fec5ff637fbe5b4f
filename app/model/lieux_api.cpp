#include "model/lieux_api.h"

namespace {

const Json &sous(const Json &objet, const char *cle)
{
    static const Json nul;
    if (!objet.is_object())
        return nul;
    const auto it = objet.find(cle);
    return it == objet.end() ? nul : *it;
}

QString texteOuVide(const Json &valeur)
{
    return valeur.is_null() ? QString() : texteBrut(valeur);
}

} // namespace

PropositionLieu lirePropositionLieuJson(const Json &corps)
{
    const Json &dApres = sous(corps, "d_apres_le_nom");
    const Json &type = sous(corps, "type_lieu_id");
    return {
        .code = texteOuVide(sous(corps, "code")),
        .codeComplet = texteOuVide(sous(corps, "code_complet")),
        .dApresLeNom = dApres.is_boolean() && dApres.get<bool>(),
        .typeLieuId = type.is_number() ? lireEntier(type) : std::nullopt,
    };
}
