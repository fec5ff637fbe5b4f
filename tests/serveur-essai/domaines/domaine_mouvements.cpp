// Les bons de transfert et d'affectation de chaque dossier et l'historique des mouvements :
// un bon est demandé (en attente, ou approuvé d'office quand personne d'autre ne valide),
// approuvé ou refusé, annulé, puis sa réception déplace ses biens au registre et inscrit un
// mouvement par bien. Semés depuis "transferts.json", "transferts/<id>/pieces.json" et
// "mouvements.json" ; les pièces des bons vivent avec celles du registre (même route de fichier).

#include "contexte_essai.h"
#include "domaines/domaines.h"
#include "domaines/etat_administration.h"
#include "domaines/etat_lieux.h"
#include "domaines/etat_registre.h"
#include "domaines/journal_ecritures.h"

#include <QDate>
#include <QDateTime>
#include <QMap>

#include <algorithm>
#include <string_view>

namespace {

// Keeps the transfer and assignment slips of each folder in memory, with the log of asset
// movements, and serves both over HTTP routes. Handlers reach the state through dossierMouvements,
// which loads the seed files at the first access to a folder and then returns the same mutable
// record. A slip goes from creerBon to decider, where actionsPour settles which decisions the
// account may take; execution goes on to receptionner, which changes the assets in the register
// and logs the result. Attachments are split: the register holds their content, this state only
// their ids. noterMouvementBien adds entries that come from no slip.
struct MouvementsDossier {
    QList<Json> bons;                   // par id croissant
    QList<Json> mouvements;             // le plus récent d'abord
    QMap<qint64, QList<qint64>> pieces; // bon → ids des pièces (dans le registre)
    // Next free slip id, kept above the highest seeded id so that a new slip never takes the id of
    // a seeded one.
    qint64 prochainBon = 1;
    // Same rule for movements; receptionner and noterMouvementBien both draw from this counter, so
    // their ids share one sequence.
    qint64 prochainMouvement = 1;
};

// State held by the context and obtained by type with contexte.etat, so all handlers of this
// domain see the same folders.
struct EtatMouvements {
    QMap<qint64, MouvementsDossier> dossiers;
    // Folders already loaded. A separate set is needed because reading dossiers[...] creates an
    // empty entry, so the presence of a key there proves nothing.
    QSet<qint64> semes;
};

// A missing key, a null and a value that is not text all read as an empty string, so callers can
// test isEmpty() without checking the type first.
QString texte(const Json &objet, const char *cle)
{
    const Json &v = objet.value(cle, Json());
    return v.is_string() ? versQString(v.get<std::string>()) : QString();
}

// UTC time in ISO form with a final Z, for example 2025-03-04T10:15:00Z. mouvementRetenu reads
// this form back when it filters by day.
std::string maintenantIso()
{
    return versStdString(QDateTime::currentDateTimeUtc().toString(Qt::ISODate));
}

// Returns the id of the first place whose label is exactly this name. An empty name matches
// nothing, and a failed search gives a JSON null, which later code reads as no destination.
Json idLieuNomme(ContexteEssai &contexte, qint64 dossier, const QString &nom)
{
    if (LieuxDossier *lieux = lieuxDuDossier(contexte, dossier))
        for (const Json &lieu : lieux->lieux)
            if (!nom.isEmpty() && texte(lieu, "libelle") == nom)
                return lieu.value("id", Json());
    return nullptr;
}

// Entry point to the state of a folder: the first call seeds it, later calls return it as it has
// been changed since. The reference points into the stored map, so writes through it last.
MouvementsDossier &dossierMouvements(ContexteEssai &contexte, qint64 dossier)
{
    EtatMouvements &etat = contexte.etat<EtatMouvements>();
    MouvementsDossier &d = etat.dossiers[dossier];
    if (etat.semes.contains(dossier))
        return d;
    // Marked before the files are read, so a folder whose files hold no data stays empty and is
    // not loaded again over slips created later.
    etat.semes.insert(dossier);
    const QString base = QStringLiteral("dossiers/%1/").arg(dossier);
    const Json bons = contexte.lireDonnee(base + QStringLiteral("transferts.json"));
    RegistreDossier *registre = registreDuDossier(contexte, dossier);
    if (bons.contains("data") && bons["data"].is_array())
        for (const Json &bon : bons["data"]) {
            Json copie = bon;
            // Stored decisions would be valid for one account only; vueBon computes them again for
            // whoever is asking, so they are not kept on the slip.
            copie.erase("actions");
            // Le lieu d'arrivée des bons semés, retrouvé par son nom.
            if (!copie.contains("lieu_id"))
                copie["lieu_id"] = idLieuNomme(contexte, dossier, texte(copie, "lieu"));
            const qint64 id = copie.value("id", qint64(0));
            // With seeded ids 3 and 7, the counter goes from 1 to 4 and then to 8, whatever their
            // order in the file.
            d.prochainBon = qMax(d.prochainBon, id + 1);
            d.bons.append(copie);
            // Attachments need the register to live in, so without one they are skipped while the
            // slip itself is still loaded.
            const Json pieces = contexte.lireDonnee(base + QStringLiteral("transferts/%1/pieces.json").arg(id));
            if (registre && pieces.contains("data") && pieces["data"].is_array())
                for (const Json &piece : pieces["data"]) {
                    Json p = piece;
                    // The id written in the file is replaced by one from the register's own
                    // counter, because slip attachments and asset attachments share the same map
                    // and must not collide.
                    const qint64 idPiece = registre->prochainePiece++;
                    p["id"] = idPiece;
                    // A null bien_id marks an attachment that belongs to a slip and not to an
                    // asset; the link to the slip is the entry in d.pieces.
                    p["bien_id"] = nullptr;
                    registre->pieces[idPiece] = p;
                    d.pieces[id].append(idPiece);
                }
        }
    const Json mouvements = contexte.lireDonnee(base + QStringLiteral("mouvements.json"));
    if (mouvements.contains("data") && mouvements["data"].is_array())
        for (const Json &m : mouvements["data"]) {
            // Appended in file order, without sorting: the file itself has to list the latest
            // movement first for the order of the list to hold.
            d.mouvements.append(m);
            d.prochainMouvement = qMax(d.prochainMouvement, m.value("id", qint64(0)) + 1);
        }
    return d;
}

// Open means still waiting for a decision or for reception. The statuses "refuse", "annule" and
// "execute" set by decider are final, since no action is offered on them.
bool estOuvert(const Json &bon)
{
    const QString statut = texte(bon, "statut");
    return statut == QStringLiteral("soumis") || statut == QStringLiteral("approuve");
}

// Les décisions que ce compte peut prendre sur ce bon, comme le serveur les ouvre.
Json actionsPour(const Json &bon, const AccesEssai &acces)
{
    // The same result serves two purposes: vueBon shows it to the client and decider enforces it,
    // so a rule changed here changes both at once.
    const QString statut = texte(bon, "statut");
    const bool gestion = acces.possede(QStringLiteral("biens.modifier"));
    // The requester is recognised by name, as stored in demande_par, and not by a user id.
    const bool demandeur = texte(bon, "demande_par") == acces.nom;
    const bool soumis = statut == QStringLiteral("soumis");
    // Approval and refusal need a submitted slip and someone other than its requester. Reception
    // needs an approved slip and is open to the requester too. For example, a requester with only
    // "biens.proposer" can cancel a submitted slip, then execute it once approved, but never
    // approve it.
    return Json{{"approuver", soumis && gestion && !demandeur},
                {"refuser", soumis && gestion && !demandeur},
                {"executer",
                 statut == QStringLiteral("approuve") && (gestion || acces.possede(QStringLiteral("biens.proposer")))},
                {"annuler", estOuvert(bon) && (demandeur || gestion)}};
}

// Works on a copy, so the decisions computed for one account never end up in the stored slip.
Json vueBon(const Json &bon, const AccesEssai &acces)
{
    Json vue = bon;
    vue["actions"] = actionsPour(bon, acces);
    return vue;
}

// Les permissions du compte de cet utilisateur dans ce dossier, telles que son profil les donne ;
// rien pour un accès sans compte semé (donné pendant l'essai).
std::optional<QStringList> permissionsDuCompte(ContexteEssai &contexte, qint64 dossier, const Json &utilisateur)
{
    const Json comptes = contexte.lireDonnee(QStringLiteral("comptes.json"));
    const Json &id = utilisateur.value("id", Json());
    for (const Json &compte : comptes.value("comptes", Json::array())) {
        const Json profil = compte.value("profil", Json::object());
        // Accounts are matched by the user id inside their profile; the search goes on until a
        // matching account also lists this folder.
        if (profil.value("utilisateur", Json::object()).value("id", Json()) != id)
            continue;
        for (const Json &d : profil.value("dossiers", Json::array()))
            if (d.value("id", Json()) == Json(dossier)) {
                // An account that lists the folder with no permission returns an empty list, which
                // is different from nullopt: autreValideur then takes it as a certain no and does
                // not look at the role.
                QStringList permissions;
                for (const Json &p : d.value("permissions", Json::array()))
                    if (p.is_string())
                        permissions << versQString(p.get<std::string>());
                return permissions;
            }
    }
    return std::nullopt;
}

// Quelqu'un d'autre que le demandeur peut-il approuver dans ce dossier ? Approuver demande
// "biens.modifier" (actionsPour) : un gestionnaire qui ne fait que demander ne compte pas,
// sinon ses bons attendraient une approbation que personne ne peut donner.
bool autreValideur(ContexteEssai &contexte, qint64 dossier, const QString &demandeur)
{
    // Roles taken as able to approve, used only when permissionsDuCompte finds no account to
    // consult.
    static const QStringList roles{QStringLiteral("administrateur"), QStringLiteral("gestionnaire_actifs"),
                                   QStringLiteral("valideur")};
    for (const Json &acces : etatAdministration(contexte).acces.value(dossier)) {
        const Json utilisateur = acces.value("utilisateur", Json::object());
        // The requester's own access is skipped by name, the same comparison as in actionsPour, so
        // that both agree on who the requester is.
        if (texte(utilisateur, "nom") == demandeur)
            continue;
        const std::optional<QStringList> permissions = permissionsDuCompte(contexte, dossier, utilisateur);
        // Known permissions win over the role: a "gestionnaire_actifs" whose profile gives only
        // "biens.proposer" does not count, while an access without a seeded account is judged by
        // its role alone.
        if (permissions ? permissions->contains(QStringLiteral("biens.modifier"))
                        : roles.contains(texte(acces, "role")))
            return true;
    }
    return false;
}

// Gives an empty name for a null id, an id that is not an integer and an unknown place alike.
// creerBon therefore looks at the id itself to tell a missing place from a wrong one.
QString nomLieu(ContexteEssai &contexte, qint64 dossier, const Json &id)
{
    if (!id.is_number_integer())
        return {};
    LieuxDossier *lieux = lieuxDuDossier(contexte, dossier);
    const Json *lieu = lieux ? lieux->lieu(id.get<qint64>()) : nullptr;
    return lieu ? texte(*lieu, "libelle") : QString();
}

// Turns the empty text used internally into the null that the JSON answers carry for a missing
// value.
Json texteOuNul(const QString &valeur)
{
    return valeur.isEmpty() ? Json(nullptr) : Json(versStdString(valeur));
}

// Returns a pointer into d.bons, so the caller can modify the slip in place; it must not be kept
// across an addition to that list. Text that is not a number finds nothing, thanks to ok.
Json *trouverBon(MouvementsDossier &d, const RequeteDossier &r)
{
    bool ok = false;
    const qint64 id = r.variable(QStringLiteral("bon")).toLongLong(&ok);
    for (Json &bon : d.bons)
        if (ok && bon.value("id", qint64(0)) == id)
            return &bon;
    return nullptr;
}

// Checks the whole request first, collecting the errors by field, and touches the state only once
// none is left.
Reponse creerBon(ContexteEssai &c, const RequeteDossier &r)
{
    MouvementsDossier &d = dossierMouvements(c, r.dossier());
    RegistreDossier *registre = registreDuDossier(c, r.dossier());
    const Json corps = r.corps();
    // Anything other than "affectation", including a missing nature, is handled as a transfer and
    // so requires a destination.
    const bool affectation = texte(corps, "nature") == QStringLiteral("affectation");
    QList<std::pair<QString, QString>> erreurs;
    // Pointers into the register, used below to build the lines; nothing may add or remove assets
    // there before that.
    QList<Json *> biens;
    const Json &ids = corps.value("biens", Json());
    if (ids.is_array())
        for (const Json &id : ids) {
            Json *bien = registre && id.is_number_integer() ? registre->bien(id.get<qint64>()) : nullptr;
            // An unknown asset and one that is not "actif" get the same message, and the first one
            // found ends the loop so the error appears once.
            if (!bien || texte(*bien, "statut") != QStringLiteral("actif")) {
                erreurs.append(
                    {QStringLiteral("biens"), QStringLiteral("Seuls des biens en service passent sur un bon.")});
                break;
            }
            biens.append(bien);
        }
    // The second test avoids asking for an asset when the list is empty only because the first one
    // was refused.
    if (biens.isEmpty() && erreurs.isEmpty())
        erreurs.append({QStringLiteral("biens"), QStringLiteral("Ajoutez au moins un bien.")});
    const Json lieuId = corps.value("lieu_id", Json());
    const QString lieu = nomLieu(c, r.dossier(), lieuId);
    // A place that was given must exist for both natures; a missing one is an error for a transfer
    // only. So an assignment with a null lieu_id passes, and the assets will stay where they are.
    if (!lieuId.is_null() && lieu.isEmpty())
        erreurs.append({QStringLiteral("lieu_id"), QStringLiteral("Ce lieu n’existe pas dans le dossier.")});
    else if (!affectation && lieu.isEmpty())
        erreurs.append({QStringLiteral("lieu_id"), QStringLiteral("Choisissez le lieu de destination.")});
    const QString detenteur = texte(corps, "detenteur").trimmed();
    if (affectation && detenteur.isEmpty())
        erreurs.append({QStringLiteral("detenteur"), QStringLiteral("Indiquez la personne qui reçoit les biens.")});
    // Returns before the counter moves, so a rejected request uses up no slip number. The first
    // error found also serves as the general message.
    if (!erreurs.isEmpty())
        return erreurChamps(erreurs.first().second, erreurs);

    const qint64 id = d.prochainBon++;
    const std::string maintenant = maintenantIso();
    // With nobody else able to approve, the slip starts as "approuve" with the requester as
    // decide_par; otherwise it starts as "soumis" and both decision fields stay null.
    const bool dOffice = !autreValideur(c, r.dossier(), r.acces.nom);
    Json lignes = Json::array();
    // Each line is a snapshot of the asset and of its place and holder at the time of the request.
    // Later changes in the register do not alter it, and receptionner reads the current origin
    // from the asset instead.
    for (const Json *bien : biens) {
        const Json &origine = bien->value("lieu_id", Json());
        lignes.push_back(Json{{"id", bien->at("id")},
                              {"numero", bien->value("numero", Json())},
                              {"designation", bien->value("designation", Json())},
                              {"marque", bien->value("marque", Json())},
                              {"numero_serie", bien->value("numero_serie", Json())},
                              {"lieu_origine_id", origine},
                              {"lieu_origine", texteOuNul(nomLieu(c, r.dossier(), origine))},
                              {"detenteur_origine", bien->value("detenteur", Json())}});
    }
    // The number joins the current year and the id padded to four digits: id 12 in 2025 gives
    // BT-2025-0012. The id does not restart with the year, and beyond 9999 the number simply grows
    // longer.
    const Json bon{
        {"id", id},
        {"numero",
         versStdString(QStringLiteral("BT-%1-%2").arg(QDate::currentDate().year()).arg(id, 4, 10, QLatin1Char('0')))},
        {"nature", affectation ? "affectation" : "transfert"},
        {"statut", dOffice ? "approuve" : "soumis"},
        {"lieu", texteOuNul(lieu)},
        {"lieu_id", lieu.isEmpty() ? Json(nullptr) : lieuId},
        {"detenteur", texteOuNul(detenteur)},
        {"motif", texteOuNul(texte(corps, "motif").trimmed())},
        {"date_prevue", corps.value("date_prevue", Json())},
        {"demande_par", versStdString(r.acces.nom)},
        {"demande_le", maintenant},
        {"decide_par", dOffice ? Json(versStdString(r.acces.nom)) : Json(nullptr)},
        {"decide_le", dOffice ? Json(maintenant) : Json(nullptr)},
        {"motif_refus", nullptr},
        {"execute_par", nullptr},
        {"execute_le", nullptr},
        {"biens", lignes}};
    // Adding at the end keeps the ids ascending, which the list route relies on to show the newest
    // slip first.
    d.bons.append(bon);
    return Reponse::json(Json{{"data", vueBon(bon, r.acces)}}, 201);
}

// La réception : chaque bien prend le lieu et le détenteur du bon, un mouvement par bien.
void receptionner(ContexteEssai &c, const RequeteDossier &r, MouvementsDossier &d, const Json &bon)
{
    // The assets are looked up again by id, since the slip holds only copies of their fields.
    RegistreDossier *registre = registreDuDossier(c, r.dossier());
    const bool affectation = texte(bon, "nature") == QStringLiteral("affectation");
    const Json lieuId = bon.value("lieu_id", Json());
    const Json detenteur = bon.value("detenteur", Json());
    const std::string maintenant = maintenantIso();
    for (const Json &ligne : bon.value("biens", Json::array())) {
        Json *bien = registre ? registre->bien(ligne.value("id", qint64(0))) : nullptr;
        // An asset no longer in the register is passed over without a movement; the other lines of
        // the slip are still received.
        if (!bien)
            continue;
        // The departure side has to be read before the asset is changed, otherwise "de" and "vers"
        // would show the same values.
        const Json avantLieu = bien->value("lieu_id", Json());
        const Json de{{"lieu_id", avantLieu},
                      {"lieu", texteOuNul(nomLieu(c, r.dossier(), avantLieu))},
                      {"detenteur", bien->value("detenteur", Json())}};
        // A null on the slip means no change, not removal: an assignment without a place changes
        // the holder and leaves the asset where it was, and a transfer without a holder keeps the
        // current one.
        if (!lieuId.is_null())
            (*bien)["lieu_id"] = lieuId;
        if (!detenteur.is_null())
            (*bien)["detenteur"] = detenteur;
        // Read again from the asset rather than from the slip, so "vers" is complete even when
        // only the place or only the holder changed.
        const Json apresLieu = bien->value("lieu_id", Json());
        const Json vers{{"lieu_id", apresLieu},
                        {"lieu", texteOuNul(nomLieu(c, r.dossier(), apresLieu))},
                        {"detenteur", bien->value("detenteur", Json())}};
        // Put at the front to keep the latest first. For a slip with three assets, the third one
        // therefore ends up at the top, with the highest id.
        d.mouvements.prepend(Json{{"id", d.prochainMouvement++},
                                  {"type", affectation ? "affectation" : "transfert"},
                                  {"quand", maintenant},
                                  {"par", versStdString(r.acces.nom)},
                                  {"bien",
                                   {{"id", bien->at("id")},
                                    {"numero", bien->value("numero", Json())},
                                    {"designation", bien->value("designation", Json())}}},
                                  {"de", de},
                                  {"vers", vers},
                                  {"date", versStdString(QDate::currentDate().toString(Qt::ISODate))},
                                  {"motif", bon.value("motif", Json())},
                                  {"montant", nullptr},
                                  {"source", {{"type", "transfert"}, {"texte", bon.value("numero", Json())}}}});
    }
}

// Une décision : refusée (409) quand le bon ne l'ouvre pas à ce compte.
Reponse decider(ContexteEssai &c, const RequeteDossier &r, const char *action)
{
    // Common path of the four decisions. The route has checked a permission; the status of the
    // slip and the identity of the requester are checked here.
    MouvementsDossier &d = dossierMouvements(c, r.dossier());
    Json *bon = trouverBon(d, r);
    if (!bon)
        return introuvable();
    // Because the check reads the current status, repeating a decision is refused too: once a slip
    // is "execute", a second execution gets the 409 and moves nothing.
    if (!actionsPour(*bon, r.acces).value(action, false))
        return Reponse::erreur(409, QStringLiteral("Ce bon n’attend pas cette décision de votre part."));
    const std::string maintenant = maintenantIso();
    const std::string nom = versStdString(r.acces.nom);
    const QString quoi = QString::fromLatin1(action);
    if (quoi == QStringLiteral("approuver")) {
        (*bon)["statut"] = "approuve";
        (*bon)["decide_par"] = nom;
        (*bon)["decide_le"] = maintenant;
    } else if (quoi == QStringLiteral("refuser")) {
        // The reason is checked before any field is written, so a refusal without one, or with
        // blanks only, leaves the slip submitted.
        const QString motif = texte(r.corps(), "motif_refus").trimmed();
        if (motif.isEmpty())
            return erreurChamps(QStringLiteral("Indiquez le motif du refus."),
                                {{QStringLiteral("motif_refus"), QStringLiteral("Indiquez le motif du refus.")}});
        (*bon)["statut"] = "refuse";
        (*bon)["decide_par"] = nom;
        (*bon)["decide_le"] = maintenant;
        (*bon)["motif_refus"] = versStdString(motif);
    } else if (quoi == QStringLiteral("annuler")) {
        (*bon)["statut"] = "annule";
    } else {
        (*bon)["statut"] = "execute";
        (*bon)["execute_par"] = nom;
        (*bon)["execute_le"] = maintenant;
        // receptionner adds movements but does not touch d.bons, so the bon pointer remains valid
        // during the call and for the answer below.
        receptionner(c, r, d, *bon);
    }
    return Reponse::json(Json{{"data", vueBon(*bon, r.acces)}});
}

// The filters add up: a movement must pass each one that is present in the request, and an absent
// filter lets everything through.
bool mouvementRetenu(const Json &m, const RequeteDossier &r)
{
    if (const std::optional<QString> type = r.parametre(QStringLiteral("type")))
        if (texte(m, "type") != *type)
            return false;
    // The period applies to the UTC day on which the movement was recorded ("quand"), not to its
    // "date" field, which noterMouvementBien may fill with an earlier date. Both bounds are
    // inclusive.
    const QDate jour = QDateTime::fromString(texte(m, "quand"), Qt::ISODate).toUTC().date();
    if (const std::optional<QString> du = r.parametre(QStringLiteral("du")))
        if (jour < QDate::fromString(*du, Qt::ISODate))
            return false;
    if (const std::optional<QString> au = r.parametre(QStringLiteral("au")))
        if (jour > QDate::fromString(*au, Qt::ISODate))
            return false;
    const QString q = r.parametre(QStringLiteral("q")).value_or(QString()).trimmed();
    if (q.isEmpty())
        return true;
    const Json &bien = m.value("bien", Json::object());
    // The search covers the number, the designation and the holder on either side. An entry or an
    // exit has one empty side, which reads as empty text and matches nothing.
    const QStringList textes{texte(bien, "numero"), texte(bien, "designation"),
                             texte(m.value("de", Json::object()), "detenteur"),
                             texte(m.value("vers", Json::object()), "detenteur")};
    return std::any_of(textes.cbegin(), textes.cend(),
                       [&](const QString &t) { return t.contains(q, Qt::CaseInsensitive); });
}

} // namespace

