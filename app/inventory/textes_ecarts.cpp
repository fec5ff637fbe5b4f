/*
 * Turns a campaign discrepancy into the French text shown for it: category labels and tones, the
 * sentence describing what was found, captions for decisions offered and taken, and the filter
 * chips. It works from its arguments alone, the one shared datum being a constant table of
 * categories searched by key. The free-form detail and parametres are read through readers that
 * return an optional, so a field that cannot be read becomes a fallback text. A category or
 * decision key unknown here is not an error: the label or the key received is shown as it stands.
 */
#include "inventory/textes_ecarts.h"

#include "model/motifs_sortie.h"

#include "inventory/textes_campagne.h"
#include "locations/index_lieux.h"
#include "model/lecture.h"
#include "ui/formatage.h"

#include <QSet>

namespace {

// The key is a C literal compared as Latin-1, so it must match the category key of the data
// exactly, while the labels are free to change.
struct Categorie {
    const char *cle;
    QString pluriel;
    QString singulier;
    Ton ton;
};

// Built at the first call and kept until the program ends, which is why categorie() can hand out
// pointers into it. The keys are distinct, so the order of the rows does not affect a lookup.
const QList<Categorie> &tableCategories()
{
    static const QList<Categorie> table{
        {"non_trouve", QStringLiteral("Introuvables"), QStringLiteral("Introuvable"), Ton::err},
        {"deplace", QStringLiteral("Déplacés"), QStringLiteral("Déplacé"), Ton::info},
        {"non_inscrit", QStringLiteral("Nouveaux, sans fiche"), QStringLiteral("Nouveau, sans fiche"), Ton::marque},
        {"degrade", QStringLiteral("Hors service"), QStringLiteral("Hors service"), Ton::warn},
        {"doublon", QStringLiteral("Comptés deux fois"), QStringLiteral("Compté deux fois"), Ton::neutre},
        {"etiquette", QStringLiteral("Étiquette à refaire"), QStringLiteral("Étiquette à refaire"), Ton::neutre},
        {"sorti", QStringLiteral("Sortis, mais retrouvés"), QStringLiteral("Sorti, mais retrouvé"), Ton::warn},
        {"description", QStringLiteral("Description différente"), QStringLiteral("Description différente"), Ton::info},
    };
    return table;
}

// Linear search over the eight rows. Gives nullptr for an unknown key, so callers test the pointer
// before reading a label or a tone.
const Categorie *categorie(const QString &cle)
{
    for (const Categorie &c : tableCategories())
        if (cle == QLatin1String(c.cle))
            return &c;
    return nullptr;
}

// Merges a missing text with an empty one. That suits comparisons such as raison == "bien_sorti",
// which then simply fail; code that must tell the two apart calls lireTexte itself.
QString texteDetail(const Json &detail, const char *cle)
{
    const std::optional<QString> texte = lireTexte(lireCarte(detail).value(cle, Json()));
    return texte.value_or(QString());
}

// Keeps the absence visible instead of returning 0, which could be mistaken for an id.
std::optional<qint64> entierDetail(const Json &objet, const char *cle)
{
    return lireEntier(lireCarte(objet).value(cle, Json()));
}

} // namespace

std::optional<QString> libellesCategoriesEcart(const QString &cle)
{
    const Categorie *c = categorie(cle);
    return c ? std::optional<QString>(c->pluriel) : std::nullopt;
}

std::optional<QString> libelleCategorieEcart(const QString &cle)
{
    const Categorie *c = categorie(cle);
    return c ? std::optional<QString>(c->singulier) : std::nullopt;
}

// Neutral is also the tone of "doublon" and "etiquette", so a neutral result does not prove that
// the category is unknown.
Ton tonCategorieEcart(const QString &cle)
{
    const Categorie *c = categorie(cle);
    return c ? c->ton : Ton::neutre;
}

// For "sorti" this gives « Sorti, mais retrouvé » with the warn tone. For a key outside the table,
// both halves fall back together: ecart.libelle and neutral.
std::pair<QString, Ton> pastilleEcart(const Ecart &ecart)
{
    return {libelleCategorieEcart(ecart.categorie).value_or(ecart.libelle), tonCategorieEcart(ecart.categorie)};
}

std::optional<QString> libellesMotifsSortie(const QString &motif)
{
    for (const auto &[cle, libelle] : motifsSortie())
        if (cle == motif)
            return libelle;
    return std::nullopt;
}

