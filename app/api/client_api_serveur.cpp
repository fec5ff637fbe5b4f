// Opérations à la racine du serveur : connexion, installation, profil, comptes, appareils,
// création d'un dossier.

#include "api/client_api.h"
#include "api/erreur_api.h"
#include "api/lecture_reponse.h"

namespace {

// ("jeton", Profil) d'une connexion ou d'une installation : sans jeton texte, ce n'est pas
// un serveur Tavelin.
ResultatConnexion lireResultatConnexion(simdjson::dom::element corps)
{
    const simdjson::dom::element jeton = valeurSous(corps, "jeton");
    const std::optional<std::string_view> texte = texteUtf8(jeton);
    // Only a missing text is refused here: an empty string still counts as a token. The view
    // points into the parsed response, hence the conversion to a QString that owns its characters.
    if (!texte)
        throw erreurServeurNonTavelin();
    // The profile is read from the same object as the token, not from a key beneath it.
    return {versQString(*texte), lireProfilJson(corps)};
}

// Common to account creation and password reset, whose answers must therefore keep the same three
// keys: id, email and mot_de_passe_provisoire.
CompteProvisoire lireCompteProvisoire(simdjson::dom::element corps)
{
    const simdjson::dom::element id = valeurSous(corps, "id");
    // Two checks give two messages: an id sent as the text "12" is not a number, while a numeric
    // id that lireEntier cannot return as a qint64 is out of range.
    if (!id.is_number())
        throw ErreurFormat(QStringLiteral("Compte : « id » n’est pas un nombre"));
    const std::optional<qint64> entier = lireEntier(id);
    if (!entier)
        throw ErreurFormat(QStringLiteral("Compte : « id » est hors limites"));
    return {
        .email = texteBrut(valeurSous(corps, "email")),
        .id = *entier,
        .motDePasseProvisoire = texteBrut(valeurSous(corps, "mot_de_passe_provisoire")),
    };
}

} // namespace

// The device name goes along with the credentials. An answer without a text token is reported as
// coming from a server that is not Tavelin, even though the request itself succeeded.
QCoro::Task<ResultatConnexion> ApiSession::connecter(QString appareil, QString email, QString motDePasse)
{
    Json corps{{"email", enJson(email)}, {"mot_de_passe", enJson(motDePasse)}, {"appareil", enJson(appareil)}};
    const ValeurLue reponse = co_await client().envoyerPost(QStringLiteral("/connexion"), std::move(corps));
    co_return lireResultatConnexion(reponse);
}

QCoro::Task<> ApiSession::deconnecter()
{
    co_await client().envoyerPost(QStringLiteral("/deconnexion"));
}

// True when the server says it is new. The request is awaited inside the try block, so its
// failures arrive in the handler below.
QCoro::Task<bool> ApiSession::lireInstallation()
{
    try {
        const ValeurLue reponse = co_await client().envoyerGet(QStringLiteral("/installation"));
        const simdjson::dom::element neuf = valeurSous(reponse, "neuf");
        co_return valeurDe<bool>(neuf);
    } catch (const ErreurApi &erreur) {
        // Un serveur déjà installé peut ne plus exposer l'installation.
        if (erreur.statut() == 404 || erreur.statut() == 405)
            co_return false;
        // Rethrows the same exception, so a status such as 500 reaches the caller instead of
        // passing for a server already installed.
        throw;
    }
}

// Posts to the path that lireInstallation queries. The first dossier is nested as an object in the
// body, and the answer is read like that of connecter, so the new user gets a token without a
// second call.
QCoro::Task<ResultatConnexion> ApiSession::creerInstallation(QString appareil, QString code, Json dossier,
                                                             QString email, QString motDePasse, QString nom)
{
    Json corps{
        {"code", enJson(code)},         {"nom", enJson(nom)},
        {"email", enJson(email)},       {"mot_de_passe", enJson(motDePasse)},
        {"appareil", enJson(appareil)}, {"dossier", std::move(dossier)},
    };
    const ValeurLue reponse = co_await client().envoyerPost(QStringLiteral("/installation"), std::move(corps));
    co_return lireResultatConnexion(reponse);
}

QCoro::Task<ProfilPtr> ApiSession::lireProfil()
{
    const ValeurLue reponse = co_await client().envoyerGet(QStringLiteral("/moi"));
    co_return lireProfilJson(reponse);
}

// The answer already contains the profile after the change, which saves a call to lireProfil.
QCoro::Task<ProfilPtr> ApiSession::changerMotDePasse(QString actuel, QString nouveau)
{
    Json corps{{"actuel", enJson(actuel)}, {"nouveau", enJson(nouveau)}};
    const ValeurLue reponse = co_await client().envoyerPost(QStringLiteral("/mot-de-passe"), std::move(corps));
    co_return lireProfilJson(reponse);
}

QCoro::Task<CompteProvisoire> ApiAdministration::creerCompte(QString email, QString nom)
{
    Json corps{{"nom", enJson(nom)}, {"email", enJson(email)}};
    const ValeurLue reponse = co_await client().envoyerPost(QStringLiteral("/comptes"), std::move(corps));
    co_return lireCompteProvisoire(reponse);
}

// No body is needed: the path names the account, and the new provisional password comes back in
// the answer.
QCoro::Task<CompteProvisoire> ApiAdministration::reinitialiserMotDePasse(qint64 utilisateur)
{
    const ValeurLue reponse =
        co_await client().envoyerPost(QStringLiteral("/comptes/%1/mot-de-passe").arg(utilisateur));
    co_return lireCompteProvisoire(reponse);
}

QCoro::Task<> ApiAdministration::supprimerAppareil(qint64 appareil, bool effacer)
{
    // With effacer false the body is {} and not {"effacer":false}: the key exists only to ask for
    // the erasure.
    Json corps = effacer ? Json{{"effacer", true}} : Json::object();
    co_await client().envoyerDelete(QStringLiteral("/appareils/%1").arg(appareil), std::move(corps));
}

// Returns only the id of the new dossier. The company name and the model are left out of the body
// when absent; the other fields are always sent.
QCoro::Task<qint64> ApiCloture::creerDossier(QString code, std::optional<qint64> modeleDossier,
                                             int moisOuvertureExercice, QString nom, QString prorata,
                                             std::optional<QString> raisonSociale)
{
    Json corps{{"nom", enJson(nom)}, {"code", enJson(code)}};
    if (raisonSociale)
        corps["raison_sociale"] = enJson(*raisonSociale);
    corps["mois_ouverture_exercice"] = moisOuvertureExercice;
    corps["prorata"] = enJson(prorata);
    if (modeleDossier)
        corps["modele_dossier_id"] = *modeleDossier;
    const ValeurLue reponse = co_await client().envoyerPost(QStringLiteral("/dossiers"), std::move(corps));
    const simdjson::dom::element id = valeurSous(reponse, "id");
    // Stricter than the check in lireCompteProvisoire: a JSON number written 12.0 is a double and
    // is refused before lireEntier sees it. The || binds tighter than the ?:, so both integer
    // tests guard the call.
    const std::optional<qint64> entier = id.is_int64() || id.is_uint64() ? lireEntier(id) : std::nullopt;
    if (!entier)
        throw ErreurFormat(QStringLiteral("Dossier créé : « id » n’est pas un entier"));
    co_return *entier;
}
