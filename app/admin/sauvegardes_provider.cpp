/*
 * Reads the state of the backups for a server administrator and writes byte counts as text. The
 * provider checks the session before it asks for the API client; a refusal by role and an
 * ErreurApi both end in nullopt, while another exception goes through to the provider's own error
 * state.
 */
#include "admin/sauvegardes_provider.h"

#include "api/api_administration.h"
#include "api/erreur_api.h"
#include "api/session_providers.h"

bool estAdministrateurServeur(const EtatAsync<std::optional<Session>> &session)
{
    const std::optional<Session> *valeur = session.valeurOuNul();
    return valeur && *valeur && (*valeur)->profil && (*valeur)->profil->utilisateur.administrateur;
}

const ProviderAsync<std::optional<EtatSauvegardes>> sauvegardesProvider{
    [](Ref &ref) -> QCoro::Task<std::optional<EtatSauvegardes>> {
        const bool administrateur = ref.selectionner(sessionProvider, estAdministrateurServeur);
        if (!administrateur)
            co_return std::nullopt;
        // This shared pointer lives in the coroutine, so the client survives the wait below.
        const std::shared_ptr<ApiAdministration> client = apiAdministration(ref.surveiller(clientApiProvider));
        try {
            QCoro::Task<EtatSauvegardes> lecture = client->lireSauvegardes();
            EtatSauvegardes etat = co_await std::move(lecture);
            co_return etat;
        } catch (const ErreurApi &) {
            // Un serveur qui ne donne pas cet état : l'écran le dit sans alarme.
        }
        co_return std::nullopt;
    },
    OptionsProvider{.nom = "sauvegardesProvider"}};

QString formaterTaille(std::optional<qint64> octets)
{
    if (!octets)
        return {};
    struct Unite {
        const char *nom;
        qint64 taille;
    };
    // Largest first, as the first unit that fits wins: 1572864 gives "1,5 Mo". The unit is chosen
    // before rounding, so 1048575 gives "1024,0 Ko".
    static constexpr Unite unites[] = {{"Go", 1073741824}, {"Mo", 1048576}, {"Ko", 1024}};
    for (const Unite &u : unites)
        if (*octets >= u.taille)
            return QString::number(double(*octets) / double(u.taille), 'f', 1)
                       .replace(QLatin1Char('.'), QLatin1Char(',')) +
                   QLatin1Char(' ') + QLatin1String(u.nom);
    return QString::number(*octets) + QStringLiteral(" o");
}
