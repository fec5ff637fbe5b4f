/*
 * Reads two campaign replies with opposite strictness: the validation totals refuse what is not a
 * number, while the minutes preview takes missing parts as empty.
 */
#include "model/inventaire_api.h"
#include "model/lecteur_json.h"

CarteOrdonnee<qint64> lireBilanValidationJson(const ValeurLue &corps)
{
    CarteOrdonnee<qint64> bilan;
    const simdjson::dom::element objet = valeurSous(corps, "bilan");
    if (!objet.is_object())
        return bilan;
    for (const auto [cle, valeur] : entrees(objet)) {
        const QString nom = versQString(cle);
        if (valeur.is_null()) {
            bilan.inserer(nom, 0);
            continue;
        }
        // The type is tested first so that a text such as "12" is refused whatever lireEntier
        // would make of it.
        const std::optional<qint64> entier = valeur.is_number() ? lireEntier(valeur) : std::nullopt;
        if (!entier)
            throw ErreurFormat(QStringLiteral("Bilan : « %1 » n’est pas un nombre").arg(nom));
        bilan.inserer(nom, *entier);
    }
    return bilan;
}

ApercuProcesVerbal lireApercuProcesVerbalJson(const ValeurLue &corps)
{
    ApercuProcesVerbal apercu;
    // Elements that are not objects are skipped, but an account without its required id still
    // throws.
    for (const simdjson::dom::element compte : lireListeCartes(valeurSous(corps, "comptes")))
        apercu.comptes.append(lireAgentInventaireJson(compte));
    apercu.data = lireContenuProcesVerbalJson(valeurSous(corps, "data"));
    return apercu;
}