QList<std::pair<QString, QString>> motifsSortieManquant()
{
    QList<std::pair<QString, QString>> motifs;
    // These four keys must exist in motifsSortie(): the optional is dereferenced without a test,
    // so removing or renaming one there means changing this list too.
    for (const char *cle : {"vol", "perte", "destruction", "mise_au_rebut"})
        motifs.append({QString::fromLatin1(cle), *libellesMotifsSortie(QString::fromLatin1(cle))});
    return motifs;
}

// An absent id and an id that belongs to none of the zones give the same empty result; callers
// choose their own replacement text.
std::optional<QString> nomZoneCampagne(const QList<ZoneCampagne> &zones, std::optional<qint64> id)
{
    if (!id)
        return std::nullopt;
    for (const ZoneCampagne &zone : zones)
        if (zone.id == *id)
            return zone.libelle;
    return std::nullopt;
}

// An empty string counts as missing, so a blank designation lets the number through, and a blank
// number leads to the generic words.
QString nomBienEcart(const Ecart &ecart)
{
    if (ecart.bienDesignation && !ecart.bienDesignation->isEmpty())
        return *ecart.bienDesignation;
    if (ecart.bienNumero && !ecart.bienNumero->isEmpty())
        return *ecart.bienNumero;
    return QStringLiteral("Ce bien");
}

// Differs from nomBienEcart in its second choice: the code read in the field rather than the
// registered number, which suits a discrepancy that has no record behind it.
QString titreEcart(const Ecart &ecart)
{
    if (ecart.bienDesignation && !ecart.bienDesignation->isEmpty())
        return *ecart.bienDesignation;
    const std::optional<QString> code = lireTexte(lireCarte(ecart.detail).value("code_lu", Json()));
    if (code)
        return QStringLiteral("Code ") + *code;
    return QStringLiteral("Bien sans fiche");
}

