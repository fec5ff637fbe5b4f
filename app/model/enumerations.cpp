/*
 * Translates five closed enums to labels, JSON texts and diagnostic texts, and reads them back
 * from JSON. Each enum has one constant table, and the public overloads only pick the table, the
 * column and, for reading, the fallback. An enum value is the index of its row: membre goes from
 * value to row, lire from row to value.
 */
#include "model/enumerations.h"
#include "model/lecteur_json.h"

#include <array>
#include <string_view>

namespace {

// The three texts are kept apart because they can differ: horsService is "hors_service" in JSON
// and "Hors service" on screen.
struct Membre {
    const char *nom;
    std::string_view json;
    const char *libelle;
};

// Rows must stay in the order of the enum's declaration, here and in the tables below. A new
// member needs its row at the same position and a larger size. A size above the number of rows
// would leave entries with an empty json, which an empty text would match.
constexpr std::array<Membre, 3> statutsBien{{
    {"brouillon", "brouillon", "À compléter"},
    {"actif", "actif", "En service"},
    {"sorti", "sorti", "Sorti"},
}};
constexpr std::array<Membre, 4> etatsBien{{
    {"neuf", "neuf", "Neuf"},
    {"bon", "bon", "Bon"},
    {"moyen", "moyen", "Moyen"},
    {"horsService", "hors_service", "Hors service"},
}};
constexpr std::array<Membre, 4> typesMouvement{{
    {"entree", "entree", "Entrée au registre"},
    {"transfert", "transfert", "Transfert"},
    {"affectation", "affectation", "Affectation"},
    {"sortie", "sortie", "Sortie"},
}};
constexpr std::array<Membre, 5> statutsBon{{
    {"soumis", "soumis", "En attente d’approbation"},
    {"approuve", "approuve", "Approuvé, à exécuter"},
    {"refuse", "refuse", "Refusé"},
    {"execute", "execute", "Exécuté"},
    {"annule", "annule", "Annulé"},
}};
constexpr std::array<Membre, 4> statutsCampagne{{
    {"brouillon", "brouillon", "Préparation"},
    {"ouverte", "ouverte", "Sur le terrain"},
    {"terrainClos", "terrain_clos", "Rapprochement"},
    {"validee", "validee", "Validée"},
}};

// The index is not checked, so e must be a declared member of the enum that the table describes.
template <typename E, std::size_t N> const Membre &membre(const std::array<Membre, N> &table, E e)
{
    return table[std::size_t(e)];
}

// Scans the json column for an exact match. For etatsBien, "hors_service" is found at index 3 and
// gives EtatBien::horsService, while "horsService" matches no row and gives the fallback.
template <typename E, std::size_t N> E lire(const std::array<Membre, N> &table, simdjson::dom::element valeur, E defaut)
{
    const std::optional<std::string_view> lu = texteUtf8(valeur);
    if (!lu)
        return defaut;
    const std::string_view texte = *lu;
    for (std::size_t i = 0; i < N; ++i)
        if (table[i].json == texte)
            return E(i);
    return defaut;
}

// Uses nom and not json, so the result reads "EtatBien.horsService".
QString diagnostic(const char *enumeration, const Membre &m)
{
    return QString::fromUtf8(enumeration) + u'.' + QString::fromUtf8(m.nom);
}

// The length is passed along because a string_view does not promise a final zero.
QString texte(std::string_view v)
{
    return QString::fromUtf8(v.data(), qsizetype(v.size()));
}

} // namespace

QString libelle(StatutBien statut)
{
    return QString::fromUtf8(membre(statutsBien, statut).libelle);
}
QString libelle(EtatBien etat)
{
    return QString::fromUtf8(membre(etatsBien, etat).libelle);
}
QString libelle(TypeMouvement type)
{
    return QString::fromUtf8(membre(typesMouvement, type).libelle);
}
QString libelle(StatutBon statut)
{
    return QString::fromUtf8(membre(statutsBon, statut).libelle);
}
QString libelle(StatutCampagne statut)
{
    return QString::fromUtf8(membre(statutsCampagne, statut).libelle);
}

QString texteJson(StatutBien statut)
{
    return texte(membre(statutsBien, statut).json);
}
QString texteJson(EtatBien etat)
{
    return texte(membre(etatsBien, etat).json);
}
QString texteJson(TypeMouvement type)
{
    return texte(membre(typesMouvement, type).json);
}
QString texteJson(StatutBon statut)
{
    return texte(membre(statutsBon, statut).json);
}

QString texteDiagnostic(StatutBien statut)
{
    return diagnostic("StatutBien", membre(statutsBien, statut));
}
QString texteDiagnostic(EtatBien etat)
{
    return diagnostic("EtatBien", membre(etatsBien, etat));
}
QString texteDiagnostic(TypeMouvement type)
{
    return diagnostic("TypeMouvement", membre(typesMouvement, type));
}
QString texteDiagnostic(StatutBon statut)
{
    return diagnostic("StatutBon", membre(statutsBon, statut));
}
QString texteDiagnostic(StatutCampagne statut)
{
    return diagnostic("StatutCampagne", membre(statutsCampagne, statut));
}

// The fallback need not be the first row: an unknown status gives actif, not brouillon.
StatutBien lireStatutBien(const ValeurLue &valeur)
{
    return lire(statutsBien, valeur, StatutBien::actif);
}
EtatBien lireEtatBien(const ValeurLue &valeur)
{
    return lire(etatsBien, valeur, EtatBien::bon);
}
TypeMouvement lireTypeMouvement(const ValeurLue &valeur)
{
    return lire(typesMouvement, valeur, TypeMouvement::transfert);
}
StatutBon lireStatutBon(const ValeurLue &valeur)
{
    return lire(statutsBon, valeur, StatutBon::soumis);
}
StatutCampagne lireStatutCampagne(const ValeurLue &valeur)
{
    return lire(statutsCampagne, valeur, StatutCampagne::brouillon);
}
