// Le registre en mémoire : page filtrée comme le client la demande, fiche, échéancier, pièces,
// statistiques ; les écritures (registre_ecritures.cpp) changent ce que lisent les suivantes.

#include "domaines/chiffres_dossier.h"
#include "domaines/classeur_essai.h"
#include "domaines/domaines.h"
#include "domaines/etat_inventaire.h"
#include "domaines/etat_lieux.h"
#include "domaines/etiquettes_biens.h"
#include "domaines/lecture_json.h"
#include "domaines/registre_outils.h"

#include <QDir>
#include <QFile>
#include <QSet>

namespace {

// Biens par page : le client n'envoie jamais de taille de page.
constexpr int biensParPage = 25;

// Minuscules sans accents, pour une recherche qui ne bute ni sur « é » ni sur les capitales.
QString replier(const QString &texte)
{
    // Form D splits an accented letter into its base letter followed by combining marks, so « É »
    // becomes « E » plus an acute accent. The loop drops the mark and lowers the rest, giving « e
    // ». Both sides of a comparison must go through this function to meet.
    const QString decompose = texte.normalized(QString::NormalizationForm_D);
    QString resultat;
    resultat.reserve(decompose.size());
    for (const QChar c : decompose)
        if (c.category() != QChar::Mark_NonSpacing)
            resultat.append(c.toLower());
    return resultat;
}

// An absent parameter and one that is not a whole number both come back as nullopt, so to the
// callers « lieu=abc » is the same as no filter on the place.
std::optional<qint64> entierParametre(const RequeteDossier &requete, const char *cle)
{
    const std::optional<QString> texte = requete.parametre(QString::fromLatin1(cle));
    if (!texte)
        return std::nullopt;
    bool ok = false;
    const qint64 valeur = texte->toLongLong(&ok);
    return ok ? std::optional<qint64>(valeur) : std::nullopt;
}

// A key that is absent, null or not an integer gives nullopt. Comparing that result with a filter
// that holds a value then counts as different, so a record without the field is left out.
std::optional<qint64> entierDe(const Json &bien, const char *cle)
{
    const Json &valeur = bien.value(cle, Json());
    return valeur.is_number_integer() ? std::optional<qint64>(valeur.get<qint64>()) : std::nullopt;
}

// The search text must arrive already folded by replier, since only the record's own fields are
// folded here. One matching field is enough, and fields that are not strings are skipped.
bool chercher(const Json &bien, const QString &recherche)
{
    for (const char *cle : {"numero", "designation", "marque", "modele", "numero_serie", "detenteur",
                            "reference_terrain", "ancien_numero"}) {
        const Json &valeur = bien.value(cle, Json());
        if (valeur.is_string() && replier(versQString(valeur.get<std::string>())).contains(recherche))
            return true;
    }
    return false;
}

// Les biens que retient le filtre de la requête, dans l'ordre du registre.
QList<const Json *> retenirBiens(ContexteEssai &contexte, const RegistreDossier *registre,
                                 const RequeteDossier &requete)
{
    // A search made only of spaces is empty once trimmed, and the test further down then lets
    // every record through as if no search had been asked.
    const QString recherche = replier(requete.parametre(QStringLiteral("q")).value_or(QString()).trimmed());
    const std::optional<QString> statut = requete.parametre(QStringLiteral("statut"));
    const std::optional<QString> etat = requete.parametre(QStringLiteral("etat"));
    const std::optional<qint64> lieu = entierParametre(requete, "lieu");
    const std::optional<qint64> famille = entierParametre(requete, "famille");
    const std::optional<qint64> ensemble = entierParametre(requete, "ensemble");
    const std::optional<qint64> parent = entierParametre(requete, "parent");
    // Comparing an absent parameter with "1" is false, so only the exact value « 1 » restricts the
    // list to records without a parent.
    const bool racines = requete.parametre(QStringLiteral("racines")) == QStringLiteral("1");
    const std::optional<QString> etiquette = requete.parametre(QStringLiteral("etiquette"));
    // Un lieu compte avec tout ce qui est dessous.
    QSet<qint64> lieux;
    // If the dossier has no places to look in, the set stays empty while the filter remains
    // active, so a request for a place then returns nothing rather than everything.
    if (lieu)
        if (const LieuxDossier *tous = lieuxDuDossier(contexte, requete.dossier()))
            lieux = tous->sousArbre(*lieu);

    QList<const Json *> retenus;
    for (const auto &[id, bien] : registre->biens) {
        const QString statutBien = versQString(chaineDe(bien, "statut"));
        if (statut) {
            // « presents » is not a stored status but a group: a record « actif » passes, while «
            // sorti » fails because its own status also differs from the word « presents ». Any
            // other value must equal the record's status.
            const bool present = *statut == QStringLiteral("presents") && statutBien != QStringLiteral("sorti");
            // « En service » : ni en cours ni sans date de mise en service.
            const bool horsService = *statut == QStringLiteral("actif") && !estEnService(bien);
            if ((!present && statutBien != *statut) || horsService)
                continue;
        }
        if (etat && versQString(chaineDe(bien, "etat")) != *etat)
            continue;
        // A record without a place is looked up as -1. This relies on no place carrying that id,
        // so that such records drop out whenever a place is asked for.
        if (lieu && !lieux.contains(entierDe(bien, "lieu_id").value_or(-1)))
            continue;
        if (famille && entierDe(bien, "famille_id") != famille)
            continue;
        // These three filters exclude one another in this order: a set hides the parent filter,
        // and a parent hides « racines ». With ensemble=4 and racines=1, members of set 4 are kept
        // even when they have a parent.
        if (ensemble) {
            if (entierDe(bien, "ensemble_id") != ensemble)
                continue;
        } else if (parent) {
            if (entierDe(bien, "parent_id") != parent)
                continue;
        } else if (racines && entierDe(bien, "parent_id")) {
            continue;
        }
        if (!recherche.isEmpty() && !chercher(bien, recherche))
            continue;
        if (etiquette && !bienDuFiltreEtiquette(bien, *etiquette))
            continue;
        // The list holds addresses into the register's own records, not copies. It has to be used
        // before anything removes those records, which is why the callers build it and consume it
        // within one request.
        retenus.append(&bien);
    }
    return retenus;
}

Reponse listerBiens(ContexteEssai &contexte, const RequeteDossier &requete)
{
    RegistreDossier *registre = registreDuDossier(contexte, requete.dossier());
    if (!registre)
        return introuvable();
    const QList<const Json *> retenus = retenirBiens(contexte, registre, requete);
    const qint64 total = retenus.size();
    // Rounds the division up: 51 records give (51 + 24) / 25 = 3 pages and 50 give 2. An empty
    // result would give 0, and the maximum turns that into one empty page.
    const qint64 derniere = std::max<qint64>(1, (total + biensParPage - 1) / biensParPage);
    // A page that is absent, unreadable or below 1 becomes page 1. A page past the last one is
    // kept as asked and returns an empty list with the true last_page beside it.
    const qint64 page = std::max<qint64>(1, entierParametre(requete, "page").value_or(1));
    Json data = Json::array();
    // With 30 records, page 2 runs from index 25 up to min(30, 50) = 30, so five rows. The total
    // bounds the loop, so at() is not asked for an index past the end.
    for (qint64 i = (page - 1) * biensParPage; i < std::min(total, page * biensParPage); ++i)
        data.push_back(vueBien(*retenus.at(i), requete.acces));
    return Reponse::json(Json{
        {"data", data},
        {"meta", {{"current_page", page}, {"last_page", derniere}, {"per_page", biensParPage}, {"total", total}}}});
}

// Le registre filtré en classeur : une ligne par bien, montants masqués comme à l'écran.
Reponse exporterBiens(ContexteEssai &contexte, const RequeteDossier &requete)
{
    // Uses the same filter as the list but without paging, so the workbook holds all the records
    // retained and not just the page being viewed.
    RegistreDossier *registre = registreDuDossier(contexte, requete.dossier());
    if (!registre)
        return introuvable();
    // The keys serve both as the header row and as the lookup for each cell, so changing their
    // order moves titles and values together.
    const QStringList cles{"numero",         "designation", "compte", "statut", "date_mise_en_service",
                           "valeur_origine", "vnc"};
    QList<LigneClasseur> lignes{LigneClasseur(cles.cbegin(), cles.cend())};
    for (const Json *bien : retenirBiens(contexte, registre, requete)) {
        // Cells are read from the view and not from the stored record; reading the record directly
        // would let amounts out to someone who may not see them.
        const Json vue = vueBien(*bien, requete.acces);
        LigneClasseur ligne;
        for (const QString &cle : cles) {
            const Json &v = vue.value(versStdString(cle), Json());
            // Integers stay numbers in the sheet so that they can be summed. A null, an absent key
            // or any other type becomes an empty text, which keeps the following columns aligned.
            ligne.append(v.is_number_integer() ? QVariant(v.get<qint64>())
                         : v.is_string()       ? QVariant(versQString(v.get<std::string>()))
                                               : QVariant(QString()));
        }
        lignes.append(ligne);
    }
    return Reponse::octets(ecrireClasseur(QStringLiteral("Registre"), lignes),
                           "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet")
        .avecNomFichier(QStringLiteral("Registre.xlsx"));
}

Reponse statistiques(ContexteEssai &contexte, const RequeteDossier &requete)
{
    RegistreDossier *registre = registreDuDossier(contexte, requete.dossier());
    if (!registre)
        return introuvable();
    const ChiffresDossier chiffres = chiffresDossier(contexte, requete.dossier());
    const qint64 biens = chiffres.biens, composants = chiffres.composants, aQualifier = chiffres.aQualifier,
                 sortis = chiffres.sortis;
    // The financial year is named after the year in which it ends: one closing on 2025-06-30 is
    // reported as "2025", as text.
    Json corps{{"exercice", std::to_string(registre->finExercice.year())},
               {"fin_exercice", versStdString(registre->finExercice.toString(Qt::ISODate))},
               {"biens", biens},
               {"composants", composants},
               {"a_qualifier", aQualifier},
               {"sortis", sortis}};
    // Without the right to see amounts the two keys are left out altogether, unlike the
    // depreciation plan, where they remain with a null value.
    if (requete.acces.voirMontants) {
        corps["valeur_origine"] = chiffres.valeurOrigine;
        corps["valeur_nette"] = chiffres.valeurNette;
    }
    // The result is an object only while an inventory is under way. Otherwise « inventaire » is
    // sent as null, so the key is present in both cases.
    const Json campagne = campagneEnCours(contexte, requete.dossier());
    corps["inventaire"] = campagne.is_object() ? Json{{"id", campagne["id"]},
                                                      {"libelle", campagne["libelle"]},
                                                      {"attendus", campagne["attendus"]},
                                                      {"trouves", campagne["trouves"]}}
                                               : Json();
    return Reponse::json(corps);
}

Reponse lireBien(ContexteEssai &contexte, const RequeteDossier &requete)
{
    const CibleBien cible = trouverBien(contexte, requete);
    if (cible.erreur)
        return *cible.erreur;
    return Reponse::json(Json{{"data", vueBien(*cible.bien, requete.acces)}});
}

Reponse lirePlan(ContexteEssai &contexte, const RequeteDossier &requete)
{
    const CibleBien cible = trouverBien(contexte, requete);
    if (cible.erreur)
        return *cible.erreur;
    Json plan = echeancierBien(*cible.bien);
    // The keys stay in the answer with null values, so a reader finds the same structure whatever
    // the rights.
    if (!requete.acces.voirMontants)
        for (const char *cle : {"valeur_origine", "base_amortissable"})
            plan[cle] = nullptr;
    return Reponse::json(plan);
}

Reponse listerPieces(ContexteEssai &contexte, const RequeteDossier &requete)
{
    const CibleBien cible = trouverBien(contexte, requete);
    if (cible.erreur)
        return *cible.erreur;
    Json data = Json::array();
    const qint64 id = cible.bien->at("id").get<qint64>();
    // Attachments are kept for the whole register, so each request walks them all and keeps those
    // of this record. One without a bien_id counts as belonging to 0.
    for (const auto &[idPiece, piece] : cible.registre->pieces)
        if (piece.value("bien_id", qint64(0)) == id)
            data.push_back(vuePiece(piece));
    return Reponse::json(Json{{"data", data}});
}

Reponse fichierPiece(ContexteEssai &contexte, const RequeteDossier &requete)
{
    RegistreDossier *registre = registreDuDossier(contexte, requete.dossier());
    bool ok = false;
    const qint64 id = requete.variable(QStringLiteral("piece")).toLongLong(&ok);
    // The order matters: the register must exist before its attachments are consulted, and the id
    // must have been read correctly before it is used as a key.
    if (!registre || !ok || !registre->pieces.count(id))
        return introuvable();
    const Json &piece = registre->pieces.at(id);
    const QByteArray type = QByteArray::fromStdString(chaineDe(piece, "mime", "application/octet-stream"));
    // Bytes held in memory come first. Only an attachment without any is read from the data
    // folder, under the name its record gives.
    if (const auto envoye = registre->octetsPieces.find(id); envoye != registre->octetsPieces.end())
        return Reponse::octets(envoye->second, type);
    QFile fichier(QDir(contexte.dossierDonnees()).filePath(versQString(chaineDe(piece, "fichier"))));
    if (!fichier.open(QIODevice::ReadOnly))
        return introuvable();
    return Reponse::octets(fichier.readAll(), type);
}

} // namespace

