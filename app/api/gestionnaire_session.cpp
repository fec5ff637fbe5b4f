/*
 * Restores, opens, changes and closes the application's session. Operations that change it follow
 * one path: build a client if the server is needed, await its answer, write the new session to the
 * store, then publish it as the notifier's state. A failed write therefore leaves the published
 * session as it was. After an await, verifierVie must come before any use of a member, since the
 * holder may have gone meanwhile. message_ carries the reason for a lost session over to the login
 * screen. Probing and installing publish nothing; ouvrirSession does so for a session that
 * installer returned.
 */
#include "api/gestionnaire_session.h"

#include "api/adresse.h"
#include "api/client_api.h"
#include "api/erreur_api.h"
#include "api/fabrique_client_api.h"
#include "api/session_providers.h"
#include "api/verification_dossier.h"
#include "config.h"
#include "socle/taches.h"

const QString GestionnaireSession::messageSessionRefusee =
    QStringLiteral("Votre session a pris fin : reconnectez-vous.");
const QString GestionnaireSession::messageSessionRevoquee =
    QStringLiteral("Votre session a pris fin (jeton révoqué ou compte désactivé) : reconnectez-vous.");

namespace {

// Après une attente : le conteneur, et ce détenteur avec lui, ont pu disparaître.
void verifierVie(const std::weak_ptr<int> &vie)
{
    // The weak pointer is the coroutine's own copy, taken before its first wait, so this test does
    // not touch the holder. The exception ends the operation before it reaches a destroyed member.
    if (vie.expired())
        throw ErreurAnnulation();
}

// Le service hébergé n'a que des certificats d'autorité : un certificat propre n'y est jamais
// proposé à l'épinglage, c'est un refus.
void refuserCertificatHeberge(bool heberge, const ErreurApi &erreur)
{
    // The replacement error has no fingerprint, so a caller cannot offer it for confirmation.
    // Other errors return normally, and the catch block that called this goes on with its own
    // handling.
    if (heberge && erreur.empreinteVue())
        throw ErreurApi(QStringLiteral("Le certificat du serveur n’est pas valable : la connexion a été refusée."));
}

} // namespace

std::shared_ptr<StockageSession> GestionnaireSession::stockage()
{
    return ref().lire(stockageSessionProvider);
}

std::shared_ptr<ClientApi> GestionnaireSession::client(const QString &adresse, std::optional<QString> jeton,
                                                       std::optional<QString> empreinte, bool autorite)
{
    OptionsClientApi options;
    options.jeton = std::move(jeton);
    options.empreinte = std::move(empreinte);
    options.autoriteRetenue = autorite;
    // Pas de rappel d'expiration : seul le client de la session termine la session sur un 401.
    return ref().lire(fabriqueClientApiProvider)(adresse, std::move(options));
}

void GestionnaireSession::publier(std::optional<Session> session)
{
    definirValeur(std::move(session));
}

const Session *GestionnaireSession::sessionCourante() const
{
    if (etat().enChargement())
        return nullptr;
    const std::optional<Session> *valeur = etat().valeurOuNul();
    // Two levels are tested: the state may have no value, and the value may be an empty optional
    // when nobody is logged in. The pointer aims into the state, so read it again after a wait or
    // copy what is needed before one.
    return valeur && *valeur ? &**valeur : nullptr;
}

std::optional<QString> GestionnaireSession::prendreMessage()
{
    // Moving from an optional leaves it engaged, so the reset is what makes a second call return
    // nothing.
    std::optional<QString> pris = std::move(message_);
    message_.reset();
    return pris;
}

std::optional<qint64> GestionnaireSession::seulDossier(const Profil &profil)
{
    if (profil.dossiers.size() == 1)
        return profil.dossiers.first()->id;
    return std::nullopt;
}

std::optional<qint64> GestionnaireSession::dossierInitial(const Profil &profil)
{
    std::optional<qint64> trouve;
    int reels = 0;
    // One real dossier beside two examples gives the real one. With two real ones trouve holds the
    // last, but reels is 2 and nothing is chosen.
    for (const DossierAutorisePtr &dossier : profil.dossiers)
        if (!dossier->exemple) {
            ++reels;
            trouve = dossier->id;
        }
    return reels == 1 ? trouve : std::nullopt;
}

QCoro::Task<std::optional<Session>> GestionnaireSession::construire()
{
    return restaurerSession();
}