// Picks one sentence per category. The place name is worked out once at the top, then each branch
// reads from the detail the fields it needs.
QString decrireSituationEcart(const Ecart &ecart, const IndexLieux *index, const QList<ZoneCampagne> &zones)
{
    const std::optional<QString> nom = nomZoneCampagne(zones, ecart.zoneId);
    // The name comes first from the campaign's zones by id, then from the text carried by the
    // discrepancy, then a dash, so the sentences below can append it without a test.
    const QString z = nom ? *nom : ecart.zone.value_or(QStringLiteral("—"));
    const QString &c = ecart.categorie;
    // Full path of the place whose id is stored under the given key. Without an index there is
    // nothing to resolve the id with, hence the dash.
    const auto chemin = [&](const char *cle) {
        return index ? index->libelleCheminLieu(entierDetail(ecart.detail, cle)) : QStringLiteral("—");
    };
    // Without the index this sentence uses the zone name instead of the dash the lambda would
    // give: « Attendu à Réserve, pas vu ». The "deplace" sentence below does keep the dash,
    // because there the zone is already named as the place where the item was seen.
    if (c == u"non_trouve")
        return QStringLiteral("Attendu à ") + (index ? chemin("lieu_attendu") : z) + QStringLiteral(", pas vu");
    if (c == u"deplace")
        return QStringLiteral("Au registre : ") + chemin("lieu_enregistre") + QStringLiteral(" · vu à ") + z;
    if (c == u"degrade")
        return QStringLiteral("Constaté hors service à ") + z;
    // Two reasons have their own sentence. Another reason, or none, ends on the unknown code, with
    // « ? » when the code itself cannot be read.
    if (c == u"non_inscrit") {
        const QString raison = texteDetail(ecart.detail, "raison");
        if (raison == u"fiche_proposee")
            return QStringLiteral("Relevé sur le terrain à ") + z + QStringLiteral(", sans fiche au registre");
        if (raison == u"bien_sorti")
            return QStringLiteral("Sorti du registre, pourtant compté à ") + z;
        const std::optional<QString> code = lireTexte(lireCarte(ecart.detail).value("code_lu", Json()));
        return QStringLiteral("Code « ") + code.value_or(QStringLiteral("?")) + QStringLiteral(" » inconnu, lu à ") + z;
    }
    // With zones holding 4 and 12, where 4 is named Réserve and 12 is not in the campaign, the
    // result is « Compté dans : Réserve ; zone 12 ».
    if (c == u"doublon") {
        QStringList noms;
        const Json &liste = lireCarte(ecart.detail).value("zones", Json());
        if (liste.is_array())
            for (const Json &element : liste) {
                // An element that is not a whole number is skipped, whereas a valid id with no
                // known zone is kept and shown by its number.
                const std::optional<qint64> id = lireEntier(element);
                if (!id)
                    continue;
                noms << nomZoneCampagne(zones, id).value_or(QStringLiteral("zone ") + QString::number(*id));
            }
        return QStringLiteral("Compté dans : ") + noms.join(QStringLiteral(" ; "));
    }
    if (c == u"etiquette")
        return QStringLiteral("Étiquette manquante ou illisible à ") + z;
    // The date and the reason are inserted independently, each when it can be read. With neither,
    // the sentence is still whole: « Sorti du registre, pourtant compté à … ».
    if (c == u"sorti") {
        QString texte = QStringLiteral("Sorti du registre");
        const Json &detail = lireCarte(ecart.detail);
        if (const std::optional<QDateTime> date = lireDate(detail.value("date_sortie", Json())))
            texte += QStringLiteral(" le ") + formaterDate(date);
        if (const std::optional<QString> motif = libellesMotifsSortie(texteDetail(ecart.detail, "motif_sortie")))
            texte += QStringLiteral(" (") + *motif + QStringLiteral(")");
        return texte + QStringLiteral(", pourtant compté à ") + z;
    }
    if (c == u"description") {
        QStringList pieces;
        const Json champs = lireCarte(ecart.detail).value("champs", Json());
        for (const Json &champ : lireListeCartes(champs)) {
            // The three known field keys get a French name; another key is shown raw, so a new
            // field still appears in the sentence.
            const QString cle = lireTexte(champ.value("champ", Json())).value_or(QString());
            const QString f = cle == u"marque"         ? QStringLiteral("Marque")
                              : cle == u"modele"       ? QStringLiteral("Modèle")
                              : cle == u"numero_serie" ? QStringLiteral("N° de série")
                                                       : cle;
            // The two sides treat a missing value differently: nothing between the quotes for what
            // was observed, a dash for what the record holds.
            pieces << f + QStringLiteral(" relevé « ") +
                          lireTexte(champ.value("constate", Json())).value_or(QString()) +
                          QStringLiteral(" », fiche « ") +
                          lireTexte(champ.value("fiche", Json())).value_or(QStringLiteral("—")) + QStringLiteral(" »");
        }
        return pieces.join(QStringLiteral(" ; "));
    }
    // Reached for a category that no branch knows: the label received with the discrepancy stands
    // in for the sentence.
    return ecart.libelle;
}

// Caption for a decision key that is still on offer. The same key can read differently by
// category: "laisser" is « Garder la fiche » for "description" but « Ne rien changer » for
// "deplace". A new key needs a branch here and one in libelleDecisionPrise.
QString libelleBoutonDecision(const Ecart &ecart, const QString &d)
{
    const QString &c = ecart.categorie;
    if (d == u"transferer")
        return c == u"doublon" ? QStringLiteral("Choisir sa zone…") : QStringLiteral("Transférer ici");
    if (d == u"laisser")
        return c == u"sorti"         ? QStringLiteral("Laisser hors du registre")
               : c == u"description" ? QStringLiteral("Garder la fiche")
                                     : QStringLiteral("Ne rien changer");
    if (d == u"reinscrire")
        return QStringLiteral("Réinscrire");
    if (d == u"corriger_fiche")
        return QStringLiteral("Corriger la fiche");
    if (d == u"mettre_a_jour")
        return QStringLiteral("Passer hors service");
    if (d == u"demander_sortie")
        return c == u"degrade" ? QStringLiteral("Mettre au rebut") : QStringLiteral("Sortir du registre…");
    if (d == u"maintenir_en_recherche")
        return QStringLiteral("Rechercher encore");
    if (d == u"inscrire")
        return texteDetail(ecart.detail, "raison") == u"fiche_proposee" ? QStringLiteral("Garder la fiche")
                                                                        : QStringLiteral("Créer la fiche");
    if (d == u"ecarter")
        return QStringLiteral("Écarter");
    if (d == u"reetiqueter")
        return QStringLiteral("À réétiqueter");
    if (d == u"rapprocher")
        return QStringLiteral("Rapprocher d’un manquant…");
    // An unknown key becomes its own caption, so the button is not left blank.
    return d;
}

