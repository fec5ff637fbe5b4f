// Appareils de terrain, enrôlement d'un nouvel appareil et sauvegardes du serveur :
// opérations à la racine, sans dossier.

#include "api/client_api.h"
#include "api/lecture_reponse.h"

QDateTime ClientApi::maintenant() const
{
    // An empty std::function tests false; calling it would throw, hence the fallback to the system
    // time.
    return horloge ? horloge() : QDateTime::currentDateTime();
}

QCoro::Task<QList<AppareilTerrain>> ApiAdministration::listerAppareils()
{
    const ValeurLue reponse = co_await client().envoyerGet(QStringLiteral("/appareils"));
    co_return listeDepuisData(reponse, lireAppareilTerrainJson);
}

QCoro::Task<Enrolement> ApiAdministration::creerEnrolement(qint64 utilisateur)
{
    Json corps{{"user_id", utilisateur}};
    const ValeurLue reponse = co_await client().envoyerPost(QStringLiteral("/enrolements"), std::move(corps));
    // The clock is read once the answer has arrived, not when the request left, so the wait on the
    // network does not shift the reference time.
    co_return lireEnrolementJson(reponse, client().maintenant());
}

QCoro::Task<EtatSauvegardes> ApiAdministration::lireSauvegardes()
{
    const ValeurLue reponse = co_await client().envoyerGet(QStringLiteral("/sauvegardes"));
    co_return lireEtatSauvegardesJson(reponse);
}

QCoro::Task<EtatSauvegardes> ApiAdministration::lancerSauvegarde()
{
    // Sent without a body. The answer goes through the same reader as lireSauvegardes, so a caller
    // can show either result the same way.
    const ValeurLue reponse = co_await client().envoyerPost(QStringLiteral("/sauvegardes/lancement"));
    co_return lireEtatSauvegardesJson(reponse);
}

QCoro::Task<EtatSauvegardes> ApiAdministration::essayerSauvegarde(QString destination, qint64 dossier)
{
    // The dossier travels in the body, since this path sits at the root and has no place for it.
    Json corps{{"dossier_id", dossier}, {"destination", enJson(destination)}};
    const ValeurLue reponse = co_await client().envoyerPost(QStringLiteral("/sauvegardes/essai"), std::move(corps));
    co_return lireEtatSauvegardesJson(reponse);
}
