#include "sessions_essai.h"

#include "support/serveur_factice.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QRandomGenerator>

#include <memory>
#include <optional>

namespace {

const QString messageIdentifiants = QStringLiteral("Adresse e-mail ou mot de passe incorrect.");

struct EtatSessions {
    QString fichierComptes;
    QHash<QString, QString> jetons;             // jeton → e-mail du compte
    QHash<QString, QString> motsDePasseChanges; // e-mail → mot de passe choisi depuis le démarrage
};

// Le compte de cet e-mail dans "comptes.json", ou rien.
std::optional<Json> lireCompte(const EtatSessions &etat, const QString &email)
{
    QFile fichier(etat.fichierComptes);
    if (!fichier.open(QIODevice::ReadOnly))
        return std::nullopt;
    const Json comptes = Json::parse(fichier.readAll().toStdString(), nullptr, false);
    if (!comptes.is_object() || !comptes.contains("comptes") || !comptes["comptes"].is_array())
        return std::nullopt;
    for (const Json &compte : comptes["comptes"])
        if (compte.is_object() && compte.value("email", std::string()) == versStdString(email))
            return compte;
    return std::nullopt;
}

QString motDePasse(const EtatSessions &etat, const Json &compte)
{
    const QString email = versQString(compte.value("email", std::string()));
    return etat.motsDePasseChanges.value(email, versQString(compte.value("mot_de_passe", std::string())));
}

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

// Le compte du jeton "Bearer" de la requête, ou rien.
std::optional<Json> compteDuJeton(const EtatSessions &etat, const RequeteRecue &requete, QString *jeton = nullptr)
{
    const QByteArray entete = requete.entete("Authorization");
    if (!entete.startsWith("Bearer "))
        return std::nullopt;
    const QString lu = QString::fromLatin1(entete.mid(7));
    const auto trouve = etat.jetons.constFind(lu);
    if (trouve == etat.jetons.constEnd())
        return std::nullopt;
    if (jeton)
        *jeton = lu;
    return lireCompte(etat, *trouve);
}

// Le tableau de bord dépend des droits : sans montants, le serveur n'en envoie aucun.
Reponse tableauDeBord(const EtatSessions &etat, const QString &dossierDonnees, const RequeteRecue &requete)
{
    bool montants = true;
    if (const std::optional<Json> compte = compteDuJeton(etat, requete)) {
        const Json dossiers = compte->value("profil", Json::object()).value("dossiers", Json::array());
        for (const Json &dossier : dossiers)
            if (dossier.is_object() && dossier.value("id", 0) == 1)
                montants = dossier.value("voir_montants", false);
    }
    const QString nom =
        montants ? QStringLiteral("tableau-de-bord.json") : QStringLiteral("tableau-de-bord-sans-montants.json");
    QFile fichier(QDir(dossierDonnees).filePath(QStringLiteral("dossiers/1/") + nom));
    if (!fichier.open(QIODevice::ReadOnly))
        return Reponse::erreur(404, QStringLiteral("Ressource introuvable."));
    const Json corps = Json::parse(fichier.readAll().toStdString(), nullptr, false);
    if (corps.is_discarded())
        return Reponse::erreur(500, QStringLiteral("Donnée d’essai illisible : %1.").arg(nom));
    return Reponse::json(corps);
}

Reponse nonConnecte()
{
    return Reponse::erreur(401, QStringLiteral("Jeton absent ou révoqué : reconnectez-vous."));
}

} // namespace

void poserRoutesSession(ServeurFactice &serveur, const QString &dossierDonnees)
{
    auto etat = std::make_shared<EtatSessions>();
    etat->fichierComptes = QDir(dossierDonnees).filePath(QStringLiteral("comptes.json"));

    serveur.repondreAvec("POST", QStringLiteral("/api/connexion"), [etat](const RequeteRecue &requete) {
        const QString email = texteDe(requete, "email").trimmed().toLower();
        if (email.isEmpty())
            return erreurChamp("email", QStringLiteral("Indiquez votre adresse e-mail."));
        const std::optional<Json> compte = lireCompte(*etat, email);
        if (!compte || motDePasse(*etat, *compte) != texteDe(requete, "mot_de_passe"))
            return erreurChamp("mot_de_passe", messageIdentifiants);
        const QString jeton = nouveauJeton();
        etat->jetons.insert(jeton, email);
        Json corps = compte->value("profil", Json::object());
        corps["jeton"] = versStdString(jeton);
        return Reponse::json(corps);
    });

    serveur.repondreAvec(
        "GET", QStringLiteral("/api/dossiers/1/tableau-de-bord"),
        [etat, dossierDonnees](const RequeteRecue &requete) { return tableauDeBord(*etat, dossierDonnees, requete); });

    serveur.repondreAvec("GET", QStringLiteral("/api/moi"), [etat](const RequeteRecue &requete) {
        const std::optional<Json> compte = compteDuJeton(*etat, requete);
        return compte ? Reponse::json(compte->value("profil", Json::object())) : nonConnecte();
    });

    serveur.repondreAvec("POST", QStringLiteral("/api/deconnexion"), [etat](const RequeteRecue &requete) {
        QString jeton;
        if (!compteDuJeton(*etat, requete, &jeton))
            return nonConnecte();
        etat->jetons.remove(jeton);
        return Reponse::json(Json{{"message", "Déconnecté."}});
    });

    serveur.repondreAvec("POST", QStringLiteral("/api/mot-de-passe"), [etat](const RequeteRecue &requete) {
        std::optional<Json> compte = compteDuJeton(*etat, requete);
        if (!compte)
            return nonConnecte();
        if (motDePasse(*etat, *compte) != texteDe(requete, "actuel"))
            return erreurChamp("actuel", QStringLiteral("Ce n’est pas votre mot de passe actuel."));
        const QString nouveau = texteDe(requete, "nouveau");
        if (nouveau.size() < 10)
            return erreurChamp("nouveau", QStringLiteral("Au moins 10 caractères."));
        etat->motsDePasseChanges.insert(versQString(compte->value("email", std::string())), nouveau);
        Json profil = compte->value("profil", Json::object());
        if (profil.contains("utilisateur") && profil["utilisateur"].is_object())
            profil["utilisateur"]["mot_de_passe_provisoire"] = false;
        return Reponse::json(profil);
    });
}
