#include "sessions_essai.h"
#include "domaines/lecture_json.h"

#include "support/serveur_factice.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QRandomGenerator>

namespace {

const QString messageIdentifiants = QStringLiteral("Adresse e-mail ou mot de passe incorrect.");

QString texteDe(const RequeteRecue &requete, const char *cle)
{
    if (!requete.json || !requete.json->is_object())
        return {};
    const Json &valeur = requete.json->value(cle, Json());
    return valeur.is_string() ? versQString(valeur.get<std::string>()) : QString();
}

Reponse erreurChamp(const char *champ, const QString &message)
{
    return Reponse::json(
        Json{{"message", versStdString(message)}, {"errors", {{champ, Json::array({versStdString(message)})}}}}, 422);
}

QString nouveauJeton()
{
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
    const Json comptes = Json::parse(fichier.readAll().toStdString(), nullptr, false);
    if (!comptes.is_object() || !comptes.contains("comptes") || !comptes["comptes"].is_array())
        return std::nullopt;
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
    const QString lu = QString::fromLatin1(entete.mid(7));
    const auto trouve = jetons_.constFind(lu);
    if (trouve == jetons_.constEnd())
        return std::nullopt;
    if (jeton)
        *jeton = lu;
    return lireCompte(*trouve);
}

void SessionsEssai::poserRoutes(ServeurFactice &serveur)
{
    serveur.repondreAvec("POST", QStringLiteral("/api/connexion"), [this](const RequeteRecue &requete) {
        const QString email = texteDe(requete, "email").trimmed().toLower();
        if (email.isEmpty())
            return erreurChamp("email", QStringLiteral("Indiquez votre adresse e-mail."));
        const std::optional<Json> compte = lireCompte(email);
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
        jetons_.remove(jeton);
        return Reponse::json(Json{{"message", "Déconnecté."}});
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
        motsDePasseChanges_.insert(versQString(chaineDe(*compte, "email")), nouveau);
        Json profil = compte->value("profil", Json::object());
        if (profil.contains("utilisateur") && profil["utilisateur"].is_object())
            profil["utilisateur"]["mot_de_passe_provisoire"] = false;
        return Reponse::json(profil);
    });
}