// Counterpart of libelleBoutonDecision once the decision is recorded. Without a decision, d is
// empty, matches no branch and comes back as an empty text.
QString libelleDecisionPrise(const Ecart &ecart, const QList<ZoneCampagne> &zones)
{
    const QString d = ecart.decision.value_or(QString());
    const QString &c = ecart.categorie;
    if (d == u"transferer") {
        // A duplicate has several possible zones, so the one chosen is read from the decision's
        // zone_id. For the other categories the target is the zone of the discrepancy itself.
        std::optional<QString> cible = c == u"doublon"
                                           ? nomZoneCampagne(zones, entierDetail(ecart.parametres, "zone_id"))
                                           : nomZoneCampagne(zones, ecart.zoneId);
        // The zone may no longer be resolvable by id; the text carried by the discrepancy is tried
        // next, then a generic phrase.
        if (!cible)
            cible = ecart.zone;
        return QStringLiteral("Transfert vers ") + cible.value_or(QStringLiteral("la zone où il a été vu"));
    }
    if (d == u"laisser")
        return c == u"sorti"         ? QStringLiteral("Laissé hors du registre")
               : c == u"description" ? QStringLiteral("Fiche laissée telle quelle")
                                     : QStringLiteral("Laissé tel quel");
    if (d == u"reinscrire")
        return QStringLiteral("Réinscrit : fiche nouvelle à qualifier");
    if (d == u"corriger_fiche")
        return QStringLiteral("Fiche corrigée selon le relevé");
    if (d == u"mettre_a_jour")
        return QStringLiteral("Passé hors service");
    if (d == u"demander_sortie") {
        const std::optional<QString> motif = libellesMotifsSortie(texteDetail(ecart.parametres, "motif"));
        // When no known reason is stored, "degrade" still reads « Sortie : mise au rebut », in
        // line with its button « Mettre au rebut ».
        return QStringLiteral("Sortie : ") +
               motif.value_or(c == u"degrade" ? QStringLiteral("mise au rebut") : QStringLiteral("—"));
    }
    if (d == u"maintenir_en_recherche")
        return QStringLiteral("Recherche maintenue");
    if (d == u"inscrire")
        return QStringLiteral("Fiche gardée, à compléter");
    if (d == u"ecarter")
        return QStringLiteral("Écarté");
    if (d == u"reetiqueter")
        return QStringLiteral("Étiquette à refaire");
    if (d == u"rapprocher") {
        QStringList parties;
        // Empty or unreadable parts are dropped before joining, which avoids a dangling separator:
        // "A-12" and "Chaise" give « Rapproché de A-12 · Chaise », and "A-12" alone gives «
        // Rapproché de A-12 ».
        for (const char *cle : {"numero", "designation"})
            if (const std::optional<QString> t = lireTexte(lireCarte(ecart.parametres).value(cle, Json()));
                t && !t->isEmpty())
                parties << *t;
        QString texte = QStringLiteral("Rapproché de ") + parties.join(QStringLiteral(" · "));
        if (texteDetail(ecart.parametres, "regle") == u"suggestion")
            texte += QStringLiteral(" (suggestion)");
        return texte;
    }
    // This key has no caption in libelleBoutonDecision. It is the state that
    // candidatsRapprochement looks for on a missing item already matched.
    if (d == u"retrouve")
        return QStringLiteral("Retrouvé : rapproché d’un relevé du terrain");
    return d;
}

// The author, the date and the reason are independent, and joining them at the end puts separators
// just between those that exist.
QString auteurDecision(const Ecart &ecart)
{
    QStringList parties;
    if (ecart.decidePar && !ecart.decidePar->isEmpty())
        parties << *ecart.decidePar;
    if (ecart.decideLe)
        parties << formaterDateHeure(ecart.decideLe);
    if (ecart.motif && !ecart.motif->isEmpty())
        parties << QStringLiteral("« ") + *ecart.motif + QStringLiteral(" »");
    return parties.join(QStringLiteral(" · "));
}

