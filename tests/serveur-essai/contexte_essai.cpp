/*
 * Guards the folder routes of the test server, makes their writes repeatable and reads the sample
 * data. Reads and writes are both registered by poser(), whose lambda first calls verifier(), then
 * runs the handler directly for a GET. Any other method first looks for a response kept under the
 * same idempotency key; failing that, the handler runs between avantEcriture() and
 * noterEcriture(). The context holds the kept responses, so it must outlive the routes.
 */
#include "contexte_essai.h"
#include "domaines/journal_ecritures.h"
#include "domaines/lecture_json.h"

#include "sessions_essai.h"

#include <QDir>
#include <QFile>
#include <QHash>

#include <algorithm>
#include <memory>

Json RequeteDossier::corps() const
{
    return requete.json && requete.json->is_object() ? *requete.json : Json::object();
}

namespace {

// Vide sans clé : l'écriture se fait alors chaque fois.
QByteArray cleEcriture(const RequeteRecue &requete)
{
    const QByteArray cle = requete.entete("Idempotency-Key");
    if (cle.isEmpty() || requete.methode == "GET")
        return {};
    // The token is part of the key, so two accounts sending the same Idempotency-Key do not get
    // each other's response. The body is not: a repeat with another body still gets the first
    // response.
    return requete.entete("Authorization") + ' ' + requete.methode + ' ' + requete.chemin.toUtf8() + ' ' + cle;
}

} // namespace

std::optional<Reponse> EcrituresFaites::dejaFaite(const RequeteRecue &requete) const
{
    const QByteArray cle = cleEcriture(requete);
    if (cle.isEmpty())
        return std::nullopt;
    const auto faite = faites_.constFind(cle);
    if (faite == faites_.constEnd())
        return std::nullopt;
    return *faite;
}

void EcrituresFaites::retenir(const RequeteRecue &requete, const Reponse &reponse)
{
    const QByteArray cle = cleEcriture(requete);
    // A refused write is not kept, so it can be corrected and sent again under the same key: a 422
    // leaves no entry, a 201 does.
    if (!cle.isEmpty() && reponse.statut >= 200 && reponse.statut < 300)
        faites_.insert(cle, reponse);
}

void RoutesDomaine::lecture(const QString &chemin, Gestionnaire gestionnaire)
{
    poser("GET", chemin, {}, std::move(gestionnaire));
}

void RoutesDomaine::ecriture(const QByteArray &methode, const QString &chemin, QStringList permissions,
                             Gestionnaire gestionnaire)
{
    poser(methode, chemin, std::move(permissions), std::move(gestionnaire));
}

void RoutesDomaine::poser(const QByteArray &methode, const QString &chemin, QStringList permissions,
                          Gestionnaire gestionnaire)
{
    // The lambda captures the context, not this: routes() returns RoutesDomaine by value, and that
    // object may be gone when a request arrives.
    ContexteEssai *contexte = &contexte_;
    contexte_.serveur().repondreAvec(
        methode, chemin,
        [contexte, nom = nom_, permissions = std::move(permissions),
         gestionnaire = std::move(gestionnaire)](const RequeteRecue &requete) {
            AccesEssai acces;
            if (std::optional<Reponse> refus = contexte->verifier(requete, permissions, acces))
                return refus->avecEntete("X-Essai-Domaine", nom);
            // r only holds references that are valid during this call, so a handler must not keep
            // it.
            const RequeteDossier r{requete, acces};
            if (requete.methode == "GET")
                return gestionnaire(r).avecEntete("X-Essai-Domaine", nom);
            // Looked up after verifier(), so a repeat with a revoked token gets a 401 instead of
            // the kept response. That response already carries the domain header, added before
            // retenir().
            if (std::optional<Reponse> faite = contexte->ecrituresFaites().dejaFaite(requete))
                return *faite;
            // Toute écriture réussie laisse sa trace au journal et, pour un mouvement, à l'historique.
            const AvantEcriture avant = avantEcriture(*contexte, r);
            Reponse reponse = gestionnaire(r);
            noterEcriture(*contexte, r, avant, reponse);
            reponse = reponse.avecEntete("X-Essai-Domaine", nom);
            contexte->ecrituresFaites().retenir(requete, reponse);
            return reponse;
        });
}

