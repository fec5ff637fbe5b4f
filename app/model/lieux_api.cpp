/*
 * Reads the server's proposed place code from the response body, with null codes read as empty
 * text.
 */
#include "model/lieux_api.h"
#include "model/lecteur_json.h"

namespace {

QString texteOuVide(simdjson::dom::element valeur)
{
    return valeur.is_null() ? QString() : texteBrut(valeur);
}

} // namespace

PropositionLieu lirePropositionLieuJson(const ValeurLue &corps)
{
    bool dApres = false;
    // The flag needs a JSON boolean: for 1 or "true", get fails and dApresLeNom ends up false.
    const bool dApresLu = valeurSous(corps, "d_apres_le_nom").get(dApres) == simdjson::SUCCESS;
    const simdjson::dom::element type = valeurSous(corps, "type_lieu_id");
    // The kind of value is tested first, so "12" sent as text gives no type.
    return {
        .code = texteOuVide(valeurSous(corps, "code")),
        .codeComplet = texteOuVide(valeurSous(corps, "code_complet")),
        .dApresLeNom = dApresLu && dApres,
        .typeLieuId = type.is_number() ? lireEntier(type) : std::nullopt,
    };
}