// Tolerant reading: a list that is not an array gives no suggestion, and a faulty element is
// skipped without losing its neighbours. The item id is the one mandatory field, since a match
// could not be made without it.
QList<SuggestionRapprochement> lireSuggestionsEcart(const Ecart &ecart)
{
    QList<SuggestionRapprochement> suggestions;
    const Json &liste = lireCarte(ecart.detail).value("suggestions", Json());
    if (!liste.is_array())
        return suggestions;
    for (const Json &element : liste) {
        // value() is meant for objects, so this test has to stay ahead of the reads below.
        if (!element.is_object())
            continue;
        const std::optional<qint64> id = lireEntier(element.value("bien_id", Json()));
        if (!id)
            continue;
        SuggestionRapprochement s;
        s.bienId = *id;
        s.designation = lireTexte(element.value("designation", Json())).value_or(QString());
        s.numero = lireTexte(element.value("numero", Json()));
        const Json &raisons = element.value("raisons", Json());
        // A reason that is not a text adds an empty entry rather than being dropped.
        if (raisons.is_array())
            for (const Json &raison : raisons)
                s.raisons << lireTexte(raison).value_or(QString());
        suggestions.append(std::move(s));
    }
    return suggestions;
}

// Returns copies, in the order of the list received.
QList<Ecart> candidatsRapprochement(const QList<Ecart> &ecarts, const Ecart &ecart)
{
    QList<Ecart> candidats;
    for (const Ecart &e : ecarts) {
        if (e.categorie != u"non_trouve" || !e.bienId)
            continue;
        const bool libre = !e.decision;
        // Keeps the current match selectable. For discrepancy 7, a missing item marked "retrouve"
        // with ecart_id 7 is kept, while one with ecart_id 9 is already taken and left out. With
        // no decision at all, the first comparison is false and libre decides.
        const bool parCeluiCi =
            e.decision == QStringLiteral("retrouve") && entierDetail(e.parametres, "ecart_id") == ecart.id;
        if (libre || parCeluiCi)
            candidats.append(e);
    }
    return candidats;
}

QList<Ecart> filtrerEcarts(const QList<Ecart> &ecarts, const std::optional<QString> &filtre)
{
    if (!filtre)
        return ecarts;
    QList<Ecart> gardes;
    // "a_decider" shares the filter's value space with the categories, so it must not become a
    // category key. A category that no entry carries gives an empty list.
    for (const Ecart &e : ecarts)
        if (*filtre == u"a_decider" ? !e.decision : e.categorie == *filtre)
            gardes.append(e);
    return gardes;
}

// Shared by the heading and the « À décider » chip, so both show the same number.
qint64 compterSansDecision(const QList<Ecart> &ecarts)
{
    qint64 n = 0;
    for (const Ecart &e : ecarts)
        if (!e.decision)
            ++n;
    return n;
}

QString enteteEcarts(const QList<Ecart> &ecarts)
{
    if (ecarts.isEmpty())
        return QStringLiteral("Aucun écart");
    const qint64 k = compterSansDecision(ecarts);
    return QStringLiteral("Écarts · ") + QString::number(ecarts.size()) +
           (k == 0 ? QStringLiteral(" · tous décidés") : QStringLiteral(" · %1 à décider").arg(k));
}

// Four entries, three "deplace" of which one is undecided and one decided "sorti", give « Tous · 4
// », « À décider · 1 », « Déplacés · 3 » and « Sortis, mais retrouvés · 1 ». An entry of unknown
// category counts under « Tous » but gets no chip of its own.
QList<std::pair<std::optional<QString>, QString>> pucesFiltreEcarts(const QList<Ecart> &ecarts)
{
    QList<std::pair<std::optional<QString>, QString>> puces;
    if (ecarts.isEmpty())
        return puces;
    puces.append({std::nullopt, QStringLiteral("Tous · ") + QString::number(ecarts.size())});
    if (const qint64 k = compterSansDecision(ecarts); k > 0)
        puces.append({QStringLiteral("a_decider"), QStringLiteral("À décider · ") + QString::number(k)});
    for (const QString &cle : categoriesEcart()) {
        qint64 n = 0;
        for (const Ecart &e : ecarts)
            if (e.categorie == cle)
                ++n;
        // Each key of categoriesEcart() must also be in tableCategories(): the label is
        // dereferenced without a test as soon as one entry carries the key.
        if (n >= 1)
            puces.append({cle, *libellesCategoriesEcart(cle) + QStringLiteral(" · ") + QString::number(n)});
    }
    return puces;
}
