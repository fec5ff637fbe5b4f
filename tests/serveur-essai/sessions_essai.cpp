/*
 * Answers the test server's sign-in, profile, sign-out, password and new-folder requests from a
 * JSON file of accounts. A sign-in checks the typed password and stores a random token against the
 * e-mail address; later requests go from their Bearer token to that address, then back to the file
 * for the account. Tokens and changed passwords are kept in two hash tables in memory, and a
 * changed password takes precedence over the one in the file. A refused field comes back as 422 in
 * one shared shape, a missing or unknown token as 401.
 */
#include "sessions_essai.h"
#include "domaines/lecture_json.h"

#include "support/serveur_factice.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QRandomGenerator>
#include <QRegularExpression>

namespace {

const QString messageIdentifiants = QStringLiteral("Adresse e-mail ou mot de passe incorrect.");

// A missing body, a body that is not an object, a missing key and a value that is not text all
// read as an empty string, so the handlers can test for emptiness or equality without checking
// types first.
QString texteDe(const RequeteRecue &requete, const char *cle)
{
    if (!requete.json || !requete.json->is_object())
        return {};
    const Json &valeur = requete.json->value(cle, Json());
    return valeur.is_string() ? versQString(valeur.get<std::string>()) : QString();
}

// The same message goes out twice: for the field "email" and a message M, the body is {"message":
// M, "errors": {"email": [M]}}.
Reponse erreurChamp(const char *champ, const QString &message)
{
    return Reponse::json(
        Json{{"message", versStdString(message)}, {"errors", {{champ, Json::array({versStdString(message)})}}}}, 422);
}

QString nouveauJeton()
{
    // 32 bytes become 64 hexadecimal characters. bounded(256) excludes its upper limit, so a draw
    // lies between 0 and 255 and fills one byte; the buffer can start uninitialised because the
    // loop writes all of it.
    QByteArray octets(32, Qt::Uninitialized);
    QRandomGenerator *hasard = QRandomGenerator::system();
    for (char &octet : octets)
        octet = char(hasard->bounded(256));
    return QString::fromLatin1(octets.toHex());
}

Reponse nonConnecte()
{
    return Reponse::erreur(401, QStringLiteral("Jeton absent ou révoqué : reconnectez-vous."));
}

} // namespace

SessionsEssai::SessionsEssai(const QString &dossierDonnees)
    : fichierComptes_(QDir(dossierDonnees).filePath(QStringLiteral("comptes.json")))
{
}

std::optional<Json> SessionsEssai::lireCompte(const QString &email) const
{
    QFile fichier(fichierComptes_);
    if (!fichier.open(QIODevice::ReadOnly))
        return std::nullopt;
    // With exceptions switched off, broken JSON parses to a discarded value, which is not an
    // object; the next test then reports "no account", as for a file that cannot be opened.
    const Json comptes = Json::parse(fichier.readAll().toStdString(), nullptr, false);
    if (!comptes.is_object() || !comptes.contains("comptes") || !comptes["comptes"].is_array())
        return std::nullopt;
    // The comparison is exact, while the sign-in route lowers the case of what was typed: an
    // address must be in lower case in the file to be found at sign-in. If two entries share an
    // address, the first wins.
    for (const Json &compte : comptes["comptes"])
        if (compte.is_object() && chaineDe(compte, "email") == versStdString(email))
            return compte;
    return std::nullopt;
}

QString SessionsEssai::motDePasse(const Json &compte) const
{
    const QString email = versQString(chaineDe(compte, "email"));
    return motsDePasseChanges_.value(email, versQString(chaineDe(compte, "mot_de_passe")));
}

std::optional<Json> SessionsEssai::compteDuJeton(const RequeteRecue &requete, QString *jeton) const
{
    const QByteArray entete = requete.entete("Authorization");
    if (!entete.startsWith("Bearer "))
        return std::nullopt;
    // 7 is the length of "Bearer ", space included, so the rest of the header is the token itself.
    const QString lu = QString::fromLatin1(entete.mid(7));
    const auto trouve = jetons_.constFind(lu);
    if (trouve == jetons_.constEnd())
        return std::nullopt;
    if (jeton)
        *jeton = lu;
    // The account is read from the file again, so a known token still gives nothing once its
    // account has left the file.
    return lireCompte(*trouve);
}