QCoro::Task<std::optional<Session>> GestionnaireSession::restaurerSession()
{
    // Taken while the holder surely exists; reading vie_ after a wait could already touch a
    // destroyed object.
    const std::weak_ptr<int> vie = vie_;
    // L'état reste « en chargement » au moins un tour : l'écran de démarrage se montre même
    // quand le coffre répond aussitôt.
    co_await tourSuivant();
    verifierVie(vie);
    const std::shared_ptr<StockageSession> coffre = stockage();
    const std::optional<Session> gardee = co_await coffre->lireSession();
    verifierVie(vie);
    if (!gardee)
        co_return std::nullopt;

    const std::shared_ptr<ClientApi> serveur = client(gardee->adresse, gardee->jeton, gardee->empreinte);
    ProfilPtr profil;
    // C++ forbids co_await inside a catch block, so the refusal is only noted there and the store
    // is erased afterwards.
    std::optional<QString> refus;
    try {
        profil = co_await serveur->lireProfil();
    } catch (const ErreurApi &erreur) {
        // An empty statut compares unequal to any number, so a failure without a response falls
        // through to the last branch and does not cost the user the session.
        if (erreur.statut() == 401)
            refus = messageSessionRefusee;
        else if (erreur.statut() == 403)
            refus = erreur.message();
        else
            // Serveur injoignable, certificat refusé… : la session reste, les écrans montreront l'échec.
            profil = nullptr;
    }
    verifierVie(vie);
    if (refus) {
        // Set before the empty session is returned, so that the reason is there once the state has
        // no session.
        message_ = refus;
        co_await coffre->effacerSession();
        verifierVie(vie);
        co_return std::nullopt;
    }
    // The session goes on with the profile kept in the store, and nothing is rewritten.
    if (!profil)
        co_return gardee;

    // The fresh profile replaces the kept one, and the chosen dossier is then checked by
    // verifierDossierCourant. The result is stored before it becomes the state.
    const Session confirmee = verifierDossierCourant(copierSession(*gardee, {.profil = profil}));
    co_await coffre->enregistrerSession(confirmee);
    verifierVie(vie);
    co_return confirmee;
}

// Probes once with the trust already retained and, if an unknown certificate of the server's own
// turns up, a second time pinned to it. Nothing is stored: the fingerprint goes back to the
// caller, to be confirmed first.
QCoro::Task<ResultatSondage> GestionnaireSession::sonderServeur(QString adresse)
{
    const std::weak_ptr<int> vie = vie_;
    validerAdresse(adresse);
    const QString base = normaliserAdresse(adresse);
    const bool heberge = estAdresseServiceHeberge(base);
    std::optional<QString> epingle;
    bool autorite = false;
    if (!heberge) {
        const ConfianceRetenue retenue = co_await stockage()->lireConfianceRetenue(base);
        verifierVie(vie);
        epingle = retenue.empreinte;
        autorite = retenue.autorite;
    }

    std::optional<QString> vue;
    {
        const std::shared_ptr<ClientApi> premier = client(base, std::nullopt, epingle, autorite);
        try {
            const bool neuf = co_await premier->lireInstallation();
            // No fingerprint is returned here, even when a retained one was used: there is nothing
            // new to confirm.
            co_return ResultatSondage{std::nullopt, neuf};
        } catch (const ErreurApi &erreur) {
            // Must come before the test below, which would otherwise let the hosted service reach
            // the second, pinned attempt.
            refuserCertificatHeberge(heberge, erreur);
            // Un certificat propre jamais vu : on réessaie en l'épinglant, pour dire si le serveur est neuf.
            if (!erreur.empreinteVue() || erreur.certificatChange())
                throw;
            // Carried out of the catch block because the second attempt has to co_await. A changed
            // certificate never gets this far.
            vue = erreur.empreinteVue();
        }
    }
    verifierVie(vie);
    const std::shared_ptr<ClientApi> second = client(base, std::nullopt, vue);
    const bool neuf = co_await second->lireInstallation();
    co_return ResultatSondage{vue, neuf};
}

