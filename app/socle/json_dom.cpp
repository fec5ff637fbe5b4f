#include "socle/json_dom.h"

#include <QIODevice>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Un document analysé une fois pour toutes, pour les valeurs de remplacement.
std::unique_ptr<const DocumentJson> constante(const char *texte)
{
    auto document = std::make_unique<DocumentJson>();
    if (document->parseur.parse(texte, std::strlen(texte)).get(document->racine) != simdjson::SUCCESS)
        std::abort(); // une constante du programme
    return document;
}

} // namespace

const simdjson::dom::element &elementNul()
{
    static const std::unique_ptr<const DocumentJson> nul = constante("null");
    return nul->racine;
}

const simdjson::dom::element &objetVideDom()
{
    static const std::unique_ptr<const DocumentJson> vide = constante("{}");
    return vide->racine;
}

bool analyserDans(DocumentJson &document, QByteArray &octets)
{
    const qsizetype taille = octets.size();
    // Une seule copie au plus : la place des octets de garde, zéros compris.
    octets.append(QByteArray(qsizetype(simdjson::SIMDJSON_PADDING), '\0'));
    const simdjson::error_code erreur =
        document.parseur.parse(octets.constData(), std::size_t(taille), false).get(document.racine);
    octets.truncate(taille);
    return erreur == simdjson::SUCCESS;
}

QByteArray lireAvecGarde(QIODevice &source)
{
    const qint64 attendus = std::max<qint64>(source.bytesAvailable(), 0);
    QByteArray octets;
    octets.reserve(qsizetype(attendus) + qsizetype(simdjson::SIMDJSON_PADDING));
    octets.resize(qsizetype(attendus));
    const qint64 lus = attendus > 0 ? source.read(octets.data(), attendus) : 0;
    octets.resize(qsizetype(std::max<qint64>(lus, 0)));
    // Ce qui arriverait encore (une source sans taille connue) suit, au prix d'une copie.
    if (!source.atEnd())
        octets.append(source.readAll());
    return octets;
}

std::optional<ValeurLue> analyserValeur(QByteArray octets)
{
    auto document = std::make_shared<DocumentJson>();
    if (!analyserDans(*document, octets))
        return std::nullopt;
    const simdjson::dom::element &racine = document->racine;
    return ValeurLue(racine, std::move(document));
}

ValeurLue::ValeurLue(const Json &valeur)
{
    const std::optional<ValeurLue> lue = analyserValeur(encoderJson(valeur));
    // Le texte d'un Json est toujours du JSON valable.
    *this = *lue;
}

Json copierJson(simdjson::dom::element element)
{
    using Genre = simdjson::dom::element_type;
    switch (element.type()) {
    case Genre::OBJECT: {
        Json objet = Json::object();
        for (const auto [cle, valeur] : valeurDe<simdjson::dom::object>(element))
            objet[std::string(cle)] = copierJson(valeur); // une clé répétée garde sa place et la dernière valeur
        return objet;
    }
    case Genre::ARRAY: {
        Json liste = Json::array();
        for (const simdjson::dom::element e : valeurDe<simdjson::dom::array>(element))
            liste.push_back(copierJson(e));
        return liste;
    }
    case Genre::STRING:
        return Json(std::string(valeurDe<std::string_view>(element)));
    case Genre::INT64: {
        // nlohmann lit un entier positif comme non signé.
        const std::int64_t v = valeurDe<std::int64_t>(element);
        return v >= 0 ? Json(std::uint64_t(v)) : Json(v);
    }
    case Genre::UINT64:
        return Json(valeurDe<std::uint64_t>(element));
    case Genre::DOUBLE:
        return Json(valeurDe<double>(element));
    case Genre::BOOL:
        return Json(valeurDe<bool>(element));
    case Genre::NULL_VALUE:
        break;
    }
    return Json();
}
