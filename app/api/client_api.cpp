/*
 * Turns each API operation into one request and one checked answer. The verb helpers fill a
 * RequeteApi and hand it to deballerReponse, which awaits the transport's executer, parses the
 * body into the shared document_ and returns its root object as a ValeurLue. Downloads call
 * executer directly and keep the raw bytes. The free functions then pick "data" out of such an
 * object, and the facet accessors hand out the same client under a narrower type. Elements taken
 * from a ValeurLue point into its document, so they must be read while that value is still held.
 */
#include "api/client_api.h"

#include "api/erreur_api.h"
#include "api/lecture_reponse.h"

#include <type_traits>

// Les facettes n'ajoutent au client ni état ni table virtuelle : un appel par une facette est
// un appel au client.
static_assert(std::is_empty_v<ApiSession> && std::is_empty_v<ApiAdministration> && std::is_empty_v<ApiCloture> &&
              std::is_empty_v<ApiBiens> && std::is_empty_v<ApiLieux> && std::is_empty_v<ApiInventaire> &&
              std::is_empty_v<ApiEtiquettes> && std::is_empty_v<ApiTableauDeBord>);

ClientApi::~ClientApi() = default;

// The conversion to a base shares the client's ownership count: holding any facet keeps the whole
// client alive, and a null client gives a null facet. The same holds for the accessors below.
std::shared_ptr<ApiSession> apiSession(const std::shared_ptr<ClientApi> &client)
{
    return client;
}

std::shared_ptr<ApiAdministration> apiAdministration(const std::shared_ptr<ClientApi> &client)
{
    return client;
}

std::shared_ptr<ApiCloture> apiCloture(const std::shared_ptr<ClientApi> &client)
{
    return client;
}

std::shared_ptr<ApiBiens> apiBiens(const std::shared_ptr<ClientApi> &client)
{
    return client;
}

std::shared_ptr<ApiLieux> apiLieux(const std::shared_ptr<ClientApi> &client)
{
    return client;
}

std::shared_ptr<ApiInventaire> apiInventaire(const std::shared_ptr<ClientApi> &client)
{
    return client;
}

std::shared_ptr<ApiEtiquettes> apiEtiquettes(const std::shared_ptr<ClientApi> &client)
{
    return client;
}

std::shared_ptr<ApiTableauDeBord> apiTableauDeBord(const std::shared_ptr<ClientApi> &client)
{
    return client;
}

// Leaves the check of the shape to lireCarte, whereas objetData makes its own and throws.
simdjson::dom::element lireMapData(simdjson::dom::element corps)
{
    return lireCarte(valeurSous(corps, "data"));
}

simdjson::dom::element objetData(simdjson::dom::element corps)
{
    const simdjson::dom::element data = valeurSous(corps, "data");
    // An array, a string or a null under "data" stops here, before a record reader looks for
    // fields in it.
    if (!data.is_object())
        throw ErreurFormat(QStringLiteral("Réponse : « data » n’est pas un objet"));
    return data;
}

std::vector<simdjson::dom::element> lireListeMaps(simdjson::dom::element valeur)
{
    // Null counts as an empty list: {"data": null} gives no element, while {"data": {}} throws
    // just below.
    if (valeur.is_null())
        return {};
    if (!valeur.is_array())
        throw ErreurFormat(QStringLiteral("Réponse : une liste est attendue"));
    return lireListeCartes(valeur);
}

std::vector<simdjson::dom::element> lireListeData(simdjson::dom::element corps)
{
    return lireListeMaps(valeurSous(corps, "data"));
}

QString cheminDossier(qint64 dossier, std::string_view suite)
{
    // cheminDossier(12, "biens/") gives "/dossiers/12/biens/". The suffix is added after arg(), so
    // a "%1" inside it stays as it is, and its size is passed because a string_view need not end
    // with a zero.
    return QStringLiteral("/dossiers/%1/").arg(dossier) + QString::fromUtf8(suite.data(), qsizetype(suite.size()));
}

QCoro::Task<ValeurLue> ClientApi::deballerReponse(RequeteApi requete)
{
    // The document is chosen only after this wait. With two requests in flight, each picks its
    // document once its own answer is in, with no suspension between that choice and the parsing.
    ReponseApi reponse = co_await executer(std::move(requete));
    // Une réponse encore gardée tient le document : la suivante en prend un neuf, qui
    // resservira à son tour.
    if (!document_ || document_.use_count() > 1)
        document_ = std::make_shared<DocumentJson>();
    // A body that does not parse, or whose root is an array or a bare value, is refused even with
    // a 2xx status. Deletions pass through here too.
    if (!analyserDans(*document_, reponse.corps) || !document_->racine.is_object())
        throw erreurReponseInattendue();
    co_return ValeurLue(document_->racine, document_);
}

QCoro::Task<ValeurLue> ClientApi::envoyerGet(QString chemin, Parametres requete)
{
    // The delays not named here keep their defaults: 8 s to connect, 60 s of silence while
    // receiving, no sending delay.
    RequeteApi r{.methode = "GET", .chemin = std::move(chemin), .parametres = std::move(requete)};
    co_return co_await deballerReponse(std::move(r));
}

