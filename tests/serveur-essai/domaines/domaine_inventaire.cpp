// Les campagnes d'inventaire en mémoire : création, zones et équipes, ouverture, relevés du
// terrain, clôture qui pose les écarts, décisions, réouverture du terrain qui les efface, et
// validation qui applique les décisions au registre.

#include "contexte_essai.h"
#include "domaines/domaines.h"
#include "domaines/etat_administration.h"
#include "domaines/etat_inventaire.h"
#include "domaines/etat_lieux.h"
#include "domaines/etat_registre.h"
#include "domaines/lecture_json.h"

#include <QDate>
#include <QDateTime>

#include <algorithm>
#include <initializer_list>

namespace {

// State shared by every route of this domain, held by the context and reached through
// inventaireDuDossier. It is filled once, on the first call, from the data files. After that,
// handlers change it in place, so a campaign moves from brouillon to ouverte, terrain_clos and
// validee in memory only, and each handler refuses a campaign whose status does not suit it. Gaps
// exist between the closing of the field and its reopening, and validation hands the decided gaps
// to appliquerDecisions.
struct EtatInventaire {
    bool seme = false;
    QHash<qint64, InventaireDossier> dossiers;
};

// Rights asked by the writing routes: gerer prepares and runs the campaign, compter sends the
// counts, valider decides on gaps and validates. The reading routes are registered without one.
const QStringList gerer{QStringLiteral("inventaires.gerer")};
const QStringList valider{QStringLiteral("inventaires.valider")};
const QStringList compter{QStringLiteral("inventaires.compter")};

// Gives an empty string for a missing key, a null or a value of another type, so callers can
// compare without testing first. The Json passed must be an object: value() throws on anything
// else.
QString texte(const Json &objet, const char *cle)
{
    const Json &v = objet.value(cle, Json());
    return v.is_string() ? versQString(v.get<std::string>()) : QString();
}

// Gives 0 when the key is missing or does not hold an integer: a number sent as the text "12"
// reads as 0, not 12. Callers use the result directly as an id to look up.
qint64 entier(const Json &objet, const char *cle)
{
    const Json &v = objet.value(cle, Json());
    return v.is_number_integer() ? v.get<qint64>() : 0;
}

// UTC time in ISO form, to the second and ending in Z. It is stored as text, which is why
// releverZone can test whether a date was set with is_string().
std::string maintenant()
{
    return versStdString(QDateTime::currentDateTimeUtc().toString(Qt::ISODate));
}

// For a request that is well formed but goes against a rule, such as a wrong status or an unknown
// place. A missing campaign or element gets introuvable() instead, and form errors tied to a field
// go through erreurChamps.
Reponse refus(const QString &message)
{
    return Reponse::erreur(422, message);
}

// Une écriture sans enregistrement à rendre : le client attend tout de même un objet.
Reponse fait()
{
    return Reponse::json(Json{{"ok", true}});
}

Reponse donnees(const Json &data, int statut = 200)
{
    // The double braces matter: the inner pair, a string and a value, is what makes the Json
    // library build an object with a data key rather than a plain array.
    return Reponse::json(Json{{"data", data}}, statut);
}

// Reads the {"data": [...]} envelope of the data files. A missing file body, another shape or an
// entry that is not an object gives fewer elements or an empty list, never an error, so a dossier
// without campaigns seeds as empty.
QList<Json> listeDe(const Json &corps)
{
    QList<Json> liste;
    if (corps.is_object() && corps.value("data", Json()).is_array())
        for (const Json &e : corps.at("data"))
            if (e.is_object())
                liste.append(e);
    return liste;
}

void semer(ContexteEssai &contexte, EtatInventaire &etat)
{
    // Raised before the work starts, so that a call coming back through inventaireDuDossier while
    // seeding would not start it a second time.
    etat.seme = true;
    for (const qint64 dossier : contexte.dossiers()) {
        const QString base = QStringLiteral("dossiers/%1/").arg(dossier);
        InventaireDossier inventaire;
        for (const Json &resumee : listeDe(contexte.lireDonnee(base + QStringLiteral("campagnes.json")))) {
            const qint64 id = entier(resumee, "id");
            // The list only names the campaigns; the detailed record is looked for under its id.
            // When there is none, the line of the list stands in for it on the next line, and the
            // campaign then has the zones that line carries, if any.
            const Json fiche = contexte.lireDonnee(base + QStringLiteral("campagnes/%1.json").arg(id));
            Json donnees = fiche.is_object() && fiche.value("data", Json()).is_object() ? fiche.at("data") : resumee;
            CampagneEssai c;
            if (donnees.value("zones", Json()).is_array())
                for (const Json &z : donnees.at("zones")) {
                    c.zones.append(z);
                    // Each counter ends one past the highest id read, whatever the order of the
                    // files: with zones 3, 7 and 5, the next zone created gets at least 8.
                    // Counters belong to the dossier and not to the campaign, so ids stay distinct
                    // across its campaigns.
                    inventaire.prochaineZone = std::max(inventaire.prochaineZone, entier(z, "id") + 1);
                    for (const Json &m : z.value("equipe", Json::array()))
                        inventaire.prochaineAffectation =
                            std::max(inventaire.prochaineAffectation, entier(m, "id") + 1);
                }
            // Zones now live in c.zones, and the figures are derived from zones and gaps. Leaving
            // these keys in donnees would keep a second copy that later changes do not touch.
            donnees.erase("zones");
            donnees.erase("resume");
            donnees.erase("nb_zones");
            c.donnees = donnees;
            c.ecarts = listeDe(contexte.lireDonnee(base + QStringLiteral("campagnes/%1/ecarts.json").arg(id)));
            for (const Json &e : c.ecarts)
                inventaire.prochainEcart = std::max(inventaire.prochainEcart, entier(e, "id") + 1);
            // Le résumé semé ne se garde pas : il se compte des zones et des écarts, comme après
            // chaque changement.
            calculerResume(contexte, dossier, c);
            inventaire.prochaineCampagne = std::max(inventaire.prochaineCampagne, id + 1);
            // The move comes last because c is still needed for its gaps and its summary above; it
            // must not be read after this line.
            inventaire.campagnes[id] = std::move(c);
        }
        etat.dossiers.insert(dossier, std::move(inventaire));
    }
}

// La campagne de la variable {campagne}, ou la réponse d'erreur.
struct Cible {
    // Borrowed pointers into the domain state: writing through them changes the stored campaign,
    // and nothing here is to be freed. Test erreur before using them. After a failed lookup
    // campagne is null, while after a refusal for status it is set although the request must still
    // be turned down.
    InventaireDossier *inventaire = nullptr;
    CampagneEssai *campagne = nullptr;
    Json *element = nullptr; // la zone ou l'écart du chemin, s'il est demandé
    std::optional<Reponse> erreur;
};

Cible cible(ContexteEssai &contexte, const RequeteDossier &r)
{
    Cible c;
    c.inventaire = inventaireDuDossier(contexte, r.dossier());
    bool ok = false;
    const qint64 id = r.variable(QStringLiteral("campagne")).toLongLong(&ok);
    // The order counts: the inventory is tested before it is dereferenced. An unknown dossier, a
    // {campagne} that is not a number and an unknown id all give the same answer.
    if (!c.inventaire || !ok || !c.inventaire->campagnes.count(id)) {
        c.erreur = introuvable();
        return c;
    }
    // A pointer to the element held in the container, not a copy, so that handlers change the
    // stored campaign.
    c.campagne = &c.inventaire->campagnes.at(id);
    return c;
}

bool statutParmi(const CampagneEssai &c, std::initializer_list<QStringView> statuts)
{
    // An empty list of statuses gives false, which is why cibleElement checks the size before
    // calling this.
    return std::any_of(statuts.begin(), statuts.end(), [&](QStringView statut) { return c.statut() == statut; });
}

// La campagne, si son statut est l'un de ceux-là ; sinon le refus de ce motif.
Cible cibleAuStatut(ContexteEssai &contexte, const RequeteDossier &r, std::initializer_list<QStringView> statuts,
                    const QString &motif)
{
    // Existence is tested first, so a campaign that does not exist is reported as not found and
    // never as having the wrong status.
    Cible t = cible(contexte, r);
    if (!t.erreur && !statutParmi(*t.campagne, statuts))
        t.erreur = refus(motif);
    return t;
}

// La campagne et l'élément de la variable de chemin {zone} ou {ecart} ; absent, il est introuvable.
// Des statuts donnés, la campagne doit avoir l'un, sinon c'est le refus de ce motif.
Cible cibleElement(ContexteEssai &contexte, const RequeteDossier &r, Json *(CampagneEssai::*element)(qint64),
                   const QString &variable, std::initializer_list<QStringView> statuts = {}, const QString &motif = {})
{
    Cible t = cible(contexte, r);
    // The member pointer lets one function serve both zones and gaps: the caller passes
    // &CampagneEssai::zone or &CampagneEssai::ecart. A path variable that is not a number converts
    // to 0 and is looked up as such. The missing element is reported before the status is looked
    // at.
    if (!t.erreur && !(t.element = (t.campagne->*element)(r.variable(variable).toLongLong())))
        t.erreur = introuvable();
    else if (!t.erreur && statuts.size() > 0 && !statutParmi(*t.campagne, statuts))
        t.erreur = refus(motif);
    return t;
}

// L'agent du dossier qui porte cet identifiant, ou nul.
const Json *agentDuDossier(const InventaireDossier &inventaire, qint64 utilisateur)
{
    // The pointer goes into inventaire.agents, which inventaireDuDossier clears and refills on
    // every call. Use it before anything calls that function again, as affecter and recompter do.
    const Json *agent = nullptr;
    for (const Json &a : inventaire.agents)
        if (entier(a, "id") == utilisateur)
            agent = &a;
    return agent;
}

void ajouterAEquipe(InventaireDossier &inventaire, Json &zone, qint64 utilisateur, const Json &agent, int passage)
{
    // The id comes from the dossier's counter, so it names one assignment across all zones;
    // retirer relies on this to find it without being told the zone. The name is copied now and
    // does not follow a later change of the user. Passage is 1 for the first count and 2 for the
    // counter-count.
    zone["equipe"].push_back(Json{{"id", inventaire.prochaineAffectation++},
                                  {"user_id", utilisateur},
                                  {"nom", agent.value("nom", Json(""))},
                                  {"passage", passage}});
}

// Le libellé d'un lieu : ses ancêtres et lui, joints par « › ».
std::string cheminLieu(LieuxDossier &lieux, qint64 id)
{
    QStringList parties;
    const Json *lieu = lieux.lieu(id);
    if (!lieu)
        return {};
    // An ancestor that cannot be found is left out before joining, so no empty segment appears.
    // With Site, Bâtiment A and Salle 2 the result is "Site › Bâtiment A › Salle 2"; if Bâtiment A
    // is unknown, it is "Site › Salle 2". An unknown place gives an empty label.
    for (const qint64 ancetre : idsChemin(*lieu))
        if (const Json *l = lieux.lieu(ancetre))
            parties << texte(*l, "libelle");
    return versStdString(parties.join(QStringLiteral(" › ")));
}

// Fills in only the labels that are not yet text, such as the null that creer puts on proposed
// zones. A label already set is kept, even if the place is renamed afterwards. An empty label from
// an unknown place is text too, so it is not tried again.
void nommerZones(ContexteEssai &contexte, qint64 dossier, CampagneEssai &c)
{
    if (LieuxDossier *lieux = lieuxDuDossier(contexte, dossier))
        for (Json &z : c.zones)
            if (!z.value("libelle", Json()).is_string())
                z["libelle"] = cheminLieu(*lieux, entier(z, "lieu_id"));
}

// La campagne relue après un changement : chiffres recomptés.
Reponse campagneRelue(ContexteEssai &contexte, const RequeteDossier &r, CampagneEssai &c, int statut = 200)
{
    nommerZones(contexte, r.dossier(), c);
    // Must run before vueCampagne, or the reply would carry the figures from before the change.
    recalculerCampagne(contexte, r.dossier(), c);
    return donnees(vueCampagne(c, true), statut);
}

Reponse creer(ContexteEssai &contexte, const RequeteDossier &r)
{
    // All field errors are gathered before answering, so a form with both an empty name and a bad
    // date gets the two messages at once.
    InventaireDossier *inventaire = inventaireDuDossier(contexte, r.dossier());
    if (!inventaire)
        return introuvable();
    const Json corps = r.corps();
    const QString libelle = texte(corps, "libelle").trimmed();
    // A missing text or an impossible day such as 2024-02-30 gives an invalid date, caught below.
    const QDate date = QDate::fromString(texte(corps, "date_arrete"), Qt::ISODate);
    QList<std::pair<QString, QString>> champs;
    if (libelle.isEmpty())
        champs.append({QStringLiteral("libelle"), QStringLiteral("Le nom de la campagne est obligatoire.")});
    if (!date.isValid())
        champs.append({QStringLiteral("date_arrete"), QStringLiteral("La date d’arrêté n’est pas une date.")});
    // The new name is compared after trimming, with case taken into account. An empty name is left
    // out because it already has its own message.
    for (const auto &c : inventaire->campagnes)
        if (texte(c.second.donnees, "libelle") == libelle && !libelle.isEmpty())
            champs.append({QStringLiteral("libelle"), QStringLiteral("Une campagne porte déjà ce nom.")});
    if (!champs.isEmpty())
        return erreurChamps(QStringLiteral("La campagne n’a pas pu être créée."), champs);
    CampagneEssai c;
    // Taken only once the form is accepted, so a refused creation uses up no number.
    const qint64 id = inventaire->prochaineCampagne++;
    // Neither zones nor summary go in here: zones are kept in c.zones and the figures are
    // computed. The dates and names set to null are filled in by the later steps, ouverte_le by
    // ouvrir for instance.
    c.donnees = Json{{"id", id},
                     {"libelle", versStdString(libelle)},
                     {"type", corps.value("type", Json("annuelle"))},
                     {"date_arrete", versStdString(date.toString(Qt::ISODate))},
                     {"etiquetage", corps.value("etiquetage", Json("apres"))},
                     {"statut", "brouillon"},
                     {"creee_par", versStdString(r.acces.nom)},
                     {"ouverte_le", nullptr},
                     {"terrain_clos_le", nullptr},
                     {"validee_le", nullptr},
                     {"validee_par", nullptr},
                     {"pv", nullptr}};
    // Les zones d'inventaire du dossier sont proposées d'office.
    if (LieuxDossier *lieux = lieuxDuDossier(contexte, r.dossier()))
        for (const Json &lieu : lieux->lieux)
            if (vraiDe(lieu, "zone_inventaire", false) && vraiDe(lieu, "actif", true))
                c.zones.append(Json{{"id", inventaire->prochaineZone++},
                                    {"lieu_id", lieu.at("id")},
                                    {"libelle", nullptr},
                                    {"statut", "a_faire"},
                                    {"recomptage", false},
                                    {"recompte_le", nullptr},
                                    {"equipe", Json::array()}});
    inventaire->campagnes[id] = std::move(c);
    // c has been moved from, so the work goes on with the stored campaign. campagneRelue writes
    // the labels and figures into it, and they would be lost on a copy.
    CampagneEssai &creee = inventaire->campagnes.at(id);
    return campagneRelue(contexte, r, creee, 201);
}

// Replaces the whole selection with the list received, while keeping what was prepared for places
// that stay. With zones on places 4 and 7 and a list [7, 9], the zone of 7 keeps its id and team,
// the zone of 4 goes with its team, and 9 gets a new empty zone.
Reponse modifierZones(ContexteEssai &contexte, const RequeteDossier &r)
{
    Cible t = cibleAuStatut(contexte, r, {u"brouillon"},
                            QStringLiteral("Les zones ne se changent plus une fois la campagne ouverte."));
    if (t.erreur)
        return *t.erreur;
    CampagneEssai &c = *t.campagne;
    LieuxDossier *lieux = lieuxDuDossier(contexte, r.dossier());
    const Json liste = r.corps().value("lieux", Json());
    if (!liste.is_array() || liste.empty())
        return erreurChamps(QStringLiteral("Choisissez au moins un lieu à compter."),
                            {{QStringLiteral("lieux"), QStringLiteral("Choisissez au moins un lieu à compter.")}});
    // Built aside and put in place only at the end: a refusal halfway through the list leaves the
    // campaign's zones as they were.
    QList<Json> zones;
    for (const Json &v : liste) {
        // The type is tested before get<qint64>(), and lieux before it is used; without any places
        // for the dossier, every id is refused.
        if (!v.is_number_integer() || !lieux || !lieux->lieu(v.get<qint64>()))
            return refus(QStringLiteral("Un des lieux choisis n’existe pas."));
        const qint64 lieu = v.get<qint64>();
        Json zone;
        // The search is in the current zones, which stay intact until the final assignment. A null
        // zone after the loop means the place was not selected before.
        for (const Json &z : c.zones)
            if (entier(z, "lieu_id") == lieu)
                zone = z;
        if (zone.is_null())
            zone = Json{{"id", t.inventaire->prochaineZone++},
                        {"lieu_id", lieu},
                        {"libelle", cheminLieu(*lieux, lieu)},
                        {"statut", "a_faire"},
                        {"recomptage", false},
                        {"recompte_le", nullptr},
                        {"equipe", Json::array()}};
        zones.append(zone);
    }
    c.zones = zones;
    return campagneRelue(contexte, r, c);
}

Reponse affecter(ContexteEssai &contexte, const RequeteDossier &r)
{
    Cible t = cibleAuStatut(contexte, r, {u"brouillon", u"ouverte"},
                            QStringLiteral("Les équipes ne se changent plus une fois le terrain clos."));
    if (t.erreur)
        return *t.erreur;
    CampagneEssai &c = *t.campagne;
    const Json corps = r.corps();
    // The zone is looked up in this campaign only, so a zone id from another campaign of the
    // dossier is refused.
    Json *zone = c.zone(entier(corps, "zone_id"));
    if (!zone)
        return refus(QStringLiteral("Cette zone n’est pas dans la campagne."));
    const qint64 utilisateur = entier(corps, "user_id");
    const Json *agent = agentDuDossier(*t.inventaire, utilisateur);
    if (!agent)
        return refus(QStringLiteral("Cette personne ne peut pas compter dans ce dossier."));
    // One person appears once per zone, whatever the passage: somebody brought in for the
    // counter-count cannot be added again for the first one.
    for (const Json &m : zone->at("equipe"))
        if (entier(m, "user_id") == utilisateur)
            return refus(QStringLiteral("Cette personne compte déjà dans cette zone."));
    ajouterAEquipe(*t.inventaire, *zone, utilisateur, *agent, 1);
    return Reponse::json(Json{{"ok", true}}, 201);
}

Reponse retirer(ContexteEssai &contexte, const RequeteDossier &r)
{
    Cible t = cibleAuStatut(contexte, r, {u"brouillon", u"ouverte"},
                            QStringLiteral("Les équipes ne se changent plus une fois le terrain clos."));
    if (t.erreur)
        return *t.erreur;
    CampagneEssai &c = *t.campagne;
    // The path gives only the assignment, not its zone, so every team of the campaign is searched.
    const qint64 id = r.variable(QStringLiteral("affectation")).toLongLong();
    for (Json &z : c.zones) {
        Json &equipe = z["equipe"];
        for (auto it = equipe.begin(); it != equipe.end(); ++it)
            if (entier(*it, "id") == id) {
                // Erasing invalidates the iterators of the array, so the function must return at
                // once rather than continue the loop.
                equipe.erase(it);
                return fait();
            }
    }
    return introuvable();
}

Reponse ouvrir(ContexteEssai &contexte, const RequeteDossier &r)
{
    Cible t = cibleAuStatut(contexte, r, {u"brouillon"}, QStringLiteral("Cette campagne est déjà ouverte."));
    if (t.erreur)
        return *t.erreur;
    CampagneEssai &c = *t.campagne;
    // modifierZones refuses an empty list, but creer may leave a draft with no zone when the
    // dossier has no place to propose. This is the last point to stop it, since zones are frozen
    // once the campaign is open.
    if (c.zones.isEmpty())
        return refus(QStringLiteral("Choisissez au moins une zone avant d’ouvrir la campagne."));
    c.donnees["statut"] = "ouverte";
    c.donnees["ouverte_le"] = maintenant();
    return campagneRelue(contexte, r, c);
}

// Relevés d'une zone, comme un appareil de terrain les envoie ; la zone est close ensuite.
Reponse releverZone(ContexteEssai &contexte, const RequeteDossier &r)
{
    Cible t = cibleAuStatut(contexte, r, {u"ouverte"},
                            QStringLiteral("Le terrain de cette campagne n’accepte pas de comptage."));
    if (t.erreur)
        return *t.erreur;
    CampagneEssai &c = *t.campagne;
    const Json corps = r.corps();
    Json *zone = c.zone(entier(corps, "zone_id"));
    if (!zone)
        return refus(QStringLiteral("Cette zone n’est pas dans la campagne."));
    // True from the moment recompter asks for a second count until that count is closed. recompter
    // sets recomptage to true and recompte_le to null; readings then carry passage 2, over as many
    // sends as needed, and the closing send writes recompte_le. It must be worked out before the
    // zone is changed below.
    const bool contreComptage = vraiDe(*zone, "recomptage", false) && !zone->value("recompte_le", Json()).is_string();
    // The entry is created empty on the first send, and later sends add to it, so a device can
    // deliver a zone in several parts. Readings without a text code are skipped without failing
    // the rest.
    QList<Json> &releves = c.releves[entier(*zone, "id")];
    for (const Json &releve : corps.value("releves", Json::array()))
        if (releve.is_object() && releve.value("code", Json()).is_string())
            releves.append(Json{{"code", releve.at("code")},
                                {"etat", releve.value("etat", Json(""))},
                                {"passage", contreComptage ? 2 : 1}});
    (*zone)["statut"] = vraiDe(corps, "close", true) ? "close" : "en_cours";
    if (vraiDe(corps, "close", true)) {
        (*zone)["close_par"] = versStdString(r.acces.nom);
        (*zone)["close_le"] = maintenant();
    }
    // Stamped on closing only. Doing it on a partial send would make the remaining readings of the
    // counter-count pass for passage 1.
    if (contreComptage && vraiDe(corps, "close", true))
        (*zone)["recompte_le"] = maintenant();
    return campagneRelue(contexte, r, c);
}

Reponse rouvrirZone(ContexteEssai &contexte, const RequeteDossier &r)
{
    // No statuses are given here because the test below covers the campaign and the zone together,
    // with one message for both.
    Cible t = cibleElement(contexte, r, &CampagneEssai::zone, QStringLiteral("zone"));
    if (t.erreur)
        return *t.erreur;
    CampagneEssai &c = *t.campagne;
    Json *zone = t.element;
    if (c.statut() != u"ouverte" || texte(*zone, "statut") != u"close")
        return refus(QStringLiteral("Seule une zone close d’une campagne ouverte se rouvre."));
    (*zone)["statut"] = "en_cours";
    // The zone's status has changed, so the figures kept with the campaign are counted again, even
    // though the reply does not show them.
    recalculerCampagne(contexte, r.dossier(), c);
    return fait();
}

Reponse recompter(ContexteEssai &contexte, const RequeteDossier &r)
{
    Cible t = cibleElement(contexte, r, &CampagneEssai::zone, QStringLiteral("zone"));
    if (t.erreur)
        return *t.erreur;
    CampagneEssai &c = *t.campagne;
    Json *zone = t.element;
    // recomptage stays true once set, so a zone is counter-counted at most once. It must also be
    // closed, meaning its first count is finished.
    if (c.statut() != u"ouverte" || texte(*zone, "statut") != u"close" || vraiDe(*zone, "recomptage", false))
        return refus(QStringLiteral("Cette zone ne peut pas être contre-comptée."));
    const qint64 utilisateur = entier(r.corps(), "user_id");
    // A counter-count is worth something only if someone else does it. If agent 5 is in the team
    // with passage 1, naming agent 5 is refused; agent 8, who is not in the team, is accepted and
    // joins with passage 2.
    for (const Json &m : zone->at("equipe"))
        if (entier(m, "user_id") == utilisateur && entier(m, "passage") != 2)
            return refus(QStringLiteral("Un contre-comptage se fait par un autre agent."));
    // Last of the checks: nothing in the zone is changed before this point, so a refusal leaves it
    // closed with its team as it was.
    const Json *agent = agentDuDossier(*t.inventaire, utilisateur);
    if (!agent)
        return refus(QStringLiteral("Cette personne ne peut pas compter dans ce dossier."));
    (*zone)["recomptage"] = true;
    (*zone)["recompte_le"] = nullptr;
    (*zone)["statut"] = "en_cours";
    ajouterAEquipe(*t.inventaire, *zone, utilisateur, *agent, 2);
    return fait();
}

Reponse cloreTerrain(ContexteEssai &contexte, const RequeteDossier &r)
{
    Cible t =
        cibleAuStatut(contexte, r, {u"ouverte"}, QStringLiteral("Le terrain de cette campagne n’est pas ouvert."));
    if (t.erreur)
        return *t.erreur;
    CampagneEssai &c = *t.campagne;
    // Comes before poserEcarts so that the gaps are worked out on zones whose labels are filled
    // in. The figures are recounted last, once both the gaps and the new status are in place.
    nommerZones(contexte, r.dossier(), c);
    poserEcarts(contexte, r.dossier(), *t.inventaire, c);
    c.donnees["statut"] = "terrain_clos";
    c.donnees["terrain_clos_le"] = maintenant();
    recalculerCampagne(contexte, r.dossier(), c);
    return fait();
}

Reponse rouvrirTerrain(ContexteEssai &contexte, const RequeteDossier &r)
{
    Cible t =
        cibleAuStatut(contexte, r, {u"terrain_clos"}, QStringLiteral("Le terrain de cette campagne n’est pas clos."));
    if (t.erreur)
        return *t.erreur;
    CampagneEssai &c = *t.campagne;
    // The decisions go with the gaps, since they are stored inside them. Readings, zones and teams
    // are kept, so counting resumes where it stopped and the next cloreTerrain poses a new set of
    // gaps.
    c.ecarts.clear();
    c.donnees["statut"] = "ouverte";
    c.donnees["terrain_clos_le"] = nullptr;
    recalculerCampagne(contexte, r.dossier(), c);
    return fait();
}

Reponse decider(ContexteEssai &contexte, const RequeteDossier &r)
{
    Cible t = cibleElement(contexte, r, &CampagneEssai::ecart, QStringLiteral("ecart"), {u"terrain_clos"},
                           QStringLiteral("Les décisions se prennent quand le terrain est clos."));
    if (t.erreur)
        return *t.erreur;
    CampagneEssai &c = *t.campagne;
    Json *ecart = t.element;
    const Json corps = r.corps();
    const QString decision = texte(corps, "decision");
    bool offerte = false;
    // The gap itself lists the decisions it allows. If the list is missing or the body names no
    // decision in it, the request is refused before anything is changed.
    for (const Json &d : ecart->value("decisions_possibles", Json::array()))
        offerte = offerte || (d.is_string() && versQString(d.get<std::string>()) == decision);
    if (!offerte)
        return refus(QStringLiteral("Cette décision n’est pas possible pour cet écart."));
    // Anything but an object is replaced by an empty one, because the lookups of bien_id and the
    // writes of numero and designation below need an object.
    Json parametres = corps.value("parametres", Json::object());
    if (!parametres.is_object())
        parametres = Json::object();
    // Kept as a number because it identifies this gap from the side of the missing item, and
    // serves to find the gap again at the end.
    const qint64 idEcart = entier(*ecart, "id");
    // Un rapprochement précédent de cet écart ne tient plus.
    for (Json &e : c.ecarts)
        if (texte(e, "decision") == u"retrouve" &&
            entier(e.value("parametres", Json::object()), "ecart_id") == idEcart) {
            // Back to null, the item is once more a free missing one and counts as waiting in
            // validerCampagne. Say gap 12 had been matched with the item of gap 30: gap 30 holds
            // "retrouve" with ecart_id 12, and a new decision on 12 frees it. This comes before
            // the search below, so 12 can be matched again with the same item.
            e["decision"] = nullptr;
            e["parametres"] = Json::object();
            e["decide_par"] = nullptr;
            e["decide_le"] = nullptr;
        }
    if (decision == u"rapprocher") {
        // A match links two gaps: this one and the non_trouve gap of the item given by bien_id.
        // Only an undecided one qualifies, so that a missing item is not matched with two gaps or
        // taken from a decision already made.
        Json *manquant = nullptr;
        for (Json &e : c.ecarts)
            if (texte(e, "categorie") == u"non_trouve" && e.value("bien", Json()).is_object() &&
                entier(e.at("bien"), "id") == entier(parametres, "bien_id") && e.value("decision", Json()).is_null())
                manquant = &e;
        if (!manquant)
            return refus(QStringLiteral("Ce bien n’est pas un manquant libre de cette campagne."));
        // Number and designation are copied from the missing item, replacing whatever the client
        // sent under these names, so the decision can be shown without looking up the other gap.
        parametres["numero"] = manquant->at("bien").value("numero", Json());
        parametres["designation"] = manquant->at("bien").value("designation", Json());
        (*manquant)["decision"] = "retrouve";
        (*manquant)["parametres"] = Json{{"ecart_id", idEcart}};
        (*manquant)["decide_par"] = versStdString(r.acces.nom);
        (*manquant)["decide_le"] = maintenant();
    }
    // Looked up again by id because the loops above go through the list for writing, which may
    // make a Qt list detach and move its elements.
    ecart = c.ecart(idEcart);
    (*ecart)["decision"] = versStdString(decision);
    (*ecart)["parametres"] = parametres;
    (*ecart)["motif"] = corps.value("motif", Json());
    (*ecart)["decide_par"] = versStdString(r.acces.nom);
    (*ecart)["decide_le"] = maintenant();
    return fait();
}

Reponse validerCampagne(ContexteEssai &contexte, const RequeteDossier &r)
{
    Cible t =
        cibleAuStatut(contexte, r, {u"terrain_clos"}, QStringLiteral("Seule une campagne au terrain clos se valide."));
    if (t.erreur)
        return *t.erreur;
    CampagneEssai &c = *t.campagne;
    // Every gap needs a decision. A missing item matched by decider already has "retrouve" and
    // does not block, and a campaign without gaps passes with a count of 0.
    qint64 enAttente = 0;
    for (const Json &e : c.ecarts)
        if (e.value("decision", Json()).is_null())
            ++enAttente;
    if (enAttente > 0)
        return refus(QStringLiteral("%1 écart(s) attendent encore une décision.").arg(enAttente));
    // Applied before the status changes, and its result goes back in the reply as bilan. Once the
    // campaign is validee, no handler here accepts it any more, so the decisions cannot be applied
    // a second time through this route.
    const Json bilan = appliquerDecisions(contexte, r.dossier(), c);
    c.donnees["statut"] = "validee";
    c.donnees["validee_le"] = maintenant();
    c.donnees["validee_par"] = versStdString(r.acces.nom);
    recalculerCampagne(contexte, r.dossier(), c);
    return Reponse::json(Json{{"data", vueCampagne(c, true)}, {"bilan", bilan}});
}

} // namespace