// The handlers capture this object, so it must outlive the server that holds them.
void SessionsEssai::poserRoutes(ServeurFactice &serveur)
{
    serveur.repondreAvec("POST", QStringLiteral("/api/connexion"), [this](const RequeteRecue &requete) {
        const QString email = texteDe(requete, "email").trimmed().toLower();
        if (email.isEmpty())
            return erreurChamp("email", QStringLiteral("Indiquez votre adresse e-mail."));
        const std::optional<Json> compte = lireCompte(email);
        // An unknown address and a wrong password get the same answer. The password is compared as
        // typed, without the trimming applied to the address.
        if (!compte || motDePasse(*compte) != texteDe(requete, "mot_de_passe"))
            return erreurChamp("mot_de_passe", messageIdentifiants);
        const QString jeton = nouveauJeton();
        jetons_.insert(jeton, email);
        Json corps = compte->value("profil", Json::object());
        corps["jeton"] = versStdString(jeton);
        return Reponse::json(corps);
    });

    serveur.repondreAvec("GET", QStringLiteral("/api/moi"), [this](const RequeteRecue &requete) {
        const std::optional<Json> compte = compteDuJeton(requete);
        return compte ? Reponse::json(compte->value("profil", Json::object())) : nonConnecte();
    });

    serveur.repondreAvec("POST", QStringLiteral("/api/deconnexion"), [this](const RequeteRecue &requete) {
        QString jeton;
        if (!compteDuJeton(requete, &jeton))
            return nonConnecte();
        // Removes this one token; other tokens opened for the same account keep working.
        jetons_.remove(jeton);
        return Reponse::json(Json{{"message", "Déconnecté."}});
    });

    // Le serveur d'essai est déjà installé (GET /api/installation : "neuf" faux) : il refuse
    // une installation comme le ferait un vrai serveur, sans rien créer.
    serveur.repondreAvec("POST", QStringLiteral("/api/installation"), [](const RequeteRecue &) {
        return Reponse::erreur(409, QStringLiteral("Ce serveur est déjà installé : connectez-vous avec un compte "
                                                   "existant."));
    });

    // Un nouveau dossier : la demande est vérifiée comme sur un vrai serveur (compte, champs,
    // code libre), mais le serveur d'essai ne sert que son dossier d'exemple et n'en crée pas.
    serveur.repondreAvec("POST", QStringLiteral("/api/dossiers"), [this](const RequeteRecue &requete) {
        const std::optional<Json> compte = compteDuJeton(requete);
        if (!compte)
            return nonConnecte();
        const Json corps = requete.json && requete.json->is_object() ? *requete.json : Json::object();
        QList<std::pair<const char *, QString>> erreurs;
        if (texteDe(requete, "nom").trimmed().isEmpty())
            erreurs.append({"nom", QStringLiteral("Indiquez le nom du dossier.")});
        const QString code = texteDe(requete, "code").trimmed();
        static const QRegularExpression motifCode(QStringLiteral("^[A-Z0-9]{2,10}$"));
        if (!motifCode.match(code).hasMatch())
            erreurs.append({"code", QStringLiteral("De 2 à 10 lettres majuscules ou chiffres.")});
        for (const Json &dossier : compte->value("profil", Json::object()).value("dossiers", Json::array()))
            if (versQString(chaineDe(dossier, "code")) == code)
                erreurs.append({"code", QStringLiteral("Ce code est déjà celui d’un autre dossier.")});
        const Json &mois = corps.value("mois_ouverture_exercice", Json());
        // The type is tested first because get() throws on text or null. 1 and 12 pass; 0, 13 and
        // 1.0 are refused.
        if (!mois.is_number_integer() || mois.get<qint64>() < 1 || mois.get<qint64>() > 12)
            erreurs.append({"mois_ouverture_exercice", QStringLiteral("Choisissez un mois de 1 à 12.")});
        const QString prorata = texteDe(requete, "prorata");
        if (prorata != QStringLiteral("mois") && prorata != QStringLiteral("jours"))
            erreurs.append({"prorata", QStringLiteral("Choisissez un prorata au mois ou au jour près.")});
        if (!erreurs.isEmpty()) {
            // A field keeps its first message even if several were collected. With an empty name
            // and month 13, "errors" holds both fields and "message" is the one about the name,
            // which was checked first.
            Json champs = Json::object();
            for (const auto &[champ, message] : erreurs)
                if (!champs.contains(champ))
                    champs[champ] = Json::array({versStdString(message)});
            return Reponse::json(Json{{"message", versStdString(erreurs.first().second)}, {"errors", champs}}, 422);
        }
        return Reponse::erreur(403, QStringLiteral("Le serveur d’essai ne sert que le dossier d’exemple : il ne "
                                                   "crée pas de dossier."));
    });

    serveur.repondreAvec("POST", QStringLiteral("/api/mot-de-passe"), [this](const RequeteRecue &requete) {
        std::optional<Json> compte = compteDuJeton(requete);
        if (!compte)
            return nonConnecte();
        if (motDePasse(*compte) != texteDe(requete, "actuel"))
            return erreurChamp("actuel", QStringLiteral("Ce n’est pas votre mot de passe actuel."));
        const QString nouveau = texteDe(requete, "nouveau");
        if (nouveau.size() < 10)
            return erreurChamp("nouveau", QStringLiteral("Au moins 10 caractères."));
        // Stored under the address as the file writes it, the same key that motDePasse looks up,
        // so the next sign-in compares against the new password.
        motsDePasseChanges_.insert(versQString(chaineDe(*compte, "email")), nouveau);
        Json profil = compte->value("profil", Json::object());
        if (profil.contains("utilisateur") && profil["utilisateur"].is_object())
            profil["utilisateur"]["mot_de_passe_provisoire"] = false;
        return Reponse::json(profil);
    });
}
