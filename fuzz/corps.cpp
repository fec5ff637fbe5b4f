// Corps commun de la cible de fuzz et de son rejeu : chaque entrée passe par l'analyse
// des dates et par tous les lecteurs, qui ne doivent lever qu'ErreurFormat. Quelques
// propriétés sont vérifiées au passage ; une violation arrête le programme.

#include "cibles.h"

#include "model/lecteur_json.h"
#include "model/session.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

[[noreturn]] void violation(const char *quoi)
{
    std::fprintf(stderr, "propriété violée : %s\n", quoi);
    std::abort();
}

// Une date lue s'écrit en année-mois-jour, et ce texte se relit au même jour.
void verifierDate(const QDateTime &date)
{
    if (!date.isValid())
        violation("date invalide");
    // Au-delà de six chiffres d'année, l'écriture n'est plus relisible : rien à vérifier.
    if (std::abs(date.date().year()) > 999990)
        return;
    const QString iso = formaterDateIso(date);
    const auto relue = analyserDate(iso);
    if (!relue || relue->date() != date.date())
        violation("date écrite puis relue");
}

// Une session lue, écrite puis relue, s'écrit à l'identique.
void verifierSession(simdjson::dom::element valeur)
{
    Session session;
    try {
        session = lireSessionJson(valeur);
    } catch (const ErreurFormat &) {
        return;
    }
    const Json ecrit = versJson(session);
    const Json reecrit = versJson(lireSessionJson(analyserJson(encoderJson(ecrit))));
    if (ecrit != reecrit)
        violation("session écrite puis relue");
}

// Un décimal écrit par texteBrut se relit au même nombre.
void verifierNombre(simdjson::dom::element valeur)
{
    if (valeur.type() != simdjson::dom::element_type::DOUBLE)
        return;
    const auto relu = lireNombre(ValeurLue(Json(texteBrut(valeur).toStdString())).element());
    if (!relu || !(*relu == Nombre::decimal(valeurDe<double>(valeur))))
        violation("décimal écrit puis relu");
}

// Ce qu'on garde d'une réponse (copierJson) est ce que nlohmann aurait lu du même texte :
// mêmes clés dans le même ordre, mêmes genres de nombres.
void verifierCopie(std::string_view texte, simdjson::dom::element valeur)
{
    const Json attendu = Json::parse(texte, nullptr, false);
    if (attendu.is_discarded())
        return;
    const Json copie = copierJson(valeur);
    if (copie != attendu || copie.dump() != attendu.dump())
        violation("copie hors du document");
}

void parcourir(simdjson::dom::element valeur, int profondeur)
{
    for (const CibleLecture &c : ciblesLecture()) {
        try {
            c.lire(valeur);
        } catch (const ErreurFormat &) {
        }
    }
    verifierNombre(valeur);
    if (valeur.is_string())
        if (const auto d = lireDate(valeur))
            verifierDate(*d);
    // Les réponses mettent leurs enregistrements sous une clé ("data", "sortie", ...) :
    // un niveau de plus suffit à les atteindre.
    if (profondeur == 0)
        return;
    simdjson::dom::array liste;
    simdjson::dom::object objet;
    if (valeur.get(liste) == simdjson::SUCCESS)
        for (const simdjson::dom::element enfant : liste)
            parcourir(enfant, profondeur - 1);
    else if (valeur.get(objet) == simdjson::SUCCESS)
        for (const auto [cle, enfant] : objet)
            parcourir(enfant, profondeur - 1);
}

} // namespace

int executerCas(const unsigned char *octets, std::size_t taille)
{
    const std::string_view texte(reinterpret_cast<const char *>(octets), taille);
    if (const auto d = analyserDate(texte))
        verifierDate(*d);
    DocumentJson document;
    QByteArray copie(texte.data(), qsizetype(texte.size()));
    if (!analyserDans(document, copie))
        return 0;
    verifierCopie(texte, document.racine);
    parcourir(document.racine, 1);
    verifierSession(document.racine);
    return 0;
}