// The caller must test « erreur » first: when it is empty, both the register and the record are
// set. An unknown dossier, an unreadable id and an unknown record all end in the same not-found
// answer. The record is the stored one, so changes made through it last.
CibleBien trouverBien(ContexteEssai &contexte, const RequeteDossier &requete)
{
    CibleBien cible;
    cible.registre = registreDuDossier(contexte, requete.dossier());
    bool ok = false;
    const qint64 id = requete.variable(QStringLiteral("bien")).toLongLong(&ok);
    if (cible.registre && ok)
        cible.bien = cible.registre->bien(id);
    if (!cible.bien)
        cible.erreur = introuvable();
    return cible;
}

// Returns a copy in both cases, so the stored record keeps its amounts whatever the caller does
// with the view.
Json vueBien(const Json &bien, const AccesEssai &acces)
{
    return acces.voirMontants ? bien : masquerMontants(bien);
}

// Removes the owner's id and the file name, which serve only inside the server. Erasing an absent
// key does nothing, so attachments without a file name pass too.
Json vuePiece(const Json &piece)
{
    Json vue = piece;
    vue.erase("bien_id");
    vue.erase("fichier");
    return vue;
}

// The HTTP status is left to the caller. The two lists are always present and empty, so a client
// can go through them without testing for their existence.
Reponse resultatEnregistrement(const Json &bien, const AccesEssai &acces, int statut)
{
    return Reponse::json(Json{{"data", vueBien(bien, acces)},
                              {"ecarts_exercices_clotures", Json::array()},
                              {"avertissements", Json::array()}},
                         statut);
}

