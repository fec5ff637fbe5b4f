/*
 * Marks requests whose outcome is unknown and hands out idempotency keys. Live scopes form a chain
 * through precedente_, and the newest one supplies the keys.
 */
#include "api/issue_inconnue.h"

#include <QUuid>

namespace {
PorteeIdempotence *porteeCourante = nullptr;
}

ErreurIssueInconnue::ErreurIssueInconnue()
    : ErreurApi(QStringLiteral("La réponse du serveur Tavelin s’est perdue après l’envoi : l’opération a peut-être "
                               "été faite. Vérifiez les données à jour avant de recommencer."))
{
}

bool estIssueInconnue(std::exception_ptr erreur)
{
    // Rethrowing a null exception_ptr is undefined behaviour, so it is ruled out first.
    if (!erreur)
        return false;
    try {
        std::rethrow_exception(erreur);
    } catch (const ErreurIssueInconnue &) {
        return true;
    } catch (...) {
        return false;
    }
}

PorteeIdempotence::PorteeIdempotence(QString cle) : cle_(std::move(cle)), precedente_(porteeCourante)
{
    porteeCourante = this;
}

PorteeIdempotence::~PorteeIdempotence()
{
    // Scopes must end in the reverse order of their creation for this pointer to stay valid.
    porteeCourante = precedente_;
}

std::optional<QByteArray> PorteeIdempotence::prendreCle()
{
    if (!porteeCourante)
        return std::nullopt;
    // The rank rises before use: with key "abc", successive calls give "abc-1", then "abc-2".
    return (porteeCourante->cle_ + QLatin1Char('-') + QString::number(++porteeCourante->rang_)).toLatin1();
}

QString PorteeIdempotence::cleCourante()
{
    return porteeCourante ? porteeCourante->cle_ : QString();
}

QString nouvelleCleIdempotence()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}
