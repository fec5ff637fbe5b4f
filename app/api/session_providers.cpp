/*
 * Derives from the session state a client for the server and the access to the current folder.
 * Both selections go through sessionEnVigueur, so loading, failure and being signed out look
 * alike, and both providers then give a fallback object instead of null. Control runs back once:
 * the client's expiry callback asks the session notifier to end the session.
 */
#include "api/session_providers.h"

#include "api/client_sans_session.h"
#include "api/fabrique_client_api.h"
#include "socle/services_plateforme.h"
#include "socle/taches.h"

#include <tuple>

namespace {

using EtatSession = EtatAsync<std::optional<Session>>;

// La session en vigueur pour les sélections : rien pendant le chargement ou après un échec.
const Session *sessionEnVigueur(const EtatSession &etat)
{
    // Tested before the value, so that a value still carried by a loading or failed state is not
    // used.
    if (etat.enChargement() || etat.aErreur())
        return nullptr;
    const std::optional<Session> *valeur = etat.valeurOuNul();
    // Folds two absences into null: no value in the state, and a value that is an empty optional.
    // The pointer leads into etat, so callers copy out what they need while etat lives.
    return valeur && *valeur ? &**valeur : nullptr;
}

using AccesServeur = std::optional<std::tuple<QString, QString, std::optional<QString>>>;

} // namespace

QString libelleAppareil(const QString &nomHote)
{
    return QStringLiteral("Tavelin bureau · ") + QStringLiteral("PC Windows") + QLatin1Char(' ') + nomHote;
}

const Provider<QString> libelleAppareilProvider{
    [](Ref &ref) -> QString { return libelleAppareil(ref.lire(infosSystemeProvider)->nomHote()); }};

const ProviderNotifierAsync<GestionnaireSession> sessionProvider{};

const Provider<std::shared_ptr<ClientApi>> clientApiProvider{[](Ref &ref) -> std::shared_ptr<ClientApi> {
    // Seuls adresse, jeton et empreinte comptent : changer de dossier ou de profil garde le client.
    const AccesServeur acces = ref.selectionner(sessionProvider, [](const EtatSession &etat) -> AccesServeur {
        const Session *s = sessionEnVigueur(etat);
        if (!s)
            return std::nullopt;
        return std::make_tuple(s->adresse, s->jeton, s->empreinte);
    });
    if (!acces)
        return ClientApiSansSession::instance();
    // Watched only once there is a session: without one, the function has already returned and
    // does not depend on the factory.
    const FabriqueClientApi fabrique = ref.surveiller(fabriqueClientApiProvider);
    const auto &[adresse, jeton, empreinte] = *acces;
    OptionsClientApi options;
    options.jeton = jeton;
    options.empreinte = empreinte;
    // Le rappel porte le jeton de la session qui l'a installé : un 401 tardif de ce client,
    // arrivé après une nouvelle connexion, ne doit pas terminer la nouvelle session.
    Conteneur *conteneur = &ref.conteneur();
    // The callback holds a raw pointer to the container and may run after it is gone; this token
    // lets it notice and return first.
    std::weak_ptr<int> vie = conteneur->jetonVie();
    // The init-capture gives the callback its own copy of the token, since the structured binding
    // refers into acces, a local that ends with this function.
    options.sessionExpiree = [conteneur, vie, jeton = jeton] {
        if (vie.expired())
            return;
        lancer(conteneur->notificateur(sessionProvider).terminerSessionRevoquee(jeton));
    };
    return fabrique(adresse, std::move(options));
}};

DossierAutorisePtr accesVide()
{
    // Built once and shared, so two moments without a folder compare as identical; a new object
    // per call would look like a change.
    static const DossierAutorisePtr vide =
        std::make_shared<const DossierAutorise>(DossierAutorise{.id = 0,
                                                                .code = {},
                                                                .nom = {},
                                                                .role = {},
                                                                .roleLibelle = {},
                                                                .voirMontants = false,
                                                                .permissions = {},
                                                                .exemple = false});
    return vide;
}

const Provider<DossierAutorisePtr> dossierCourantProvider{[](Ref &ref) -> DossierAutorisePtr {
    // Comparé par identité : un profil relu donne de nouveaux accès, même inchangés.
    const DossierAutorisePtr acces =
        ref.selectionner(sessionProvider, [](const EtatSession &etat) -> DossierAutorisePtr {
            const Session *s = sessionEnVigueur(etat);
            // A folder id the profile no longer lists also gives null: with session folder 7 and
            // profile folders 3 and 5, the provider ends on accesVide.
            return s ? trouverDossierAutorise(*s->profil, s->dossier) : nullptr;
        });
    return acces ? acces : accesVide();
}};

qint64 lireIdDossierCourant(Conteneur &conteneur)
{
    return conteneur.lire(dossierCourantProvider)->id;
}

AucunDossierOuvert::AucunDossierOuvert() : std::runtime_error("Aucun dossier n’est ouvert.") {}

DossierAutorisePtr surveillerDossierOuvert(Ref &ref)
{
    const DossierAutorisePtr acces = ref.surveiller(dossierCourantProvider);
    // The empty access is a real object, so the null test alone would let id 0 through.
    if (!acces || acces->id == 0)
        throw AucunDossierOuvert();
    return acces;
}

bool possedeDroit(const DossierAutorise &acces, const QString &cle)
{
    return acces.permissions.contains(cle);
}

bool possedeDroit(const DossierAutorisePtr &acces, const QString &cle)
{
    return acces && possedeDroit(*acces, cle);
}

DossierAutorisePtr trouverDossierAutorise(const Profil &profil, std::optional<qint64> id)
{
    if (!id)
        return nullptr;
    for (const DossierAutorisePtr &dossier : profil.dossiers)
        if (dossier->id == *id)
            return dossier;
    return nullptr;
}
