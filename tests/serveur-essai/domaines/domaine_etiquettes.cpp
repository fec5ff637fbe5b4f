// Les étiquettes en mémoire : compteurs calculés sur le registre, biens notés imprimés, lots
// d'étiquettes vierges créés (numéros pris dans la suite des biens), annulés, posés.

#include "domaines/domaines.h"
#include "domaines/etiquettes_biens.h"
#include "domaines/lecture_json.h"
#include "domaines/registre_outils.h"

#include <QDateTime>
#include <QStringList>

#include <map>

namespace {

// Answers the label routes of a dossier from two stores: the asset registry, where an asset may
// carry an "etiquette" object, and an in-memory set of lots and blank labels. The second store is
// filled on first use by etiquettesDe, which the handlers go through to reach it. A blank label
// starts as "libre" and becomes "posee" or "annulee"; both changes can also write to the asset
// concerned. A lot holds only label numbers and looks up their state in the dossier's label map,
// so the two maps must be changed together.
constexpr int viergesParPage = 50;
const QStringList gerer{QStringLiteral("etiquettes.gerer")};

// The handlers test three values of statut: "libre", "posee" and "annulee". The optional fields
// stay empty until the label is put on an asset or cancelled. A cancelled label keeps its bien, so
// the list can still show where it had been.
struct Vierge {
    QString numero;
    qint64 lot = 0;
    QString statut = QStringLiteral("libre");
    std::optional<qint64> bien;
    std::optional<QString> posePar;
    std::optional<QString> motif;
};

// The numbers are keys into EtiquettesDossier::vierges, kept in the order they were added. vueLot
// relies on that order to give the first and last number of the lot.
struct Lot {
    qint64 numero = 0;
    QString creeLe;
    QString creePar;
    QStringList numeros;
};

// Each number listed in a lot must have its entry in vierges, because readers use at(), which
// throws on a missing key. Nothing here erases a label: cancelled ones stay in the map, which also
// keeps creerLot from giving out their numbers again.
struct EtiquettesDossier {
    std::map<qint64, Lot, std::greater<>> lots; // le plus récent d'abord
    std::map<QString, Vierge> vierges;
    qint64 prochainLot = 1;
};

struct EtatEtiquettes {
    std::map<qint64, EtiquettesDossier> dossiers;
};

// A missing key, a null and a value of another type all give nullopt, so callers can tell "no
// text" from an empty text and choose their own default.
std::optional<QString> texteOuRien(const Json &objet, const char *cle)
{
    const Json &valeur = objet.value(cle, Json());
    return valeur.is_string() ? std::optional(versQString(valeur.get<std::string>())) : std::nullopt;
}

// Semé au premier appel depuis les lots et les étiquettes du dossier d'exemple.
void semer(ContexteEssai &contexte, qint64 dossier, EtiquettesDossier &etat)
{
    const QString base = QStringLiteral("dossiers/%1/").arg(dossier);
    const Json lots = contexte.lireDonnee(base + QStringLiteral("etiquettes-lots.json"));
    if (lots.is_object() && lots.value("lots", Json()).is_array())
        for (const Json &l : lots["lots"]) {
            const qint64 numero = l.value("lot", Json(0)).is_number_integer() ? l["lot"].get<qint64>() : 0;
            etat.lots[numero] = Lot{numero,
                                    texteOuRien(l, "cree_le").value_or(QString()),
                                    texteOuRien(l, "cree_par").value_or(QString()),
                                    {}};
            // Keeps the counter above the highest lot seen, whatever the order of the sample: lots
            // 3, 7, 5 move it to 4, then 8, then leave it at 8.
            etat.prochainLot = std::max(etat.prochainLot, numero + 1);
        }
    // The labels must be read after the lots, since each one is attached to a lot already in the
    // map.
    const Json vierges = contexte.lireDonnee(base + QStringLiteral("etiquettes-vierges.json"));
    if (vierges.is_object() && vierges.value("etiquettes", Json()).is_array())
        for (const Json &e : vierges["etiquettes"]) {
            Vierge v;
            v.numero = texteOuRien(e, "numero").value_or(QString());
            v.lot = e.value("lot", Json(0)).is_number_integer() ? e["lot"].get<qint64>() : 0;
            v.statut = texteOuRien(e, "statut").value_or(QStringLiteral("libre"));
            v.posePar = texteOuRien(e, "posee_par");
            v.motif = texteOuRien(e, "motif");
            const Json &bien = e.value("bien", Json());
            if (bien.is_object() && bien.value("id", Json()).is_number_integer())
                v.bien = bien["id"].get<qint64>();
            // A label without a number, or whose lot is unknown, is dropped. Otherwise the number
            // goes into the lot and the label into the map in the same pass, which keeps the two
            // in step.
            const auto lot = etat.lots.find(v.lot);
            if (v.numero.isEmpty() || lot == etat.lots.end())
                continue;
            lot->second.numeros << v.numero;
            etat.vierges[v.numero] = v;
        }
}

// The returned reference points into the shared state, so changes made through it last from one
// request to the next. It stays valid when other dossiers are added, because std::map does not
// move its elements.
EtiquettesDossier &etiquettesDe(ContexteEssai &contexte, qint64 dossier)
{
    EtatEtiquettes &tous = contexte.etat<EtatEtiquettes>();
    const auto it = tous.dossiers.find(dossier);
    if (it != tous.dossiers.end())
        return it->second;
    // The entry is created before it is filled. A dossier whose sample holds no lots therefore
    // keeps an empty state and is not seeded again at the next call.
    EtiquettesDossier &etat = tous.dossiers[dossier];
    semer(contexte, dossier, etat);
    return etat;
}

// Returns a reference, so the fallback has to be a static object: a local one would be gone before
// the caller read it. Assets without an "etiquette" object can then be read like the others.
const Json &etatEtiquette(const Json &bien)
{
    static const Json vide = Json::object();
    const auto it = bien.find("etiquette");
    return it != bien.end() && it->is_object() ? *it : vide;
}

bool renseigne(const Json &etiquette, const char *cle)
{
    const auto it = etiquette.find(cle);
    return it != etiquette.end() && !it->is_null();
}

bool present(const Json &bien)
{
    return chaineDe(bien, "statut") != "sorti";
}

std::string maintenant()
{
    return versStdString(QDateTime::currentDateTimeUtc().toString(Qt::ISODate));
}

// The counters overlap and do not add up to the total. An asset printed, read, then marked to redo
// counts in a_imprimer, a_refaire, imprimees and lues. Assets that have left the registry are
// skipped before any counter moves, while the free labels come from the other store.
Reponse compteurs(ContexteEssai &contexte, const RequeteDossier &requete)
{
    RegistreDossier *registre = registreDuDossier(contexte, requete.dossier());
    if (!registre)
        return introuvable();
    qint64 etiquetables = 0, aImprimer = 0, aRefaire = 0, imprimees = 0, nonLues = 0, lues = 0, libres = 0;
    for (const auto &[id, bien] : registre->biens) {
        if (!present(bien))
            continue;
        const Json &e = etatEtiquette(bien);
        ++etiquetables;
        aImprimer += bienDuFiltreEtiquette(bien, QStringLiteral("a_imprimer"));
        aRefaire += vraiDe(e, "a_refaire", false) == true;
        imprimees += renseigne(e, "imprimee_le");
        nonLues += bienDuFiltreEtiquette(bien, QStringLiteral("non_lues"));
        lues += renseigne(e, "lue_le");
    }
    for (const auto &[numero, v] : etiquettesDe(contexte, requete.dossier()).vierges)
        libres += v.statut == QLatin1String("libre");
    return Reponse::json(Json{{"etiquetables", etiquetables},
                              {"vierges_libres", libres},
                              {"a_imprimer", aImprimer},
                              {"a_refaire", aRefaire},
                              {"imprimees", imprimees},
                              {"non_lues", nonLues},
                              {"lues", lues}});
}

Reponse noterImprimees(ContexteEssai &contexte, const RequeteDossier &requete)
{
    RegistreDossier *registre = registreDuDossier(contexte, requete.dossier());
    if (!registre)
        return introuvable();
    const Json corps = requete.corps();
    if (!corps.contains("biens") || !corps["biens"].is_array())
        return erreurChamps(QStringLiteral("Les biens à noter manquent."), {{"biens", "Les biens à noter manquent."}});
    qint64 notes = 0;
    // An id that is not an integer, is unknown, belongs to an asset that has left or has no number
    // is passed over without an error. The answer gives the number of notes made, so an id sent
    // twice counts twice.
    for (const Json &id : corps["biens"]) {
        Json *bien = id.is_number_integer() ? registre->bien(id.get<qint64>()) : nullptr;
        if (!bien || !present(*bien) || !bien->value("numero", Json()).is_string())
            continue;
        Json &e = (*bien)["etiquette"];
        if (!e.is_object())
            e = Json::object();
        // Setting the date and clearing a_refaire go together: the "a_imprimer" filter accepts an
        // asset if either says so, and it would stay in the list with only one of them changed.
        e["imprimee_le"] = maintenant();
        e["a_refaire"] = false;
        ++notes;
    }
    return Reponse::json(Json{{"imprimees", notes}});
}

// The counts are worked out from the current state of the labels at each call, so cancelling or
// placing a label needs no update of the lot. An empty lot gives null for its first and last
// number.
Json vueLot(const EtiquettesDossier &etat, const Lot &lot)
{
    qint64 libres = 0, posees = 0, annulees = 0;
    for (const QString &numero : lot.numeros) {
        const QString &statut = etat.vierges.at(numero).statut;
        libres += statut == QLatin1String("libre");
        posees += statut == QLatin1String("posee");
        annulees += statut == QLatin1String("annulee");
    }
    return Json{{"lot", lot.numero},
                {"quantite", lot.numeros.size()},
                {"libres", libres},
                {"posees", posees},
                {"annulees", annulees},
                {"premier", lot.numeros.isEmpty() ? Json() : Json(versStdString(lot.numeros.first()))},
                {"dernier", lot.numeros.isEmpty() ? Json() : Json(versStdString(lot.numeros.last()))},
                {"cree_le", versStdString(lot.creeLe)},
                {"cree_par", versStdString(lot.creePar)}};
}

Reponse listerLots(ContexteEssai &contexte, const RequeteDossier &requete)
{
    const EtiquettesDossier &etat = etiquettesDe(contexte, requete.dossier());
    Json lots = Json::array();
    for (const auto &[numero, lot] : etat.lots)
        lots.push_back(vueLot(etat, lot));
    return Reponse::json(Json{{"lots", lots}});
}

Reponse creerLot(ContexteEssai &contexte, const RequeteDossier &requete)
{
    RegistreDossier *registre = registreDuDossier(contexte, requete.dossier());
    if (!registre)
        return introuvable();
    const Json corps = requete.corps();
    // The quantity is checked before the lot counter or the number sequence is touched, so a
    // refused request consumes nothing. Both bounds, 1 and 1000, are accepted.
    const Json quantite = corps.value("quantite", Json());
    if (!quantite.is_number_integer() || quantite.get<qint64>() < 1 || quantite.get<qint64>() > 1000)
        return erreurChamps(QStringLiteral("Le nombre d’étiquettes va de 1 à 1 000."),
                            {{"quantite", "Le nombre d’étiquettes va de 1 à 1 000."}});
    EtiquettesDossier &etat = etiquettesDe(contexte, requete.dossier());
    Lot lot{etat.prochainLot++, versQString(maintenant()), requete.acces.nom, {}};
    for (qint64 i = 0; i < quantite.get<qint64>(); ++i) {
        // A number must be free both in the registry and among the blank labels, cancelled ones
        // included. The loop ends only because the registry moves on to another number at a later
        // call. Each label is stored before the next number is sought, so a lot cannot contain the
        // same number twice.
        QString numero;
        do
            numero = registre->nouveauNumero();
        while (registre->numeroPris(numero) || etat.vierges.count(numero));
        lot.numeros << numero;
        etat.vierges[numero] = Vierge{numero, lot.numero};
    }
    Json numeros = Json::array();
    for (const QString &n : lot.numeros)
        numeros.push_back(versStdString(n));
    etat.lots[lot.numero] = lot;
    return Reponse::json(Json{{"lot", lot.numero}, {"numeros", numeros}}, 201);
}

Json vueVierge(RegistreDossier *registre, const Vierge &v)
{
    Json e{{"numero", versStdString(v.numero)},
           {"statut", versStdString(v.statut)},
           {"lot", v.lot},
           {"posee_par", v.posePar ? Json(versStdString(*v.posePar)) : Json()},
           {"motif", v.motif ? Json(versStdString(*v.motif)) : Json()}};
    // The label stores only the id of its asset; the number and designation are read from the
    // registry at each call. If the asset or the registry is not found, the id is still given and
    // the other two are null.
    if (v.bien) {
        const Json *bien = registre ? registre->bien(*v.bien) : nullptr;
        e["bien"] = Json{{"id", *v.bien},
                         {"numero", bien ? bien->value("numero", Json()) : Json()},
                         {"designation", bien ? bien->value("designation", Json()) : Json()}};
    }
    return e;
}

Reponse listerVierges(ContexteEssai &contexte, const RequeteDossier &requete)
{
    const EtiquettesDossier &etat = etiquettesDe(contexte, requete.dossier());
    // Sans lot, toutes les étiquettes du dossier, lot après lot.
    const std::optional<QString> numeroLot = requete.parametre(QStringLiteral("lot"));
    const std::optional<QString> statut = requete.parametre(QStringLiteral("statut"));
    // Pointers are enough here: they aim at elements of the map, which this method does not
    // change. The labels come out with the highest lot number first, then in the order of each
    // lot.
    QList<const Vierge *> retenues;
    for (const auto &[numero, lot] : etat.lots) {
        if (numeroLot && numeroLot->toLongLong() != numero)
            continue;
        for (const QString &n : lot.numeros) {
            const Vierge &v = etat.vierges.at(n);
            if (!statut || v.statut == *statut)
                retenues << &v;
        }
    }
    if (numeroLot && !etat.lots.count(numeroLot->toLongLong()))
        return introuvable();
    // Rounds up to whole pages: 120 labels give (120 + 49) / 50 = 3, and no label still gives page
    // 1. Page 3 then runs from index 100 to 119. A page past the last one returns an empty list,
    // and a page that is not a number becomes 1.
    const qint64 derniere = std::max<qint64>(1, (retenues.size() + viergesParPage - 1) / viergesParPage);
    const qint64 page = std::max<qint64>(1, requete.parametre(QStringLiteral("page")).value_or("1").toLongLong());
    RegistreDossier *registre = registreDuDossier(contexte, requete.dossier());
    Json liste = Json::array();
    for (qint64 i = (page - 1) * viergesParPage; i < std::min<qint64>(retenues.size(), page * viergesParPage); ++i)
        liste.push_back(vueVierge(registre, *retenues.at(i)));
    return Reponse::json(Json{{"etiquettes", liste}, {"page", page}, {"derniere_page", derniere}});
}

Reponse annulerVierges(ContexteEssai &contexte, const RequeteDossier &requete)
{
    const Json corps = requete.corps();
    const QString motif = versQString(chaineDe(corps, "motif")).trimmed();
    if (motif.isEmpty())
        return erreurChamps(QStringLiteral("Le motif manque."), {{"motif", "Le motif manque."}});
    EtiquettesDossier &etat = etiquettesDe(contexte, requete.dossier());
    RegistreDossier *registre = registreDuDossier(contexte, requete.dossier());
    qint64 annulees = 0;
    for (const Json &n : corps.value("numeros", Json::array())) {
        if (!n.is_string())
            continue;
        const auto it = etat.vierges.find(versQString(n.get<std::string>()));
        // An unknown number or a label already cancelled is skipped, so a repeated request keeps
        // the first reason and does not raise the count.
        if (it == etat.vierges.end() || it->second.statut == QLatin1String("annulee"))
            continue;
        Vierge &v = it->second;
        // Posée sur un bien, l'étiquette annulée laisse ce bien à réétiqueter.
        if (v.bien && registre)
            if (Json *bien = registre->bien(*v.bien))
                (*bien)["etiquette"]["a_refaire"] = true;
        v.statut = QStringLiteral("annulee");
        v.motif = motif;
        ++annulees;
    }
    return Reponse::json(Json{{"annulees", annulees}});
}

Reponse poserVierge(ContexteEssai &contexte, const RequeteDossier &requete)
{
    const Json corps = requete.corps();
    EtiquettesDossier &etat = etiquettesDe(contexte, requete.dossier());
    RegistreDossier *registre = registreDuDossier(contexte, requete.dossier());
    const auto it = etat.vierges.find(versQString(chaineDe(corps, "numero")));
    const Json idBien = corps.value("bien_id", Json());
    Json *bien = registre && idBien.is_number_integer() ? registre->bien(idBien.get<qint64>()) : nullptr;
    // The label is checked before the asset, so its error is the one returned when both are wrong.
    // Nothing is written until both are accepted; the label and the asset are then updated
    // together, each holding a reference to the other.
    if (it == etat.vierges.end() || it->second.statut != QLatin1String("libre"))
        return erreurChamps(QStringLiteral("Cette étiquette n’est pas libre."),
                            {{"numero", "Cette étiquette n’est pas libre."}});
    if (!bien)
        return introuvable();
    it->second.statut = QStringLiteral("posee");
    it->second.bien = idBien.get<qint64>();
    it->second.posePar = requete.acces.nom;
    (*bien)["etiquette"]["posee"] = versStdString(it->second.numero);
    return Reponse::json(Json{{"numero", versStdString(it->second.numero)}});
}

} // namespace