ContexteEssai::ContexteEssai(ServeurFactice &serveur, const SessionsEssai &sessions, QString dossierDonnees)
    : serveur_(serveur), sessions_(sessions), dossierDonnees_(std::move(dossierDonnees))
{
}

Json ContexteEssai::lireDonnee(const QString &relatif) const
{
    QFile fichier(QDir(dossierDonnees_).filePath(relatif));
    if (!fichier.open(QIODevice::ReadOnly))
        return Json();
    const QByteArray octets = fichier.readAll();
    // Parsing does not throw: malformed text gives a discarded value. Comments in the file are
    // accepted.
    return Json::parse(octets.constBegin(), octets.constEnd(), nullptr, false, true);
}

QList<qint64> ContexteEssai::dossiers() const
{
    QList<qint64> ids;
    const QStringList noms =
        QDir(QDir(dossierDonnees_).filePath(QStringLiteral("dossiers"))).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &nom : noms) {
        bool ok = false;
        const qint64 id = nom.toLongLong(&ok);
        if (ok && id > 0)
            ids.append(id);
    }
    // entryList() sorts by name, which would put "12" before "7".
    std::sort(ids.begin(), ids.end());
    return ids;
}

std::optional<Json> ContexteEssai::compteDuJeton(const RequeteRecue &requete) const
{
    return sessions_.compteDuJeton(requete);
}

std::optional<Reponse> ContexteEssai::verifier(const RequeteRecue &requete, const QStringList &permissions,
                                               AccesEssai &acces) const
{
    const std::optional<Json> compte = sessions_.compteDuJeton(requete);
    if (!compte)
        return Reponse::erreur(401, QStringLiteral("Jeton absent ou révoqué : reconnectez-vous."));

    // "/api/dossiers/<id>/…" : le troisième segment.
    const QStringList segments = requete.chemin.split(u'/', Qt::SkipEmptyParts);
    bool ok = false;
    // "/api/dossiers/42/biens" splits into api, dossiers, 42, biens, hence index 2. ok stays false
    // for a path that is too short or a segment that is not a number, and both end in a 404.
    const qint64 dossier = segments.size() > 2 ? segments.at(2).toLongLong(&ok) : 0;
    if (!ok)
        return introuvable();

    const Json profil = compte->value("profil", Json::object());
    for (const Json &entree : profil.value("dossiers", Json::array())) {
        if (!entree.is_object() || !entree.value("id", Json()).is_number_integer() ||
            entree.at("id").get<qint64>() != dossier)
            continue;
        // acces is filled before the permission test, and permissions are appended without
        // clearing: pass a fresh AccesEssai and use it only when nothing is returned.
        acces.dossier = dossier;
        acces.email = versQString(compte->value("email", std::string()));
        acces.nom = versQString(profil.value("utilisateur", Json::object()).value("nom", std::string()));
        acces.voirMontants = entree.value("voir_montants", false);
        for (const Json &cle : entree.value("permissions", Json::array()))
            if (cle.is_string())
                acces.permissions.append(versQString(cle.get<std::string>()));
        const bool permis = permissions.isEmpty() || std::any_of(permissions.cbegin(), permissions.cend(),
                                                                 [&](const QString &p) { return acces.possede(p); });
        if (!permis)
            return Reponse::erreur(403, QStringLiteral("Votre rôle ne permet pas cette action."));
        return std::nullopt;
    }
    return Reponse::erreur(403, QStringLiteral("Vous n’avez pas accès à ce dossier."));
}

Reponse erreurChamps(const QString &message, const QList<std::pair<QString, QString>> &champs)
{
    Json erreurs = Json::object();
    for (const auto &[cle, texte] : champs)
        erreurs[versStdString(cle)].push_back(versStdString(texte));
    return Reponse::json(Json{{"message", versStdString(message)}, {"errors", erreurs}}, 422);
}

Reponse introuvable()
{
    return Reponse::erreur(404, QStringLiteral("Ressource introuvable."));
}
