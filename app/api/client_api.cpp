#include "api/client_api.h"

#include "api/erreur_api.h"

ClientApi::~ClientApi() = default;

const Json &valeurSous(const Json &objet, std::string_view cle)
{
    static const Json nul;
    if (!objet.is_object())
        return nul;
    const auto it = objet.find(cle);
    return it == objet.end() ? nul : *it;
}

const Json &lireMapData(const Json &corps)
{
    static const Json vide = Json::object();
    const Json &data = valeurSous(corps, "data");
    return data.is_object() ? data : vide;
}

const Json &objetData(const Json &corps)
{
    const Json &data = valeurSous(corps, "data");
    if (!data.is_object())
        throw ErreurFormat(QStringLiteral("Réponse : « data » n’est pas un objet"));
    return data;
}

ListeCartes lireListeMaps(const Json &valeur)
{
    if (valeur.is_null())
        return {};
    if (!valeur.is_array())
        throw ErreurFormat(QStringLiteral("Réponse : une liste est attendue"));
    return lireListeCartes(valeur);
}

ListeCartes lireListeData(const Json &corps)
{
    return lireListeMaps(valeurSous(corps, "data"));
}

QString ClientApi::cheminDossier(qint64 dossier, std::string_view suite)
{
    return QStringLiteral("/dossiers/%1/").arg(dossier) + QString::fromUtf8(suite.data(), qsizetype(suite.size()));
}

QCoro::Task<Json> ClientApi::deballerReponse(RequeteApi requete)
{
    const ReponseApi reponse = co_await executer(std::move(requete));
    Json corps = Json::parse(reponse.corps.constBegin(), reponse.corps.constEnd(), nullptr, false);
    if (!corps.is_object())
        throw erreurReponseInattendue();
    co_return corps;
}

QCoro::Task<Json> ClientApi::envoyerGet(QString chemin, Parametres requete)
{
    RequeteApi r{.methode = "GET", .chemin = std::move(chemin), .parametres = std::move(requete)};
    co_return co_await deballerReponse(std::move(r));
}

QCoro::Task<Json> ClientApi::envoyerPost(QString chemin)
{
    RequeteApi r{.methode = "POST", .chemin = std::move(chemin)};
    co_return co_await deballerReponse(std::move(r));
}

QCoro::Task<Json> ClientApi::envoyerPost(QString chemin, Json corps)
{
    RequeteApi r{.methode = "POST", .chemin = std::move(chemin), .json = std::move(corps)};
    co_return co_await deballerReponse(std::move(r));
}

QCoro::Task<Json> ClientApi::envoyerPost(QString chemin, Formulaire formulaire)
{
    RequeteApi r{.methode = "POST", .chemin = std::move(chemin), .formulaire = std::move(formulaire)};
    co_return co_await deballerReponse(std::move(r));
}

QCoro::Task<Json> ClientApi::envoyerPatch(QString chemin, Json corps)
{
    RequeteApi r{.methode = "PATCH", .chemin = std::move(chemin), .json = std::move(corps)};
    co_return co_await deballerReponse(std::move(r));
}

QCoro::Task<Json> ClientApi::envoyerPut(QString chemin, Json corps)
{
    RequeteApi r{.methode = "PUT", .chemin = std::move(chemin), .json = std::move(corps)};
    co_return co_await deballerReponse(std::move(r));
}

QCoro::Task<Json> ClientApi::envoyerDelete(QString chemin, std::optional<Json> corps)
{
    RequeteApi r{.methode = "DELETE", .chemin = std::move(chemin), .json = std::move(corps)};
    co_return co_await deballerReponse(std::move(r));
}

QCoro::Task<Json> ClientApi::envoyerFichier(QString chemin, FichierNomme fichier, CarteOrdonnee<QString> champs)
{
    const QString nomFichier = QStringLiteral("fichier");
    Formulaire formulaire;
    for (const auto &[nom, valeur] : champs)
        if (nom != nomFichier)
            formulaire.champ(nom, valeur);
    formulaire.fichier(nomFichier, fichier);
    co_return co_await envoyerFormulaire(std::move(chemin), std::move(formulaire), DelaisEchange::televersement());
}

QCoro::Task<Json> ClientApi::envoyerImportRegistre(QString chemin, FichierNomme fichier, ParametresImport parametres)
{
    const auto drapeau = [](bool valeur) { return valeur ? QStringLiteral("1") : QStringLiteral("0"); };
    Formulaire formulaire;
    formulaire.fichier(QStringLiteral("fichier"), fichier);
    for (const auto &[colonne, role] : parametres.colonnes)
        formulaire.champ(QStringLiteral("colonnes[") + colonne + u']', texteBrut(role));
    formulaire.champ(QStringLiteral("ligne_entete"), QString::number(parametres.ligneEntete));
    if (parametres.dateCumul)
        formulaire.champ(QStringLiteral("date_cumul"), *parametres.dateCumul);
    formulaire.champ(QStringLiteral("tolerance"), parametres.tolerance);
    formulaire.champ(QStringLiteral("ignorer_erreurs"), drapeau(parametres.ignorerErreurs));
    formulaire.champ(QStringLiteral("creer_lieux"), drapeau(parametres.creerLieux));
    formulaire.champ(QStringLiteral("numero_principal"), drapeau(parametres.numeroPrincipal));
    co_return co_await envoyerFormulaire(std::move(chemin), std::move(formulaire), DelaisEchange::importRegistre());
}

QCoro::Task<Json> ClientApi::envoyerFormulaire(QString chemin, Formulaire formulaire, DelaisEchange delais)
{
    RequeteApi r{.methode = "POST", .chemin = std::move(chemin), .formulaire = std::move(formulaire), .delais = delais};
    co_return co_await deballerReponse(std::move(r));
}

QCoro::Task<Telechargement> ClientApi::telechargerOctets(QString chemin, Parametres requete, QString nomParDefaut)
{
    RequeteApi r{.methode = "GET", .chemin = std::move(chemin), .parametres = std::move(requete)};
    const ReponseApi reponse = co_await executer(std::move(r));
    co_return Telechargement{nomFichierDisposition(reponse.dispositionContenu, nomParDefaut), reponse.corps};
}
