/*
 * Reads and writes the open session together with the profile nested in it. The session level
 * checks its own fields strictly, while the profile below it is read mostly with fallbacks. The
 * versJson overloads nest like the readers and use the same keys, so a key changed on one side
 * must change on the other. Profiles and dossiers are shared constant objects, and a changed
 * session is obtained through copierSession, which passes the profile pointer along.
 */
#include "model/session.h"
#include "model/lecteur_json.h"

#include <algorithm>

namespace {

QString texteRequis(const LecteurJson &l, std::string_view cle)
{
    const std::optional<std::string_view> v = texteUtf8(l[cle]);
    // echouer has to leave the function by throwing, because the return below dereferences v
    // without another test.
    if (!v)
        l.echouer(cle, "manque ou n’est pas un texte");
    return versQString(*v);
}

} // namespace

Session lireSessionJson(const ValeurLue &objet)
{
    const LecteurJson l(objet, "Session");
    // Tested before any field is read, so that a list or a text is reported as the wrong kind of
    // value and not as a missing "adresse".
    if (!objet.element().is_object())
        throw ErreurFormat(QStringLiteral("Session : un objet est attendu"));

    // Braced initialisers run in order, so when several fields are bad the error names the first:
    // address, then token, then profile.
    Session s{
        .adresse = texteRequis(l, "adresse"),
        .jeton = texteRequis(l, "jeton"),
        .profil = lireProfilJson(l.objetRequis("profil")),
    };
    const simdjson::dom::element dossier = l["dossier"];
    // simdjson gives UINT64 to integers too large for a signed 64-bit value. Accepting both types
    // here lets 9223372036854775808 be reported as out of range, not as a non-integer. 4.0 is a
    // double for simdjson and is refused below.
    if (dossier.type() == simdjson::dom::element_type::INT64 || dossier.type() == simdjson::dom::element_type::UINT64) {
        s.dossier = lireEntier(dossier);
        if (!s.dossier)
            l.echouer("dossier", "est hors limites");
    } else if (!dossier.is_null()) {
        l.echouer("dossier", "n’est pas un entier");
    }
    const simdjson::dom::element empreinte = l["empreinte"];
    // Three outcomes: a text is kept, null leaves the field empty, and another kind fails.
    if (const std::optional<std::string_view> t = texteUtf8(empreinte))
        s.empreinte = versQString(*t);
    else if (!empreinte.is_null())
        l.echouer("empreinte", "n’est pas un texte");
    return s;
}

ProfilPtr lireProfilJson(const ValeurLue &valeur)
{
    const LecteurJson l(valeur, "Profil");
    // make_shared gives a non-null pointer, which keeps the rule that a session's profile is never
    // null; the conversion to ProfilPtr then makes it read-only for its holders.
    auto profil = std::make_shared<Profil>(Profil{
        .utilisateur = lireUtilisateurConnecteJson(lireCarte(l["utilisateur"])),
        .dossiers = l.liste("dossiers", lireDossierAutoriseJson),
        .espace = lireEspaceJson(l["espace"]),
    });
    return profil;
}

UtilisateurConnecte lireUtilisateurConnecteJson(const ValeurLue &valeur)
{
    const LecteurJson l(valeur, "UtilisateurConnecte");
    return {
        .id = l.entierRequis("id"),
        .nom = l.texte("nom", {}),
        .email = l.texte("email", {}),
        .administrateur = l.drapeau("administrateur", false),
        .motDePasseProvisoire = l.drapeau("mot_de_passe_provisoire", false),
    };
}

DossierAutorisePtr lireDossierAutoriseJson(const ValeurLue &objet)
{
    const LecteurJson l(objet, "DossierAutorise");
    DossierAutorise d{
        .id = l.entierRequis("id"),
        .code = l.texte("code", {}),
        .nom = l.texte("nom", {}),
        .role = l.texte("role", {}),
        .roleLibelle = l.texte("role_libelle", {}),
        .voirMontants = l.drapeau("voir_montants", true),
    };
    // The set drops repeats and order: "b", "a", "b" is kept as two permissions, which versJson
    // writes back as "a", "b".
    for (const QString &p : l.listeTextes("permissions"))
        d.permissions.insert(p);
    d.exemple = l.drapeau("exemple", false);
    return std::make_shared<const DossierAutorise>(std::move(d));
}

std::optional<Espace> lireEspaceJson(const ValeurLue &valeur)
{
    // Null and other non-objects mean no space. This matches versJson(Profil), which writes null
    // when there is none.
    if (!valeur.element().is_object())
        return std::nullopt;
    const LecteurJson l(valeur, "Espace");
    return Espace{
        .id = l.entier("id", 0),
        .nom = l.texte("nom", {}),
        .statut = l.texte("statut", QStringLiteral("actif")),
    };
}

Json versJson(const UtilisateurConnecte &u)
{
    return {
        {"id", u.id},
        {"nom", versStdString(u.nom)},
        {"email", versStdString(u.email)},
        {"administrateur", u.administrateur},
        {"mot_de_passe_provisoire", u.motDePasseProvisoire},
    };
}

Json versJson(const DossierAutorise &d)
{
    // L'ordre d'un ensemble n'a pas de sens ; trié, le texte écrit reste stable.
    QStringList permissions(d.permissions.begin(), d.permissions.end());
    // QString compares by character code and not by locale, so the order does not depend on the
    // machine's language.
    std::sort(permissions.begin(), permissions.end());
    Json liste = Json::array();
    for (const QString &p : permissions)
        liste.push_back(versStdString(p));
    return {
        {"id", d.id},
        {"code", versStdString(d.code)},
        {"nom", versStdString(d.nom)},
        {"role", versStdString(d.role)},
        {"role_libelle", versStdString(d.roleLibelle)},
        {"voir_montants", d.voirMontants},
        {"permissions", std::move(liste)},
        {"exemple", d.exemple},
    };
}

Json versJson(const Espace &e)
{
    return {{"id", e.id}, {"nom", versStdString(e.nom)}, {"statut", versStdString(e.statut)}};
}

Json versJson(const Profil &p)
{
    Json dossiers = Json::array();
    // Pointers are followed without a test, so the list must hold no null entry;
    // lireDossierAutoriseJson returns none.
    for (const DossierAutorisePtr &d : p.dossiers)
        dossiers.push_back(versJson(*d));
    return {
        {"utilisateur", versJson(p.utilisateur)},
        {"dossiers", std::move(dossiers)},
        {"espace", p.espace ? versJson(*p.espace) : Json()},
    };
}

Json versJson(const Session &s)
{
    // Empty optionals are written as null, which lireSessionJson accepts for "dossier" and
    // "empreinte".
    return {
        {"adresse", versStdString(s.adresse)},
        {"jeton", versStdString(s.jeton)},
        {"profil", s.profil ? versJson(*s.profil) : Json()},
        {"dossier", s.dossier ? Json(*s.dossier) : Json()},
        {"empreinte", s.empreinte ? Json(versStdString(*s.empreinte)) : Json()},
    };
}

Session copierSession(const Session &s, const ChangementsSession &c)
{
    // An empty optional already means "keep", so removing the dossier needs its own flag, tested
    // first. On a session with dossier 2, {.dossier = 4} gives 4 and no change gives 2. The
    // profile pointer is reused, not cloned, so comparison by identity still holds.
    return {
        .adresse = s.adresse,
        .jeton = s.jeton,
        .profil = c.profil ? c.profil : s.profil,
        .dossier = c.sansDossier ? std::nullopt
                   : c.dossier   ? c.dossier
                                 : s.dossier,
        .empreinte = s.empreinte,
    };
}