QCoro::Task<ValeurLue> ClientApi::envoyerPost(QString chemin)
{
    // With neither json nor form set, the HTTP transport sends a Content-Length of 0 and no body.
    RequeteApi r{.methode = "POST", .chemin = std::move(chemin)};
    co_return co_await deballerReponse(std::move(r));
}

QCoro::Task<ValeurLue> ClientApi::envoyerPost(QString chemin, Json corps)
{
    RequeteApi r{.methode = "POST", .chemin = std::move(chemin), .json = std::move(corps)};
    co_return co_await deballerReponse(std::move(r));
}

QCoro::Task<ValeurLue> ClientApi::envoyerPost(QString chemin, Formulaire formulaire)
{
    // The HTTP transport looks at the form before the JSON, so a request should carry only one of
    // the two.
    RequeteApi r{.methode = "POST", .chemin = std::move(chemin), .formulaire = std::move(formulaire)};
    co_return co_await deballerReponse(std::move(r));
}

QCoro::Task<ValeurLue> ClientApi::envoyerPatch(QString chemin, Json corps)
{
    RequeteApi r{.methode = "PATCH", .chemin = std::move(chemin), .json = std::move(corps)};
    co_return co_await deballerReponse(std::move(r));
}

QCoro::Task<ValeurLue> ClientApi::envoyerPut(QString chemin, Json corps)
{
    RequeteApi r{.methode = "PUT", .chemin = std::move(chemin), .json = std::move(corps)};
    co_return co_await deballerReponse(std::move(r));
}

QCoro::Task<ValeurLue> ClientApi::envoyerDelete(QString chemin, std::optional<Json> corps)
{
    // Without a body the optional stays empty and the transport issues a plain DELETE; with one,
    // it sends the JSON along.
    RequeteApi r{.methode = "DELETE", .chemin = std::move(chemin), .json = std::move(corps)};
    co_return co_await deballerReponse(std::move(r));
}

QCoro::Task<ValeurLue> ClientApi::envoyerFichier(QString chemin, FichierNomme fichier, CarteOrdonnee<QString> champs)
{
    const QString nomFichier = QStringLiteral("fichier");
    Formulaire formulaire;
    // A field named "fichier" is dropped so that the form holds a single part of that name, the
    // file added last.
    for (const auto &[nom, valeur] : champs)
        if (nom != nomFichier)
            formulaire.champ(nom, valeur);
    formulaire.fichier(nomFichier, fichier);
    co_return co_await envoyerFormulaire(std::move(chemin), std::move(formulaire), DelaisEchange::televersement());
}

QCoro::Task<ValeurLue> ClientApi::envoyerImportRegistre(QString chemin, FichierNomme fichier,
                                                        ParametresImport parametres)
{
    const auto drapeau = [](bool valeur) { return valeur ? QStringLiteral("1") : QStringLiteral("0"); };
    Formulaire formulaire;
    formulaire.fichier(QStringLiteral("fichier"), fichier);
    // Column "B" becomes the field "colonnes[B]", with its role as plain text.
    for (const auto &[colonne, role] : parametres.colonnes)
        formulaire.champ(QStringLiteral("colonnes[") + colonne + u']', texteBrut(role));
    formulaire.champ(QStringLiteral("ligne_entete"), QString::number(parametres.ligneEntete));
    // An unset date leaves the field out altogether, while the three flags below are sent as "1"
    // or "0" in both cases.
    if (parametres.dateCumul)
        formulaire.champ(QStringLiteral("date_cumul"), *parametres.dateCumul);
    formulaire.champ(QStringLiteral("tolerance"), parametres.tolerance);
    formulaire.champ(QStringLiteral("ignorer_erreurs"), drapeau(parametres.ignorerErreurs));
    formulaire.champ(QStringLiteral("creer_lieux"), drapeau(parametres.creerLieux));
    formulaire.champ(QStringLiteral("numero_principal"), drapeau(parametres.numeroPrincipal));
    // Allows 600 s of silence before the answer, against 180 s for an ordinary upload.
    co_return co_await envoyerFormulaire(std::move(chemin), std::move(formulaire), DelaisEchange::importRegistre());
}

QCoro::Task<ValeurLue> ClientApi::envoyerFormulaire(QString chemin, Formulaire formulaire, DelaisEchange delais)
{
    RequeteApi r{.methode = "POST", .chemin = std::move(chemin), .formulaire = std::move(formulaire), .delais = delais};
    co_return co_await deballerReponse(std::move(r));
}

QCoro::Task<Telechargement> ClientApi::telechargerOctets(QString chemin, Parametres requete, QString nomParDefaut)
{
    RequeteApi r{.methode = "GET", .chemin = std::move(chemin), .parametres = std::move(requete)};
    // Skips deballerReponse: the body is a file, not JSON, and document_ is left untouched.
    const ReponseApi reponse = co_await executer(std::move(r));
    co_return Telechargement{nomFichierDisposition(reponse.dispositionContenu, nomParDefaut), reponse.corps};
}
