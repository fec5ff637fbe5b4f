/*
 * Maps the session, the trust kept for each server and the sign-in identifiers onto text entries
 * of one shared store. The session travels as JSON, while a server's single entry holds either a
 * fingerprint or the marker valeurAutorite, which the readers tell apart. Nothing is cached here:
 * each read goes back to the store.
 */
#include "api/stockage_session.h"

#include "socle/json_dom.h"

#include "api/adresse.h"
#include "socle/services_plateforme.h"

const QString StockageSession::cleSession = QStringLiteral("tavelin.session");
const QString StockageSession::cleAdresse = QStringLiteral("tavelin.adresse");
const QString StockageSession::cleEmail = QStringLiteral("tavelin.email");

StockageSession::StockageSession(std::shared_ptr<StockageSecurise> stockage) : stockage_(std::move(stockage)) {}

QCoro::Task<std::optional<Session>> StockageSession::lireSession()
{
    const std::optional<QString> texte = co_await stockage_->lire(cleSession);
    if (!texte)
        co_return std::nullopt;
    // Declared outside the try so that the deletion can follow the handler: C++ does not allow
    // co_await inside a catch block.
    std::optional<Session> session;
    try {
        // valeur must stay in scope during lireSessionJson, because the parsed elements are valid
        // only while it lives.
        if (const std::optional<ValeurLue> valeur = analyserValeur(texte->toUtf8()))
            session = lireSessionJson(*valeur);
    } catch (const std::exception &) {
        // texte qui n'est pas du JSON, ou session incomplète
    }
    if (!session)
        co_await stockage_->supprimer(cleSession); // abîmée : il suffira de se reconnecter
    co_return session;
}

QCoro::Task<> StockageSession::enregistrerSession(Session session)
{
    co_await stockage_->ecrire(cleSession, QString::fromUtf8(encoderJson(versJson(session))));
}

QCoro::Task<> StockageSession::effacerSession()
{
    co_await stockage_->supprimer(cleSession);
}

const QString StockageSession::valeurAutorite = QStringLiteral("autorite");

QCoro::Task<std::optional<QString>> StockageSession::lireEmpreinteRetenue(QString adresse)
{
    const std::optional<QString> valeur = co_await stockage_->lire(cleEmpreinte(adresse));
    // An empty optional never equals the marker, so a missing entry falls through and is returned
    // as nothing. Callers that must distinguish the two cases use lireConfianceRetenue.
    if (valeur == valeurAutorite)
        co_return std::nullopt;
    co_return valeur;
}

QCoro::Task<ConfianceRetenue> StockageSession::lireConfianceRetenue(QString adresse)
{
    const std::optional<QString> valeur = co_await stockage_->lire(cleEmpreinte(adresse));
    if (valeur == valeurAutorite)
        co_return ConfianceRetenue{std::nullopt, true};
    co_return ConfianceRetenue{valeur, false};
}

QCoro::Task<> StockageSession::retenirAutorite(QString adresse)
{
    // Uses the same key as the fingerprint, so the marker replaces a pinned one, and
    // enregistrerEmpreinte replaces or removes the marker in turn.
    co_await stockage_->ecrire(cleEmpreinte(adresse), valeurAutorite);
}

QCoro::Task<> StockageSession::enregistrerEmpreinte(QString adresse, std::optional<QString> empreinte)
{
    if (empreinte)
        co_await stockage_->ecrire(cleEmpreinte(adresse), *empreinte);
    else
        co_await stockage_->supprimer(cleEmpreinte(adresse));
}

QCoro::Task<> StockageSession::memoriserIdentifiants(QString adresse, QString email)
{
    // Two separate writes: if the second throws, the new address is already stored beside the old
    // e-mail.
    co_await stockage_->ecrire(cleAdresse, adresse.trimmed());
    co_await stockage_->ecrire(cleEmail, email.trimmed().toLower());
}

QCoro::Task<IdentifiantsMemorises> StockageSession::lireIdentifiantsMemorises()
{
    IdentifiantsMemorises identifiants;
    identifiants.adresse = co_await stockage_->lire(cleAdresse);
    identifiants.email = co_await stockage_->lire(cleEmail);
    co_return identifiants;
}

const Provider<std::shared_ptr<StockageSession>> stockageSessionProvider{
    [](Ref &ref) -> std::shared_ptr<StockageSession> {
        return std::make_shared<StockageSession>(ref.lire(stockageSecuriseProvider));
    }};
