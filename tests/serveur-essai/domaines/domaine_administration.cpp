// L'administration : accès d'un dossier, comptes, appareils de terrain et enrôlements. Les
// écritures sur les accès entrent au journal du dossier. Les routes hors dossier demandent un
// jeton valable ; créer un compte ou en changer le mot de passe, un administrateur du serveur.

#include "contexte_essai.h"
#include "domaines/domaines.h"
#include "domaines/etat_administration.h"
#include "domaines/lecture_json.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <QUrl>

#include <algorithm>
#include <string_view>

namespace {

// Given to contexte.routes for the dossier routes, and set by garde as the X-Essai-Domaine header
// on the answers it builds itself or gets from a handler.
const QByteArray nomDomaine = "administration";

// A missing key and a value of another type both give an empty string, so callers test isEmpty or
// roleConnu instead of checking the JSON type.
QString texte(const Json &objet, const char *cle)
{
    const Json &v = objet.value(cle, Json());
    return v.is_string() ? versQString(v.get<std::string>()) : QString();
}

// Gives 0 for a missing key or a value that is not a JSON integer; 3.0 counts as a non-integer
// too. A caller that must tell a real 0 from a bad value has to test the type first, as the
// enrolment route does.
qint64 entier(const Json &objet, const char *cle)
{
    const Json &v = objet.value(cle, Json());
    return v.is_number_integer() ? v.get<qint64>() : 0;
}

// Each character is drawn independently from the system generator, so repeats are possible.
// bounded(n) stays below n, which keeps the index inside the alphabet; the alphabet must not be
// empty.
QString tirer(int longueur, const char *alphabet)
{
    const int n = int(qstrlen(alphabet));
    QString resultat;
    for (int i = 0; i < longueur; ++i)
        resultat += QLatin1Char(alphabet[QRandomGenerator::system()->bounded(n)]);
    return resultat;
}

// Gives three groups of four, such as KDRW-m7pq-4829. The alphabets leave out I, O, l, o, 0 and 1,
// which are easily confused when copied by hand.
QString motDePasseProvisoire()
{
    return tirer(4, "ABCDEFGHJKLMNPQRSTUVWXYZ") + u'-' + tirer(4, "abcdefghijkmnpqrstuvwxyz23456789") + u'-' +
           tirer(4, "23456789");
}

// Ignores case, so an address typed with capitals still finds its account. The pointer aims into
// etat.comptes and must not be used after an account is appended.
Json *compteParEmail(EtatAdministration &etat, const QString &email)
{
    for (Json &c : etat.comptes)
        if (texte(c, "email").compare(email, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

// Returns null when no account has this id. As with the search by address, the pointer is good
// until the list changes.
Json *compteParId(EtatAdministration &etat, qint64 id)
{
    for (Json &c : etat.comptes)
        if (entier(c, "id") == id)
            return &c;
    return nullptr;
}

// Works on the list of one dossier, so an access id belonging to another dossier is not found.
Json *accesParId(QList<Json> &liste, qint64 id)
{
    for (Json &a : liste)
        if (entier(a, "id") == id)
            return &a;
    return nullptr;
}

// Un périmètre reçu : null ou absent (tout le dossier), sinon une liste d'entiers.
std::optional<Reponse> lirePerimetre(const Json &corps, Json &perimetre)
{
    // An empty result means the value was accepted and perimetre is filled; a Reponse is the
    // refusal to send back, and perimetre is then left as it was.
    const Json &v = corps.value("perimetre", Json());
    if (v.is_null()) {
        perimetre = nullptr;
        return std::nullopt;
    }
    if (!v.is_array() || !std::all_of(v.begin(), v.end(), [](const Json &e) { return e.is_number_integer(); }))
        return erreurChamps(QStringLiteral("Le périmètre est une liste de lieux."),
                            {{QStringLiteral("perimetre"), QStringLiteral("Choisissez des lieux du dossier.")}});
    // An empty list is stored as null, that is the whole dossier: [] becomes null, while [3, 7] is
    // kept as it is. The rest of the code therefore has one form for "no restriction".
    perimetre = v.empty() ? Json(nullptr) : v;
    return std::nullopt;
}

Reponse nonConnecte()
{
    return Reponse::erreur(401, QStringLiteral("Jeton absent ou révoqué : reconnectez-vous."));
}

// Each missing level falls back to an empty object and a missing flag to false, so an account
// without a profile is refused the administrator routes.
bool estAdministrateur(const Json &compte)
{
    return compte.value("profil", Json::object()).value("utilisateur", Json::object()).value("administrateur", false);
}

// The provisional password goes into the answer alone; the account record does not receive it.
Json enregistrementCompte(const Json &compte, const QString &motDePasse)
{
    return Json{
        {"email", compte["email"]}, {"id", compte["id"]}, {"mot_de_passe_provisoire", versStdString(motDePasse)}};
}

// Route hors dossier : le jeton vérifié, et au besoin l'administration du serveur.
template <class F> ServeurFactice::Gestionnaire garde(ContexteEssai *contexte, bool administrateur, F gestionnaire)
{
    // The lambda keeps the context as a pointer, so the context must outlive the routes registered
    // on the server.
    return [contexte, administrateur, gestionnaire](const RequeteRecue &requete) {
        const std::optional<Json> compte = contexte->compteDuJeton(requete);
        // The token comes first: an unidentified caller gets 401, even on an administrator route,
        // and an identified one without the role gets 403.
        if (!compte)
            return nonConnecte().avecEntete("X-Essai-Domaine", nomDomaine);
        if (administrateur && !estAdministrateur(*compte))
            return Reponse::erreur(403, QStringLiteral("Réservé aux administrateurs du serveur."))
                .avecEntete("X-Essai-Domaine", nomDomaine);
        // Asked after the token and role checks, so a repeated request must pass them again. When
        // an answer is already held, the handler does not run and the state is not changed a
        // second time.
        if (std::optional<Reponse> faite = contexte->ecrituresFaites().dejaFaite(requete))
            return *faite;
        // A missing body, or one that is not an object, becomes an empty object. Handlers can then
        // call value on it without testing its type.
        const Json corps = requete.json && requete.json->is_object() ? *requete.json : Json::object();
        // The header is added before the answer is retained, so the retained copy carries it as
        // well. Refusals from the handler are retained in the same way as successes.
        Reponse reponse = gestionnaire(requete, *compte, corps).avecEntete("X-Essai-Domaine", nomDomaine);
        contexte->ecrituresFaites().retenir(requete, reponse);
        return reponse;
    };
}

void poserAcces(ContexteEssai &contexte)
{
    RoutesDomaine routes = contexte.routes(nomDomaine);
    ContexteEssai *c = &contexte;
    // value gives an empty list for a dossier without accesses and adds no entry to the state,
    // unlike the [] used by the writing routes.
    routes.lecture(QStringLiteral("/api/dossiers/{dossier}/acces"), [c](const RequeteDossier &r) {
        return Reponse::json(Json{{"data", etatAdministration(*c).acces.value(r.dossier())}});
    });

    routes.ecriture(
        "POST", QStringLiteral("/api/dossiers/{dossier}/acces"), {QStringLiteral("acces.gerer")},
        [c](const RequeteDossier &r) {
            EtatAdministration &etat = etatAdministration(*c);
            const Json corps = r.corps();
            const QString email = texte(corps, "email").trimmed();
            const QString role = texte(corps, "role");
            // Every check comes before the first change to the access list. A refused request uses
            // up no access id and leaves no journal line.
            if (email.isEmpty())
                return erreurChamps(QStringLiteral("Indiquez l’adresse e-mail."),
                                    {{QStringLiteral("email"), QStringLiteral("Indiquez l’adresse e-mail.")}});
            if (!roleConnu(role))
                return erreurChamps(QStringLiteral("Rôle inconnu."),
                                    {{QStringLiteral("role"), QStringLiteral("Choisissez un rôle.")}});
            Json perimetre;
            if (std::optional<Reponse> refus = lirePerimetre(corps, perimetre))
                return *refus;
            const Json *compte = compteParEmail(etat, email);
            // An access can be given just to an existing account; this route does not create one.
            if (!compte)
                return Reponse::erreur(404, QStringLiteral("Aucun compte avec cette adresse."));
            QList<Json> &liste = etat.acces[r.dossier()];
            // Accounts are compared by id, so one account has at most one access per dossier.
            // Changing its rights goes through PATCH.
            for (const Json &a : liste)
                if (a.value("utilisateur", Json::object()).value("id", Json()) == (*compte)["id"])
                    return erreurChamps(
                        QStringLiteral("Cette personne a déjà accès au dossier."),
                        {{QStringLiteral("email"), QStringLiteral("Cette personne a déjà accès au dossier.")}});
            // The account is copied into the access. The DELETE and PATCH routes read the name and
            // id for their journal lines from this copy, without searching the accounts again.
            Json acces{{"id", etat.prochainAcces++},
                       {"utilisateur", *compte},
                       {"role", versStdString(role)},
                       {"role_libelle", versStdString(libelleRole(role))},
                       {"voir_montants", vraiDe(corps, "voir_montants", false) == true},
                       {"perimetre", perimetre}};
            liste.append(acces);
            // The journal line names the person who gave the access as utilisateur_nom and the one
            // who received it as objet. With nothing before the grant, avant is null.
            noterJournal(
                etat, r.dossier(),
                Json{{"utilisateur_nom", versStdString(r.acces.nom)},
                     {"action", "acces.donne"},
                     {"avant", nullptr},
                     {"apres",
                      {{"role", acces["role"]}, {"voir_montants", acces["voir_montants"]}, {"perimetre", perimetre}}},
                     {"appareil", nullptr},
                     {"motif", nullptr},
                     {"objet_type", "Utilisateur"},
                     {"objet_id", (*compte)["id"]},
                     {"objet", (*compte)["nom"]}});
            return Reponse::json(acces, 201);
        });

    routes.ecriture("PATCH", QStringLiteral("/api/dossiers/{dossier}/acces/{acces}"), {QStringLiteral("acces.gerer")},
                    [c](const RequeteDossier &r) {
                        EtatAdministration &etat = etatAdministration(*c);
                        Json *acces =
                            accesParId(etat.acces[r.dossier()], r.variable(QStringLiteral("acces")).toLongLong());
                        // An unknown id, or one held by another dossier, gives the same not found
                        // answer.
                        if (!acces)
                            return introuvable();
                        const Json corps = r.corps();
                        // A full copy taken before any edit, since acces points at the live record
                        // and the journal needs the old values.
                        const Json avant = *acces;
                        // A key absent from the body leaves its field alone. The label is
                        // rewritten together with the role, so the two stay in agreement.
                        if (corps.contains("role")) {
                            const QString role = texte(corps, "role");
                            if (!roleConnu(role))
                                return erreurChamps(QStringLiteral("Rôle inconnu."),
                                                    {{QStringLiteral("role"), QStringLiteral("Choisissez un rôle.")}});
                            (*acces)["role"] = versStdString(role);
                            (*acces)["role_libelle"] = versStdString(libelleRole(role));
                        }
                        // Nothing but a JSON true grants the right; null, 1 or "true" all turn it
                        // off.
                        if (corps.contains("voir_montants"))
                            (*acces)["voir_montants"] = corps["voir_montants"] == true;
                        // contains tells an absent key from a null one: absent keeps the current
                        // perimeter, null opens the whole dossier.
                        if (corps.contains("perimetre")) {
                            Json perimetre;
                            if (std::optional<Reponse> refus = lirePerimetre(corps, perimetre))
                                return *refus;
                            (*acces)["perimetre"] = perimetre;
                        }
                        Json dAvant = Json::object();
                        Json dApres = Json::object();
                        // Just the fields that differ are noted. Turning voir_montants from false
                        // to true gives avant {"voir_montants": false} and apres {"voir_montants":
                        // true}, with nothing about the role.
                        for (const char *cle : {"role", "voir_montants", "perimetre"})
                            if (avant.value(cle, Json()) != acces->value(cle, Json())) {
                                dAvant[cle] = avant.value(cle, Json());
                                dApres[cle] = acces->value(cle, Json());
                            }
                        // Written even when no value changed, in which case avant and apres are
                        // empty objects.
                        noterJournal(etat, r.dossier(),
                                     Json{{"utilisateur_nom", versStdString(r.acces.nom)},
                                          {"action", "acces.modifie"},
                                          {"avant", dAvant},
                                          {"apres", dApres},
                                          {"appareil", nullptr},
                                          {"motif", nullptr},
                                          {"objet_type", "Utilisateur"},
                                          {"objet_id", (*acces)["utilisateur"]["id"]},
                                          {"objet", (*acces)["utilisateur"]["nom"]}});
                        return Reponse::json(*acces);
                    });

    routes.ecriture("DELETE", QStringLiteral("/api/dossiers/{dossier}/acces/{acces}"), {QStringLiteral("acces.gerer")},
                    [c](const RequeteDossier &r) {
                        EtatAdministration &etat = etatAdministration(*c);
                        QList<Json> &liste = etat.acces[r.dossier()];
                        const qint64 id = r.variable(QStringLiteral("acces")).toLongLong();
                        Json *acces = accesParId(liste, id);
                        if (!acces)
                            return introuvable();
                        // Copied before the removal, because the pointer no longer refers to this
                        // access afterwards while the journal line still needs its role and user.
                        const Json retire = *acces;
                        liste.removeIf([id](const Json &a) { return entier(a, "id") == id; });
                        noterJournal(etat, r.dossier(),
                                     Json{{"utilisateur_nom", versStdString(r.acces.nom)},
                                          {"action", "acces.retire"},
                                          {"avant", {{"role", retire["role"]}}},
                                          {"apres", nullptr},
                                          {"appareil", nullptr},
                                          {"motif", nullptr},
                                          {"objet_type", "Utilisateur"},
                                          {"objet_id", retire["utilisateur"]["id"]},
                                          {"objet", retire["utilisateur"]["nom"]}});
                        return Reponse::json(Json{{"message", "Accès retiré."}});
                    });
}

// These routes belong to no dossier, so they are set directly on the server and wrapped in garde,
// which handles the token, the role and repeated requests. They write nothing to a dossier's
// journal.
void poserComptesEtAppareils(ContexteEssai &contexte)
{
    ServeurFactice &serveur = contexte.serveur();
    ContexteEssai *c = &contexte;
    serveur.repondreAvec(
        "POST", QStringLiteral("/api/comptes"),
        garde(c, true, [c](const RequeteRecue &, const Json &, const Json &corps) {
            EtatAdministration &etat = etatAdministration(*c);
            // The address is trimmed and lowercased before it is checked and stored, so accounts
            // created here have one form of it.
            const QString email = texte(corps, "email").trimmed().toLower();
            const QString nom = texte(corps, "nom").trimmed();
            if (nom.isEmpty())
                return erreurChamps(QStringLiteral("Indiquez le nom de la personne."),
                                    {{QStringLiteral("nom"), QStringLiteral("Indiquez le nom.")}});
            if (!email.contains(u'@'))
                return erreurChamps(QStringLiteral("Adresse e-mail invalide."),
                                    {{QStringLiteral("email"), QStringLiteral("Adresse invalide.")}});
            // The search ignores case, so an existing account blocks the same address written
            // differently. The id is drawn after this test and is not used up by a refusal.
            if (compteParEmail(etat, email))
                return erreurChamps(QStringLiteral("Un compte a déjà cette adresse."),
                                    {{QStringLiteral("email"), QStringLiteral("Un compte a déjà cette adresse.")}});
            Json compte{{"id", etat.prochainCompte++}, {"nom", versStdString(nom)}, {"email", versStdString(email)}};
            etat.comptes.append(compte);
            return Reponse::json(enregistrementCompte(compte, motDePasseProvisoire()), 201);
        }));
    serveur.repondreAvec("POST", QStringLiteral("/api/comptes/{compte}/mot-de-passe"),
                         garde(c, true, [c](const RequeteRecue &requete, const Json &, const Json &) {
                             EtatAdministration &etat = etatAdministration(*c);
                             const Json *compte = compteParId(
                                 etat, requete.variablesChemin.value(QStringLiteral("compte")).toLongLong());
                             if (!compte)
                                 return introuvable();
                             // A new password is drawn on each call that reaches this handler, and
                             // the account record stays as it is.
                             return Reponse::json(enregistrementCompte(*compte, motDePasseProvisoire()));
                         }));

    serveur.repondreAvec("GET", QStringLiteral("/api/appareils"),
                         garde(c, false, [c](const RequeteRecue &, const Json &, const Json &) {
                             return Reponse::json(Json{{"data", etatAdministration(*c).appareils}});
                         }));
    serveur.repondreAvec("DELETE", QStringLiteral("/api/appareils/{appareil}"),
                         garde(c, false, [c](const RequeteRecue &requete, const Json &, const Json &corps) {
                             EtatAdministration &etat = etatAdministration(*c);
                             const qint64 id = requete.variablesChemin.value(QStringLiteral("appareil")).toLongLong();
                             // The loop goes by index because removeAt needs one. It returns right
                             // after the change, so the shifted positions are not visited.
                             for (qsizetype i = 0; i < etat.appareils.size(); ++i) {
                                 if (entier(etat.appareils[i], "id") != id)
                                     continue;
                                 // Avec l'ordre d'effacement, l'appareil reste listé jusqu'à sa reconnexion.
                                 if (vraiDe(corps, "effacer", false) == true &&
                                     vraiDe(etat.appareils[i], "signe", true) != false)
                                     etat.appareils[i]["etat"] = "effacer";
                                 else
                                     etat.appareils.removeAt(i);
                                 return Reponse::json(Json{{"message", "Appareil déconnecté."}});
                             }
                             return introuvable();
                         }));
    serveur.repondreAvec(
        "POST", QStringLiteral("/api/enrolements"),
        garde(c, false, [c](const RequeteRecue &requete, const Json &, const Json &corps) {
            EtatAdministration &etat = etatAdministration(*c);
            // The type is tested first because entier would turn a bad user_id into 0 and search
            // for that id.
            if (!corps.value("user_id", Json()).is_number_integer() || !compteParId(etat, entier(corps, "user_id")))
                return erreurChamps(
                    QStringLiteral("Personne inconnue."),
                    {{QStringLiteral("user_id"), QStringLiteral("Choisissez une personne du dossier.")}});
            // L'adresse annoncée est celle par laquelle le client est venu, comme le ferait un
            // serveur réglé sur son adresse locale.
            const QString hote = QString::fromLatin1(requete.entete("Host"));
            const QString serveurAnnonce = QStringLiteral("http://") + hote;
            // Two groups of four from an alphabet without I, O, 0 and 1, so the code can also be
            // typed by hand.
            const QString code =
                tirer(4, "ABCDEFGHJKLMNPQRSTUVWXYZ23456789") + u'-' + tirer(4, "ABCDEFGHJKLMNPQRSTUVWXYZ23456789");
            const QString qr = QStringLiteral("tavelin://enroler?code=") + code + QStringLiteral("&serveur=") +
                               QString::fromLatin1(QUrl::toPercentEncoding(serveurAnnonce));
            // The PIN is returned beside the QR text and is not part of it, so scanning alone does
            // not supply it. The expiry is 600 seconds, ten minutes, after the answer is built, in
            // UTC.
            return Reponse::json(
                Json{{"code", versStdString(code)},
                     {"pin", versStdString(tirer(6, "0123456789"))},
                     {"qr", versStdString(qr)},
                     {"expire_le", versStdString(QDateTime::currentDateTimeUtc().addSecs(600).toString(Qt::ISODate))}},
                201);
        }));
}

} // namespace

// Une sauvegarde ou un essai de restauration, fait aussitôt sur le disque du serveur : un passage
// de plus, la destination et les dossiers datés de maintenant.
Reponse passerSauvegarde(EtatAdministration &etat, const Json &compte, const char *type, const Json &corps)
{
    Json &s = etat.sauvegardes;
    // A state without backup data answers not found, as the GET route does.
    if (!s.is_object())
        return introuvable();
    // The launch route passes an empty object and so works on "local"; the trial route passes the
    // request body, which may name another destination.
    const std::string destination = chaineDe(corps, "destination", "local");
    Json *cible = nullptr;
    for (Json &d : s["destinations"])
        if (chaineDe(d, "destination") == destination)
            cible = &d;
    // An unknown destination and an unavailable one get the same 422, before any date or passage
    // is written.
    if (!cible || !vraiDe(*cible, "disponible"))
        return Reponse::erreur(422, QStringLiteral("Cette destination de sauvegarde n’est pas disponible."));
    // Read once, so the destination, the dossiers and the new passage carry the same time.
    const std::string maintenant = versStdString(QDateTime::currentDateTimeUtc().toString(Qt::ISODate));
    const bool essai = std::string_view(type) == "essai";
    (*cible)[essai ? "dernier_essai" : "derniere_reussie"] = maintenant;
    // A restoration trial saves nothing, so it dates the destination's dernier_essai and leaves
    // the dossiers alone.
    if (!essai)
        for (Json &d : s["dossiers"])
            if (d.is_object())
                d[destination == "local" ? "local" : "en_ligne"] = maintenant;
    // The new id is the highest one plus one, whatever the order of the list: 3, 7, 5 gives 8, and
    // an empty list gives 1.
    qint64 id = 0;
    for (const Json &p : s["passages"])
        id = std::max<qint64>(id, entierOu(p, "id"));
    Json passage{
        {"id", id + 1},
        {"destination", destination},
        {"type", type},
        {"statut", "ok"},
        {"debut", maintenant},
        {"octets_ajoutes", essai ? 0 : 4096},
        {"message", essai ? Json("Restauration essayée dans un dossier temporaire : archive lisible.") : Json()},
        {"demande_par",
         compte.value("profil", Json::object()).value("utilisateur", Json::object()).value("nom", Json())}};
    // Inserted at the front, so the most recent passage is listed first. The answer is the whole
    // backup state, already updated, in the same form as the GET route.
    s["passages"].insert(s["passages"].begin(), std::move(passage));
    return Reponse::json(s);
}

// All three routes require a server administrator, reading included. The account that garde found
// from the token is passed on, so that the passage can name who asked for it.
void poserSauvegardes(ContexteEssai &contexte)
{
    ServeurFactice &serveur = contexte.serveur();
    ContexteEssai *c = &contexte;
    serveur.repondreAvec("GET", QStringLiteral("/api/sauvegardes"),
                         garde(c, true, [c](const RequeteRecue &, const Json &, const Json &) {
                             const Json &s = etatAdministration(*c).sauvegardes;
                             return s.is_object() ? Reponse::json(s) : introuvable();
                         }));
    serveur.repondreAvec("POST", QStringLiteral("/api/sauvegardes/lancement"),
                         garde(c, true, [c](const RequeteRecue &, const Json &compte, const Json &) {
                             return passerSauvegarde(etatAdministration(*c), compte, "sauvegarde", Json::object());
                         }));
    serveur.repondreAvec("POST", QStringLiteral("/api/sauvegardes/essai"),
                         garde(c, true, [c](const RequeteRecue &, const Json &compte, const Json &corps) {
                             return passerSauvegarde(etatAdministration(*c), compte, "essai", corps);
                         }));
}

// Registers the routes; their handlers fetch the state when a request arrives. They keep a pointer
// to contexte, which must therefore live as long as the server can call them.
void poserDomaineAdministration(ContexteEssai &contexte)
{
    poserAcces(contexte);
    poserComptesEtAppareils(contexte);
    poserSauvegardes(contexte);
}