// Registers the routes of the domain. The handlers keep a pointer to the context, which must
// therefore outlive them.
void poserDomaineMouvements(ContexteEssai &contexte)
{
    RoutesDomaine routes = contexte.routes("mouvements");
    ContexteEssai *c = &contexte;
    const QString bons = QStringLiteral("/api/dossiers/{dossier}/transferts");
    const QString bon = bons + QStringLiteral("/{bon}");
    const QStringList demander{QStringLiteral("biens.modifier"), QStringLiteral("biens.proposer")};

    routes.lecture(bons, [c](const RequeteDossier &r) {
        // Only the exact value "termines" selects the closed slips; no parameter or another value
        // gives the open ones.
        const bool termines = r.parametre(QStringLiteral("statut")) == QStringLiteral("termines");
        Json data = Json::array();
        const QList<Json> &liste = dossierMouvements(*c, r.dossier()).bons;
        // Walks the list backwards, since it is stored by ascending id and the newest slip is
        // wanted first.
        for (auto it = liste.crbegin(); it != liste.crend(); ++it)
            if (estOuvert(*it) != termines)
                data.push_back(vueBon(*it, r.acces));
        return Reponse::json(Json{{"data", data}});
    });
    routes.ecriture("POST", bons, demander, [c](const RequeteDossier &r) { return creerBon(*c, r); });
    routes.ecriture("POST", bon + QStringLiteral("/approbation"), {QStringLiteral("biens.modifier")},
                    [c](const RequeteDossier &r) { return decider(*c, r, "approuver"); });
    routes.ecriture("POST", bon + QStringLiteral("/refus"), {QStringLiteral("biens.modifier")},
                    [c](const RequeteDossier &r) { return decider(*c, r, "refuser"); });
    routes.ecriture("POST", bon + QStringLiteral("/annulation"), demander,
                    [c](const RequeteDossier &r) { return decider(*c, r, "annuler"); });
    routes.ecriture("POST", bon + QStringLiteral("/execution"), demander,
                    [c](const RequeteDossier &r) { return decider(*c, r, "executer"); });

    routes.lecture(bon + QStringLiteral("/pieces"), [c](const RequeteDossier &r) {
        MouvementsDossier &d = dossierMouvements(*c, r.dossier());
        const Json *trouve = trouverBon(d, r);
        RegistreDossier *registre = registreDuDossier(*c, r.dossier());
        if (!trouve || !registre)
            return introuvable();
        Json data = Json::array();
        // A slip without attachments has no entry in d.pieces; value() then gives an empty list
        // and the answer is an empty array.
        for (qint64 id : d.pieces.value(trouve->value("id", qint64(0)))) {
            Json vue = registre->pieces.at(id);
            // bien_id and fichier serve the register's storage only and are taken out of the copy
            // sent to the client, here and after an upload.
            vue.erase("bien_id");
            vue.erase("fichier");
            data.push_back(vue);
        }
        return Reponse::json(Json{{"data", data}});
    });
    routes.ecriture(
        "POST", bon + QStringLiteral("/pieces"),
        {QStringLiteral("biens.modifier"), QStringLiteral("biens.proposer"), QStringLiteral("sorties.valider")},
        [c](const RequeteDossier &r) {
            MouvementsDossier &d = dossierMouvements(*c, r.dossier());
            const Json *trouve = trouverBon(d, r);
            RegistreDossier *registre = registreDuDossier(*c, r.dossier());
            if (!trouve || !registre)
                return introuvable();
            const PartieMultipart *fichier = r.requete.partie(QStringLiteral("fichier"));
            // A part without a file name is an ordinary form field, and an empty file proves
            // nothing, so both are refused like a missing file.
            if (!fichier || !fichier->nomFichier || fichier->octets.isEmpty())
                return erreurChamps(QStringLiteral("Choisissez un fichier."),
                                    {{QStringLiteral("fichier"), QStringLiteral("Choisissez un fichier.")}});
            const qint64 id = registre->prochainePiece++;
            const bool affectation = texte(*trouve, "nature") == QStringLiteral("affectation");
            // The nature of the attachment follows from the slip and is not asked of the client:
            // an assignment receives a "decharge", a transfer a "bon_signe".
            const Json piece{{"id", id},
                             {"nom", versStdString(*fichier->nomFichier)},
                             {"nature", affectation ? "decharge" : "bon_signe"},
                             {"nature_libelle", affectation ? "Décharge signée" : "Bon signé"},
                             {"mime", fichier->typeContenu.isEmpty() ? std::string("application/octet-stream")
                                                                     : fichier->typeContenu.toStdString()},
                             {"taille", fichier->octets.size()},
                             {"origine", "transfert"},
                             {"ajoutee_par", versStdString(r.acces.nom)},
                             {"ajoutee_le", maintenantIso()},
                             {"retiree_le", nullptr},
                             {"retiree_par", nullptr},
                             {"motif_retrait", nullptr},
                             {"bien_id", nullptr},
                             {"fichier", nullptr}};
            // The three writes go together: the description and the bytes go to the register under
            // the same id, and d.pieces ties that id to the slip. Without the last one the
            // attachment would not appear in the slip's list.
            registre->pieces[id] = piece;
            registre->octetsPieces[id] = fichier->octets;
            d.pieces[trouve->value("id", qint64(0))].append(id);
            Json vue = piece;
            vue.erase("bien_id");
            vue.erase("fichier");
            return Reponse::json(Json{{"data", vue}}, 201);
        });

    routes.lecture(QStringLiteral("/api/dossiers/{dossier}/mouvements"), [c](const RequeteDossier &r) {
        QList<Json> retenus;
        // Filtering comes before paging, so total and last_page describe the movements that match
        // and not the whole history.
        for (const Json &m : dossierMouvements(*c, r.dossier()).mouvements)
            if (mouvementRetenu(m, r))
                retenus.append(m);
        constexpr qint64 parPage = 25;
        bool ok = false;
        qint64 page = r.parametre(QStringLiteral("page")).value_or(QString()).toLongLong(&ok);
        // A missing, unreadable or negative page falls back to the first one.
        if (!ok || page < 1)
            page = 1;
        const qint64 total = retenus.size();
        // Division rounded up, with a minimum of one page: 51 movements give 75 / 25 = 3 pages,
        // and none gives 1.
        const qint64 derniere = qMax<qint64>(1, (total + parPage - 1) / parPage);
        Json data = Json::array();
        // Page 3 of 51 movements covers index 50 alone, as min(51, 75) stops the loop. A page past
        // the end returns an empty array while keeping its requested number.
        for (qint64 i = (page - 1) * parPage; i < qMin(total, page * parPage); ++i)
            data.push_back(retenus[i]);
        return Reponse::json(
            Json{{"data", data}, {"meta", {{"current_page", page}, {"last_page", derniere}, {"total", total}}}});
    });
}

