#include "model/inventaire_api.h"

namespace {

const Json &sous(const Json &objet, const char *cle)
{
    static const Json nul;
    if (!objet.is_object())
        return nul;
    const auto it = objet.find(cle);
    return it == objet.end() ? nul : *it;
}

} // namespace

CarteOrdonnee<qint64> lireBilanValidationJson(const Json &corps)
{
    CarteOrdonnee<qint64> bilan;
    const Json &objet = sous(corps, "bilan");
    if (!objet.is_object())
        return bilan;
    for (const auto &[cle, valeur] : objet.items()) {
        const QString nom = versQString(cle);
        if (valeur.is_null()) {
            bilan.inserer(nom, 0);
            continue;
        }
        const std::optional<qint64> entier = valeur.is_number() ? lireEntier(valeur) : std::nullopt;
        if (!entier)
            throw ErreurFormat(QStringLiteral("Bilan : « %1 » n’est pas un nombre").arg(nom));
        bilan.inserer(nom, *entier);
    }
    return bilan;
}

ApercuProcesVerbal lireApercuProcesVerbalJson(const Json &corps)
{
    ApercuProcesVerbal apercu;
    for (const Json &compte : lireListeCartes(sous(corps, "comptes")))
        apercu.comptes.append(lireAgentInventaireJson(compte));
    apercu.data = lireContenuProcesVerbalJson(sous(corps, "data"));
    return apercu;
}
