// Lieux et types de lieu en mémoire : "inactifs" et "avec_biens" sont honorés, les nombres de
// biens et de lieux sont comptés sur l'état du moment.

#include "contexte_essai.h"
#include "domaines/domaines.h"
#include "domaines/etat_lieux.h"
#include "domaines/etat_registre.h"
#include "domaines/lecture_json.h"

#include <QStringList>

namespace {

// Holds the places and place types of each dossier in memory and serves the two routes that list
// them. The data is read from the JSON files once, on the first call to lieuxDuDossier, which then
// hands out pointers into this shared state, so whatever a caller changes through them shows up in
// the next listing. Counts of assets and places are worked out per request and never stored. The
// tree is read from the "chemin" of each place, which sousArbre compares id by id.
struct EtatLieux {
    bool seme = false;
    QHash<qint64, LieuxDossier> dossiers;
};

// Keeps only objects with an integer "id", which is what lets the rest of the code call
// at("id").get<qint64>() without checking. A body without a "data" array gives an empty list.
QList<Json> lireListe(const ContexteEssai &contexte, const QString &relatif)
{
    QList<Json> liste;
    const Json corps = contexte.lireDonnee(relatif);
    if (corps.is_object() && corps.value("data", Json()).is_array())
        for (const Json &element : corps.at("data"))
            if (element.is_object() && element.value("id", Json()).is_number_integer())
                liste.append(element);
    return liste;
}

bool parametreVrai(const RequeteDossier &requete, const char *cle)
{
    const std::optional<QString> valeur = requete.parametre(QString::fromLatin1(cle));
    return valeur && (*valeur == QStringLiteral("1") || *valeur == QStringLiteral("true"));
}

Reponse listerLieux(ContexteEssai &contexte, const RequeteDossier &requete)
{
    const LieuxDossier *lieux = lieuxDuDossier(contexte, requete.dossier());
    if (!lieux)
        return introuvable();
    const bool inactifs = parametreVrai(requete, "inactifs");
    const bool avecBiens = parametreVrai(requete, "avec_biens");
    QHash<qint64, qint64> biensParLieu;
    // Counts only assets placed directly in a place, not those further down its subtree, and
    // leaves out those with status "sorti".
    if (avecBiens)
        if (const RegistreDossier *registre = registreDuDossier(contexte, requete.dossier()))
            for (const auto &[id, bien] : registre->biens)
                if (chaineDe(bien, "statut") != "sorti" && bien.value("lieu_id", Json()).is_number_integer())
                    ++biensParLieu[bien.at("lieu_id").get<qint64>()];
    Json data = Json::array();
    for (const Json &lieu : lieux->lieux) {
        if (!inactifs && !vraiDe(lieu, "actif", true))
            continue;
        // Works on a copy so that the "biens" count never enters the stored place.
        Json copie = lieu;
        if (avecBiens)
            copie["biens"] = biensParLieu.value(lieu.at("id").get<qint64>());
        data.push_back(std::move(copie));
    }
    return Reponse::json(Json{{"data", data}});
}

Reponse listerTypes(ContexteEssai &contexte, const RequeteDossier &requete)
{
    const LieuxDossier *lieux = lieuxDuDossier(contexte, requete.dossier());
    if (!lieux)
        return introuvable();
    // Closed places count too, unlike in the default listing of places.
    QHash<qint64, qint64> parType;
    for (const Json &lieu : lieux->lieux)
        if (lieu.value("type_lieu_id", Json()).is_number_integer())
            ++parType[lieu.at("type_lieu_id").get<qint64>()];
    Json data = Json::array();
    for (Json type : lieux->types) {
        type["lieux"] = parType.value(type.at("id").get<qint64>());
        data.push_back(std::move(type));
    }
    return Reponse::json(Json{{"data", data}});
}

} // namespace

// The pointer leads into the list itself, so it must not be kept across an append or a removal.
const Json *LieuxDossier::lieu(qint64 id) const
{
    // Comme l'index du client : pour un id reçu deux fois, le dernier.
    for (auto it = lieux.crbegin(); it != lieux.crend(); ++it)
        if (it->at("id").get<qint64>() == id)
            return &*it;
    return nullptr;
}

QSet<qint64> LieuxDossier::sousArbre(qint64 id) const
{
    QSet<qint64> ids;
    const Json *racine = lieu(id);
    if (!racine)
        return ids;
    // Comparing ids rather than text keeps neighbours apart: "1/2" contains "1/2/5" but not
    // "1/20". The paths must be up to date for this to hold.
    const QList<qint64> prefixe = idsChemin(*racine);
    for (const Json &autre : lieux) {
        const QList<qint64> chemin = idsChemin(autre);
        if (chemin.size() >= prefixe.size() && std::equal(prefixe.cbegin(), prefixe.cend(), chemin.cbegin()))
            ids.insert(autre.at("id").get<qint64>());
    }
    ids.insert(id);
    return ids;
}

QList<qint64> idsChemin(const Json &lieu)
{
    QList<qint64> ids;
    const QString chemin = versQString(chaineDe(lieu, "chemin"));
    // "/3/12/" gives 3 then 12. Empty and non-numeric parts are skipped, and the size of the
    // result serves as the depth of the place.
    for (const QString &partie : chemin.split(u'/', Qt::SkipEmptyParts)) {
        bool ok = false;
        const qint64 id = partie.toLongLong(&ok);
        if (ok)
            ids.append(id);
    }
    return ids;
}

LieuxDossier *lieuxDuDossier(ContexteEssai &contexte, qint64 dossier)
{
    EtatLieux &etat = contexte.etat<EtatLieux>();
    // The first call loads every known dossier at once. Later calls never reread the files, which
    // would wipe out the changes made in memory.
    if (!etat.seme) {
        etat.seme = true;
        for (const qint64 id : contexte.dossiers()) {
            const QString base = QStringLiteral("dossiers/%1/").arg(id);
            LieuxDossier lieux{lireListe(contexte, base + QStringLiteral("lieux.json")),
                               lireListe(contexte, base + QStringLiteral("types-lieu.json"))};
            etat.dossiers.insert(id, std::move(lieux));
        }
    }
    const auto it = etat.dossiers.find(dossier);
    // Null means a dossier the context does not list; a known dossier without places still gets an
    // object with empty lists.
    return it == etat.dossiers.end() ? nullptr : &*it;
}

void poserDomaineLieux(ContexteEssai &contexte)
{
    RoutesDomaine routes = contexte.routes("lieux");
    ContexteEssai *c = &contexte;
    routes.lecture(QStringLiteral("/api/dossiers/{dossier}/lieux"),
                   [c](const RequeteDossier &requete) { return listerLieux(*c, requete); });
    routes.lecture(QStringLiteral("/api/dossiers/{dossier}/types-lieu"),
                   [c](const RequeteDossier &requete) { return listerTypes(*c, requete); });
}