// Way in to the state for the handlers of this domain. The first call seeds all dossiers at once,
// and a dossier the context did not list gives null, which callers must test.
InventaireDossier *inventaireDuDossier(ContexteEssai &contexte, qint64 dossier)
{
    EtatInventaire &etat = contexte.etat<EtatInventaire>();
    if (!etat.seme)
        semer(contexte, etat);
    const auto it = etat.dossiers.find(dossier);
    if (it == etat.dossiers.end())
        return nullptr;
    // Les personnes qui comptent sont les utilisateurs du dossier, tels que ses accès les donnent.
    it->agents.clear();
    // Rebuilt on each call, so a right granted or withdrawn in the administration domain shows in
    // the next request. Teams already made up keep their own copy of the name and are not
    // affected.
    for (const Json &acces : etatAdministration(contexte).acces.value(dossier)) {
        const Json utilisateur = acces.value("utilisateur", Json::object());
        it->agents.append(Json{{"id", utilisateur.value("id", Json())},
                               {"nom", utilisateur.value("nom", Json())},
                               {"role", acces.value("role_libelle", Json())}});
    }
    // Address of the value inside the hash: it holds as long as no dossier is inserted, which only
    // semer does, before this point.
    return &*it;
}

void poserDomaineInventaire(ContexteEssai &contexte)
{
    RoutesDomaine routes = contexte.routes("inventaire");
    // The handlers copy this pointer and run later, on each request, so the context must outlive
    // its routes.
    ContexteEssai *x = &contexte;
    const QString base = QStringLiteral("/api/dossiers/{dossier}/campagnes");
    routes.lecture(base, [x](const RequeteDossier &r) {
        InventaireDossier *inventaire = inventaireDuDossier(*x, r.dossier());
        if (!inventaire)
            return introuvable();
        // Started as an array so that a dossier without campaigns answers [] and not null.
        Json data = Json::array();
        // Les plus récentes d'abord.
        for (auto it = inventaire->campagnes.rbegin(); it != inventaire->campagnes.rend(); ++it)
            data.push_back(vueCampagne(it->second, false));
        return Reponse::json(Json{{"data", data}});
    });
    // This path has the same shape as the one with {campagne}. If "agents" were taken for a
    // campaign id, cible would answer not found, since it is not a number.
    routes.lecture(base + QStringLiteral("/agents"), [x](const RequeteDossier &r) {
        InventaireDossier *inventaire = inventaireDuDossier(*x, r.dossier());
        if (!inventaire)
            return introuvable();
        Json data = Json::array();
        for (const Json &a : inventaire->agents)
            data.push_back(a);
        return Reponse::json(Json{{"data", data}});
    });
    routes.ecriture("POST", base, gerer, [x](const RequeteDossier &r) { return creer(*x, r); });
    routes.lecture(base + QStringLiteral("/{campagne}"), [x](const RequeteDossier &r) {
        Cible t = cible(*x, r);
        if (t.erreur)
            return *t.erreur;
        // Zones seeded without a label get theirs on this first reading, and it stays in the state
        // afterwards.
        nommerZones(*x, r.dossier(), *t.campagne);
        return donnees(vueCampagne(*t.campagne, true));
    });
    // Gives the gaps as stored, whatever the status: the list is empty after rouvrirTerrain and is
    // filled again by the next closing of the field.
    routes.lecture(base + QStringLiteral("/{campagne}/ecarts"), [x](const RequeteDossier &r) {
        Cible t = cible(*x, r);
        if (t.erreur)
            return *t.erreur;
        Json data = Json::array();
        for (const Json &e : t.campagne->ecarts)
            data.push_back(e);
        return Reponse::json(Json{{"data", data}});
    });
    routes.ecriture("PUT", base + QStringLiteral("/{campagne}/zones"), gerer,
                    [x](const RequeteDossier &r) { return modifierZones(*x, r); });
    routes.ecriture("POST", base + QStringLiteral("/{campagne}/affectations"), gerer,
                    [x](const RequeteDossier &r) { return affecter(*x, r); });
    routes.ecriture("DELETE", base + QStringLiteral("/{campagne}/affectations/{affectation}"), gerer,
                    [x](const RequeteDossier &r) { return retirer(*x, r); });
    routes.ecriture("POST", base + QStringLiteral("/{campagne}/ouverture"), gerer,
                    [x](const RequeteDossier &r) { return ouvrir(*x, r); });
    // The zone is named by zone_id in the body, not in the path, unlike the two zone routes below.
    routes.ecriture("POST", base + QStringLiteral("/{campagne}/comptages"), compter,
                    [x](const RequeteDossier &r) { return releverZone(*x, r); });
    routes.ecriture("POST", base + QStringLiteral("/{campagne}/zones/{zone}/reouverture"), gerer,
                    [x](const RequeteDossier &r) { return rouvrirZone(*x, r); });
    routes.ecriture("POST", base + QStringLiteral("/{campagne}/zones/{zone}/recomptage"), gerer,
                    [x](const RequeteDossier &r) { return recompter(*x, r); });
    routes.ecriture("POST", base + QStringLiteral("/{campagne}/cloture-terrain"), gerer,
                    [x](const RequeteDossier &r) { return cloreTerrain(*x, r); });
    routes.ecriture("POST", base + QStringLiteral("/{campagne}/reouverture-terrain"), gerer,
                    [x](const RequeteDossier &r) { return rouvrirTerrain(*x, r); });
    routes.ecriture("POST", base + QStringLiteral("/{campagne}/ecarts/{ecart}/decision"), valider,
                    [x](const RequeteDossier &r) { return decider(*x, r); });
    routes.ecriture("POST", base + QStringLiteral("/{campagne}/validation"), valider,
                    [x](const RequeteDossier &r) { return validerCampagne(*x, r); });
}