// Logs the entry or the exit of an asset for the other domains. It reads dates, amounts and reason
// from the asset, so the caller must have updated those fields before the call.
void noterMouvementBien(ContexteEssai &contexte, const RequeteDossier &r, const Json &bien, const char *type,
                        const Json &source)
{
    MouvementsDossier &d = dossierMouvements(contexte, r.dossier());
    // One description of place and holder is enough: it goes under "vers" for an entry and under
    // "de" for anything else, the opposite side being an empty object.
    const Json lieu{{"lieu_id", bien.value("lieu_id", Json())},
                    {"lieu", texteOuNul(nomLieu(contexte, r.dossier(), bien.value("lieu_id", Json())))},
                    {"detenteur", bien.value("detenteur", Json())}};
    // Compared through string_view because == between two char pointers would compare addresses
    // and not text.
    const bool entree = std::string_view(type) == "entree";
    const Json date = bien.value(entree ? "date_mise_en_service" : "date_sortie", Json());
    // When the asset has no text date for the event, today's date is used. The amount is the
    // original value for an entry and the sale price otherwise, null if the asset has none.
    d.mouvements.prepend(
        Json{{"id", d.prochainMouvement++},
             {"type", type},
             {"quand", maintenantIso()},
             {"par", versStdString(r.acces.nom)},
             {"bien",
              {{"id", bien.value("id", Json())},
               {"numero", bien.value("numero", Json())},
               {"designation", bien.value("designation", Json())}}},
             {"de", entree ? Json::object() : lieu},
             {"vers", entree ? lieu : Json::object()},
             {"date", date.is_string() ? date : Json(versStdString(QDate::currentDate().toString(Qt::ISODate)))},
             {"motif", entree ? Json() : bien.value("motif_sortie", Json())},
             {"montant", bien.value(entree ? "valeur_origine" : "prix_cession", Json())},
             {"source", source}});
}
