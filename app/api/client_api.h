#pragma once

// Le client de l'API du serveur : une opération par point d'accès, écrite une seule fois
// ici sur les primitives de requête. Les primitives passent par un seul transport
// (executer) que chaque sorte de client fournit : HTTP, sans session, factice de test.
//
// Ajouter une opération : la déclarer dans la facette de son domaine (api/api_<domaine>.h) et
// l'écrire dans le fichier de son domaine, sur une primitive du client et un lecteur
// d'enregistrement :
//
//     QCoro::Task<QList<Lieu>> ApiLieux::listerLieux(qint64 dossier, bool inactifs, bool avecBiens)
//     {
//         Parametres requete;
//         if (inactifs)
//             requete.avec(QStringLiteral("inactifs"), QStringLiteral("1"));
//         const ValeurLue corps = co_await client().envoyerGet(cheminDossier(dossier, "lieux"), std::move(requete));
//         co_return listeDepuisData(corps, lireLieuJson);
//     }
//
// Durée de vie : l'appelant garde le client (son shared_ptr) tant qu'il attend une de ses
// opérations ; une requête en vol garde de son côté le client HTTP et son gestionnaire.

#include "api/api_administration.h"
#include "api/api_biens.h"
#include "api/api_cloture.h"
#include "api/api_etiquettes.h"
#include "api/api_inventaire.h"
#include "api/api_lieux.h"
#include "api/api_session.h"
#include "api/api_tableau_de_bord.h"
#include "api/envoi.h"
#include "model/lecture.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <type_traits>

// Délais d'un échange. Le délai de réception repart à chaque octet reçu ; le délai d'envoi
// (téléversements seulement) à chaque octet envoyé.
struct DelaisEchange {
    std::chrono::milliseconds connexion{8000};
    std::optional<std::chrono::milliseconds> envoi; // rien : pas de délai d'envoi
    std::chrono::milliseconds reception{60000};

    static DelaisEchange standard() { return {}; }
    static DelaisEchange televersement()
    {
        return {std::chrono::milliseconds(8000), std::chrono::milliseconds(180000), std::chrono::milliseconds(180000)};
    }
    static DelaisEchange importRegistre()
    {
        return {std::chrono::milliseconds(8000), std::chrono::milliseconds(180000), std::chrono::milliseconds(600000)};
    }
};

// Une requête prête pour le transport. Le chemin suit "/api" : "/dossiers/12/biens".
struct RequeteApi {
    QByteArray methode = "GET";
    QString chemin;
    Parametres parametres;
    std::optional<Json> json;
    std::optional<Formulaire> formulaire;
    DelaisEchange delais;
};

// Une réponse de statut 2xx, telle que reçue.
struct ReponseApi {
    int statut = 0;
    QByteArray corps;
    QString dispositionContenu; // en-tête content-disposition, vide s'il manque
};

struct DocumentJson;

// Les opérations, une facette par domaine, réunies ici. Des bases sans état ni fonction
// virtuelle : un appel coûte ce qu'il coûtait, et une facette n'est que le client lui-même.
class ClientApi : public ApiSession,
                  public ApiAdministration,
                  public ApiCloture,
                  public ApiBiens,
                  public ApiLieux,
                  public ApiInventaire,
                  public ApiEtiquettes,
                  public ApiTableauDeBord {
public:
    virtual ~ClientApi();

    // « Maintenant » des lectures qui en dépendent (échéance d'un enrôlement, période du
    // journal) : l'horloge du conteneur ; sans elle, l'heure du système.
    std::function<QDateTime()> horloge;
    QDateTime maintenant() const;

protected:
    // Envoie une requête et rend une réponse 2xx ; tout autre issue lève ErreurApi.
    virtual QCoro::Task<ReponseApi> executer(RequeteApi requete) = 0;

    // --- Primitives : chacune rend l'objet JSON de la réponse (deballerReponse), à lire
    // avant la réponse suivante (api/lecture_reponse.h) ---
    QCoro::Task<ValeurLue> envoyerGet(QString chemin, Parametres requete = {});
    QCoro::Task<ValeurLue> envoyerPost(QString chemin);
    QCoro::Task<ValeurLue> envoyerPost(QString chemin, Json corps);
    QCoro::Task<ValeurLue> envoyerPost(QString chemin, Formulaire formulaire);
    QCoro::Task<ValeurLue> envoyerPatch(QString chemin, Json corps);
    QCoro::Task<ValeurLue> envoyerPut(QString chemin, Json corps);
    QCoro::Task<ValeurLue> envoyerDelete(QString chemin, std::optional<Json> corps = std::nullopt);
    // Formulaire des champs donnés puis de la partie "fichier" (un champ de ce nom est remplacé).
    QCoro::Task<ValeurLue> envoyerFichier(QString chemin, FichierNomme fichier, CarteOrdonnee<QString> champs = {});
    QCoro::Task<ValeurLue> envoyerImportRegistre(QString chemin, FichierNomme fichier, ParametresImport parametres);
    // Formulaire bâti par l'opération, avec les délais donnés (archive du procès-verbal).
    QCoro::Task<ValeurLue> envoyerFormulaire(QString chemin, Formulaire formulaire, DelaisEchange delais);
    QCoro::Task<Telechargement> telechargerOctets(QString chemin, Parametres requete, QString nomParDefaut);

private:
    friend class ApiSession;
    friend class ApiAdministration;
    friend class ApiCloture;
    friend class ApiBiens;
    friend class ApiLieux;
    friend class ApiInventaire;
    friend class ApiEtiquettes;
    friend class ApiTableauDeBord;

    QCoro::Task<ValeurLue> deballerReponse(RequeteApi requete);

    // Le parseur des réponses, repris d'une réponse à l'autre ; remplacé quand une réponse
    // lue est encore gardée.
    std::shared_ptr<DocumentJson> document_;
};

// "/dossiers/<id>/" suivi de la suite du chemin.
QString cheminDossier(qint64 dossier, std::string_view suite);

inline ClientApi &ApiSession::client()
{
    return static_cast<ClientApi &>(*this);
}
inline ClientApi &ApiAdministration::client()
{
    return static_cast<ClientApi &>(*this);
}
inline ClientApi &ApiCloture::client()
{
    return static_cast<ClientApi &>(*this);
}
inline ClientApi &ApiBiens::client()
{
    return static_cast<ClientApi &>(*this);
}
inline ClientApi &ApiLieux::client()
{
    return static_cast<ClientApi &>(*this);
}
inline ClientApi &ApiInventaire::client()
{
    return static_cast<ClientApi &>(*this);
}
inline ClientApi &ApiEtiquettes::client()
{
    return static_cast<ClientApi &>(*this);
}
inline ClientApi &ApiTableauDeBord::client()
{
    return static_cast<ClientApi &>(*this);
}