QCoro::Task<> GestionnaireSession::seConnecter(QString adresse, QString email, std::optional<QString> empreinte,
                                               QString motDePasse)
{
    const std::weak_ptr<int> vie = vie_;
    validerAdresse(adresse);
    const QString base = normaliserAdresse(adresse);
    const QString courriel = email.trimmed().toLower();
    const std::shared_ptr<StockageSession> coffre = stockage();
    const bool heberge = estAdresseServiceHeberge(base);
    // A fingerprint passed by the caller wins over the retained one, which is read only when none
    // is given. That is how a newly confirmed certificate can replace the old one. The hosted
    // service ignores both.
    std::optional<QString> fp = heberge ? std::nullopt : empreinte;
    bool autorite = false;
    if (!fp && !heberge) {
        const ConfianceRetenue retenue = co_await coffre->lireConfianceRetenue(base);
        verifierVie(vie);
        fp = retenue.empreinte;
        autorite = retenue.autorite;
    }

    const QString appareil = ref().lire(libelleAppareilProvider);
    const std::shared_ptr<ClientApi> serveur = client(base, std::nullopt, fp, autorite);
    ResultatConnexion resultat;
    try {
        resultat = co_await serveur->connecter(appareil, courriel, motDePasse);
    } catch (const ErreurApi &erreur) {
        refuserCertificatHeberge(heberge, erreur);
        throw;
    }
    verifierVie(vie);

    // The store is touched only after the server has accepted the login, so a wrong password
    // changes nothing. The address is remembered as typed, merely trimmed, whereas trust and
    // session use the normalised base.
    co_await coffre->memoriserIdentifiants(adresse.trimmed(), courriel);
    verifierVie(vie);
    co_await retenirConfiance(*coffre, base, fp);
    verifierVie(vie);
    const Session session{.adresse = base,
                          .jeton = resultat.jeton,
                          .profil = resultat.profil,
                          .dossier = dossierInitial(*resultat.profil),
                          .empreinte = fp};
    co_await coffre->enregistrerSession(session);
    verifierVie(vie);
    // Published last, once identifiers, trust and session are stored.
    publier(session);
}

// The store comes in by reference and is used across a wait, so the caller must keep it alive;
// both callers hold a shared pointer to it.
QCoro::Task<> GestionnaireSession::retenirConfiance(StockageSession &coffre, QString base,
                                                    std::optional<QString> empreinte)
{
    // Sans empreinte, un serveur d'entreprise en HTTPS a présenté un certificat d'autorité : il
    // est retenu comme tel. Le service hébergé et HTTP n'ont rien à retenir.
    if (!empreinte && estAdresseHttps(base) && !estAdresseServiceHeberge(base))
        co_await coffre.retenirAutorite(base);
    else
        co_await coffre.enregistrerEmpreinte(base, empreinte);
}

QCoro::Task<bool> GestionnaireSession::cloudJoignable()
{
    const std::weak_ptr<int> vie = vie_;
    const QString base = normaliserAdresse(QString::fromUtf8(config::adresseServiceHeberge));
    const std::shared_ptr<ClientApi> service = client(base, std::nullopt, std::nullopt);
    try {
        co_await service->lireInstallation();
        co_return true;
    } catch (const ErreurApi &erreur) {
        // Any HTTP status proves that a server answered: a 404 gives true, while a connection
        // timeout has no status and gives false.
        co_return erreur.statut().has_value();
    } catch (...) {
        co_return false;
    }
}

// Settles trust as seConnecter does, then creates the server's first account. On success
// identifiers and trust are already stored, but the session itself is only returned.
QCoro::Task<Session> GestionnaireSession::installer(QString adresse, DonneesInstallation donnees,
                                                    std::optional<QString> empreinte)
{
    const std::weak_ptr<int> vie = vie_;
    validerAdresse(adresse);
    const QString base = normaliserAdresse(adresse);
    const QString courriel = donnees.email.trimmed().toLower();
    const std::shared_ptr<StockageSession> coffre = stockage();
    const bool heberge = estAdresseServiceHeberge(base);
    std::optional<QString> fp = heberge ? std::nullopt : empreinte;
    bool autorite = false;
    if (!fp && !heberge) {
        const ConfianceRetenue retenue = co_await coffre->lireConfianceRetenue(base);
        verifierVie(vie);
        fp = retenue.empreinte;
        autorite = retenue.autorite;
    }

    const QString appareil = ref().lire(libelleAppareilProvider);
    // Le nom tel que tapé dans l'assistant : blancs de tête et de fin ôtés ici.
    const QString nom = donnees.nom.trimmed();
    const std::shared_ptr<ClientApi> serveur = client(base, std::nullopt, fp, autorite);
    ResultatConnexion resultat;
    try {
        resultat = co_await serveur->creerInstallation(appareil, donnees.code, donnees.dossier, courriel,
                                                       donnees.motDePasse, nom);
    } catch (const ErreurApi &erreur) {
        refuserCertificatHeberge(heberge, erreur);
        throw;
    }
    verifierVie(vie);
    co_await coffre->memoriserIdentifiants(adresse.trimmed(), courriel);
    verifierVie(vie);
    co_await retenirConfiance(*coffre, base, fp);
    verifierVie(vie);
    // seulDossier counts examples too: a profile whose one dossier is an example opens on it,
    // where dossierInitial would choose nothing.
    co_return Session{.adresse = base,
                      .jeton = resultat.jeton,
                      .profil = resultat.profil,
                      .dossier = seulDossier(*resultat.profil),
                      .empreinte = fp};
}