void poserDomaineRegistre(ContexteEssai &contexte)
{
    RoutesDomaine routes = contexte.routes("registre");
    // The handlers copy this pointer and run long after this function has returned, so the context
    // must outlive the routes.
    ContexteEssai *c = &contexte;
    routes.lecture(QStringLiteral("/api/dossiers/{dossier}/biens"),
                   [c](const RequeteDossier &requete) { return listerBiens(*c, requete); });
    // Chemin exact par dossier : il passe avant le motif ".../biens/{bien}".
    for (const qint64 dossier : contexte.dossiers()) {
        // The list of dossiers is read once, when the routes are laid down, and each one gets its
        // own literal path with the number written in.
        routes.lecture(QStringLiteral("/api/dossiers/%1/biens/statistiques").arg(dossier),
                       [c](const RequeteDossier &requete) { return statistiques(*c, requete); });
        routes.lecture(QStringLiteral("/api/dossiers/%1/biens/export").arg(dossier),
                       [c](const RequeteDossier &requete) { return exporterBiens(*c, requete); });
    }
    routes.lecture(QStringLiteral("/api/dossiers/{dossier}/biens/{bien}"),
                   [c](const RequeteDossier &requete) { return lireBien(*c, requete); });
    routes.lecture(QStringLiteral("/api/dossiers/{dossier}/biens/{bien}/plan"),
                   [c](const RequeteDossier &requete) { return lirePlan(*c, requete); });
    routes.lecture(QStringLiteral("/api/dossiers/{dossier}/biens/{bien}/pieces"),
                   [c](const RequeteDossier &requete) { return listerPieces(*c, requete); });
    routes.lecture(QStringLiteral("/api/dossiers/{dossier}/pieces/{piece}/fichier"),
                   [c](const RequeteDossier &requete) { return fichierPiece(*c, requete); });
    poserEcrituresRegistre(contexte, routes);
}