// Shared by the counters above and by code that includes the header, so both sort assets the same
// way. An asset never printed is "a_imprimer" without being "a_refaire". An unknown filter accepts
// every asset, and the status of the asset is not looked at: compteurs excludes those that have
// left before calling.
bool bienDuFiltreEtiquette(const Json &bien, const QString &filtre)
{
    const Json &e = etatEtiquette(bien);
    const bool aRefaire = vraiDe(e, "a_refaire", false) == true;
    if (filtre == QLatin1String("a_imprimer"))
        return aRefaire || !renseigne(e, "imprimee_le");
    if (filtre == QLatin1String("a_refaire"))
        return aRefaire;
    if (filtre == QLatin1String("non_lues"))
        return renseigne(e, "imprimee_le") && !renseigne(e, "lue_le");
    return true;
}

// The handlers keep a pointer to the context, so it must outlive the routes. The four writing
// routes require the permission in gerer.
void poserDomaineEtiquettes(ContexteEssai &contexte)
{
    RoutesDomaine routes = contexte.routes("etiquettes");
    ContexteEssai *c = &contexte;
    const QString base = QStringLiteral("/api/dossiers/{dossier}/etiquettes");
    routes.lecture(base, [c](const RequeteDossier &r) { return compteurs(*c, r); });
    routes.lecture(base + QStringLiteral("/lots"), [c](const RequeteDossier &r) { return listerLots(*c, r); });
    routes.lecture(base + QStringLiteral("/vierges"), [c](const RequeteDossier &r) { return listerVierges(*c, r); });
    routes.ecriture("POST", base + QStringLiteral("/impressions"), gerer,
                    [c](const RequeteDossier &r) { return noterImprimees(*c, r); });
    routes.ecriture("POST", base + QStringLiteral("/lots"), gerer,
                    [c](const RequeteDossier &r) { return creerLot(*c, r); });
    routes.ecriture("POST", base + QStringLiteral("/vierges/annulation"), gerer,
                    [c](const RequeteDossier &r) { return annulerVierges(*c, r); });
    routes.ecriture("POST", base + QStringLiteral("/vierges/pose"), gerer,
                    [c](const RequeteDossier &r) { return poserVierge(*c, r); });
}