QCoro::Task<> GestionnaireSession::ouvrirSession(Session session)
{
    const std::weak_ptr<int> vie = vie_;
    co_await stockage()->enregistrerSession(session);
    verifierVie(vie);
    publier(std::move(session));
}

QCoro::Task<> GestionnaireSession::choisirDossier(std::optional<qint64> dossier)
{
    const std::weak_ptr<int> vie = vie_;
    const Session *courante = sessionCourante();
    if (!courante)
        co_return;
    // Leaving the dossier needs its own flag, because a field not named in the changes keeps its
    // current value. The copy is made before the wait, so courante is not used after it.
    const Session nouvelle =
        dossier ? copierSession(*courante, {.dossier = *dossier}) : copierSession(*courante, {.sansDossier = true});
    co_await stockage()->enregistrerSession(nouvelle);
    verifierVie(vie);
    publier(nouvelle);
}

QCoro::Task<> GestionnaireSession::rafraichirProfil()
{
    const std::weak_ptr<int> vie = vie_;
    const Session *courante = sessionCourante();
    if (!courante)
        co_return;
    const std::shared_ptr<ClientApi> serveur = client(courante->adresse, courante->jeton, courante->empreinte);
    // Errors are not caught: a 401 or a network failure goes to the caller and the session stays
    // unchanged.
    const ProfilPtr profil = co_await serveur->lireProfil();
    verifierVie(vie);
    // La session a pu changer pendant la lecture : on part de celle d'à présent.
    courante = sessionCourante();
    if (!courante)
        co_return;
    // Only the profile comes from the request. A dossier chosen while it ran is therefore the one
    // submitted to verifierDossierCourant, not the earlier one.
    const Session nouvelle = verifierDossierCourant(copierSession(*courante, {.profil = profil}));
    co_await stockage()->enregistrerSession(nouvelle);
    verifierVie(vie);
    publier(nouvelle);
}

QCoro::Task<> GestionnaireSession::remplacerProfil(ProfilPtr profil)
{
    const std::weak_ptr<int> vie = vie_;
    const Session *courante = sessionCourante();
    if (!courante)
        co_return;
    // The dossier is kept as it is, without the check that rafraichirProfil makes.
    const Session nouvelle = copierSession(*courante, {.profil = profil});
    co_await stockage()->enregistrerSession(nouvelle);
    verifierVie(vie);
    publier(nouvelle);
}

QCoro::Task<> GestionnaireSession::fermerSession()
{
    const std::weak_ptr<int> vie = vie_;
    if (const Session *courante = sessionCourante()) {
        const std::shared_ptr<ClientApi> serveur = client(courante->adresse, courante->jeton, courante->empreinte);
        try {
            co_await serveur->deconnecter();
        } catch (...) {
            // La session se ferme ici quoi que réponde le serveur.
        }
        verifierVie(vie);
    }
    // Also runs when sessionCourante is null, for instance during restoration, so a stored entry
    // is erased even if no session was published.
    co_await stockage()->effacerSession();
    verifierVie(vie);
    publier(std::nullopt);
}

QCoro::Task<> GestionnaireSession::terminerSessionRevoquee(QString jeton)
{
    const std::weak_ptr<int> vie = vie_;
    const Session *courante = sessionCourante();
    if (!courante || courante->jeton != jeton)
        co_return;
    message_ = messageSessionRevoquee;
    co_await stockage()->effacerSession();
    verifierVie(vie);
    // Read again because the wait may have let another login finish. With the same token, or no
    // session left, the empty state is published below.
    courante = sessionCourante();
    if (courante && courante->jeton != jeton) {
        // Une autre session a été ouverte pendant l'effacement : elle reste, et son entrée aussi.
        message_.reset();
        // A copy, since the pointer aims into a state that may change during the write. The state
        // already holds this session, so only its erased store entry is put back.
        const Session autre = *courante;
        co_await stockage()->enregistrerSession(autre);
        co_return;
    }
    publier(std::nullopt);
}
