/*
 * Turns the server's settings object into a ReglagesDossier, and turns a number model back into
 * the JSON that is sent out. Reading goes down from the settings to the numbering and then to its
 * segments, each level passing the next reader to its LecteurJson. Writing is not the mirror of
 * reading: the default model shrinks to a single flag, and a segment writes only the keys its type
 * uses.
 */
#include "model/parametres_dossier.h"
#include "model/lecteur_json.h"

#include <algorithm>

ReglagesDossier lireReglagesDossierJson(const ValeurLue &objet)
{
    const LecteurJson l(objet, "ReglagesDossier");
    // "pays_libelle" quand il est là et non nul, sinon le code du pays.
    const QString paysLibelle = l["pays_libelle"].is_null() ? l.texte("pays", {}) : l.texteBrut("pays_libelle");
    // Designated initialisers have to follow the declaration order of the struct, so a field moved
    // in the header must move here too.
    return {
        .raisonSociale = l.texte("raison_sociale", {}),
        .pays = l.texte("pays", {}),
        .paysLibelle = paysLibelle,
        .devise = l.texte("devise", {}),
        .seuilImmobilisation = l.entier("seuil_immobilisation", 0),
        .prorata = l.texte("prorata", QStringLiteral("mois")),
        .moisOuvertureExercice = l.entier("mois_ouverture_exercice", 1),
        .moisModifiable = l.drapeau("mois_modifiable", false),
        .prorataModifiable = l.drapeau("prorata_modifiable", false),
        .numerotation = l.objet("numerotation", lireNumerotationJson),
    };
}

Numerotation lireNumerotationJson(const ValeurLue &objet)
{
    const LecteurJson l(objet, "Numerotation");
    // null donne aucun élément ; une autre valeur qu'une liste fait échouer ; les
    // éléments qui ne sont pas des objets sont écartés.
    const simdjson::dom::element segments = l["segments"];
    if (!segments.is_null() && !segments.is_array())
        l.echouer("segments", "n’est pas une liste");
    // The fallbacks repeat the initialisers of the struct. A null list is not filled from
    // modeleParDefaut, so "defaut" can be true beside an empty "segments".
    return {
        .defaut = l.drapeau("defaut", true),
        .segments = l.liste("segments", lireSegmentNumeroJson),
        .compteur = l.texte("compteur", QStringLiteral("dossier")),
        .dossier = l.texte("dossier", {}),
        .exemple = l.texte("exemple", {}),
        .viergesAuModele = l.drapeau("vierges_au_modele", true),
    };
}

SegmentNumero lireSegmentNumeroJson(const ValeurLue &objet)
{
    const LecteurJson l(objet, "SegmentNumero");
    return {
        .type = l.texte("type", QStringLiteral("texte")),
        .valeur = l.texte("valeur", {}),
        // Gardée telle que lue, pour être renvoyée telle quelle : bornée là où un numéro est composé.
        .chiffres = l.entier("chiffres", 6),
    };
}

size_t qHash(const SegmentNumero &s, size_t graine) noexcept
{
    // Hashes the same three fields that operator== compares, so equal segments hash alike; a field
    // dropped from the comparison must leave the hash too.
    return qHashMulti(graine, s.type, s.valeur, s.chiffres);
}

Json versJson(const SegmentNumero &segment)
{
    Json objet = Json::object();
    objet["type"] = versStdString(segment.type);
    // In memory a segment carries both valeur and chiffres whatever its type. {"compteur", "", 6}
    // is written as type and chiffres, while {"cle", "", 6} is written as type alone.
    if (segment.type == u"texte")
        objet["valeur"] = versStdString(segment.valeur);
    if (segment.type == u"compteur")
        objet["chiffres"] = segment.chiffres;
    return objet;
}

QList<SegmentNumero> modeleParDefaut()
{
    // The 6 counts even on segments that are not counters, because operator== compares chiffres.
    // It equals the fallback in lireSegmentNumeroJson, so a "cle" read without "chiffres" still
    // matches.
    return {
        {QStringLiteral("dossier"), {}, 6},  {QStringLiteral("texte"), QStringLiteral("-"), 6},
        {QStringLiteral("compteur"), {}, 6}, {QStringLiteral("texte"), QStringLiteral("-"), 6},
        {QStringLiteral("cle"), {}, 6},
    };
}

bool estModeleParDefaut(const QList<SegmentNumero> &segments, const QString &compteur)
{
    // Segment order and scope both matter: these same five segments with the scope "prefixe" are
    // not the default, and versJsonNumerotation then writes them out in full.
    return compteur == u"dossier" && segments == modeleParDefaut();
}

Json versJsonNumerotation(const QList<SegmentNumero> &segments, const QString &compteur)
{
    Json objet = Json::object();
    if (estModeleParDefaut(segments, compteur)) {
        objet["defaut"] = true;
        return objet;
    }
    Json liste = Json::array();
    for (const SegmentNumero &s : segments)
        liste.push_back(versJson(s));
    objet["segments"] = std::move(liste);
    objet["compteur"] = versStdString(compteur);
    return objet;
}
