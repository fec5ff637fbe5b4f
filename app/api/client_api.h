#pragma once

// Le client de l'API du serveur : une opération par point d'accès, écrite une seule fois
// ici sur les primitives de requête. Les primitives passent par un seul transport
// (executer) que chaque sorte de client fournit : HTTP, sans session, factice de test.
//
// Ajouter une opération : la déclarer ci-dessous et l'écrire dans le fichier de son domaine,
// sur une primitive et un lecteur d'enregistrement :
//
//     QCoro::Task<QList<Lieu>> ClientApi::listerLieux(qint64 dossier, bool inactifs, bool avecBiens)
//     {
//         Parametres requete;
//         if (inactifs)
//             requete.avec(QStringLiteral("inactifs"), QStringLiteral("1"));
//         const Json corps = co_await envoyerGet(cheminDossier(dossier, "lieux"), std::move(requete));
//         co_return listeDepuisData(corps, lireLieuJson);
//     }
//
// Durée de vie : l'appelant garde le client (son shared_ptr) tant qu'il attend une de ses
// opérations ; une requête en vol garde de son côté le client HTTP et son gestionnaire.

#include "api/envoi.h"
#include "model/biens.h"
#include "model/filtres.h"
#include "model/import_registre.h"
#include "model/lecture.h"
#include "model/mouvements.h"
#include "model/session.h"
#include "model/tableau_de_bord.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <chrono>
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

// --- Lecteurs d'une réponse déballée (un objet JSON) ---------------------------------

// La valeur sous la clé d'un objet ; null quand elle manque.
const Json &valeurSous(const Json &objet, std::string_view cle);
// "data" quand c'est un objet, sinon un objet vide.
const Json &lireMapData(const Json &corps);
// "data" quand c'est un objet, sinon ErreurFormat.
const Json &objetData(const Json &corps);
// Rien donne une liste vide ; une liste donne ses objets, dans l'ordre (les autres éléments
// sont écartés) ; toute autre valeur lève ErreurFormat.
ListeCartes lireListeMaps(const Json &valeur);
ListeCartes lireListeData(const Json &corps);

// Chaque objet de "data" lu par le lecteur, dans l'ordre du serveur.
template <typename F>
auto listeDepuisData(const Json &corps, F lire) -> QList<std::decay_t<std::invoke_result_t<F, const Json &>>>
{
    QList<std::decay_t<std::invoke_result_t<F, const Json &>>> resultat;
    for (const Json &element : lireListeData(corps))
        resultat.append(lire(element));
    return resultat;
}

// --- Résultats en tuple ---------------------------------------------------------------

struct ResultatConnexion {
    QString jeton;
    ProfilPtr profil;
};

struct CompteProvisoire {
    QString email;
    qint64 id = 0;
    QString motDePasseProvisoire;
};

class ClientApi {
public:
    virtual ~ClientApi();

    // --- Opérations du serveur (hors dossier) ---
    QCoro::Task<ResultatConnexion> connecter(QString appareil, QString email, QString motDePasse);
    QCoro::Task<> deconnecter();
    // Vrai seulement quand "neuf" vaut true ; un 404 ou un 405 donne faux.
    QCoro::Task<bool> lireInstallation();
    QCoro::Task<ResultatConnexion> creerInstallation(QString appareil, QString code, Json dossier, QString email,
                                                     QString motDePasse, QString nom);
    QCoro::Task<ProfilPtr> lireProfil();
    QCoro::Task<ProfilPtr> changerMotDePasse(QString actuel, QString nouveau);
    QCoro::Task<CompteProvisoire> creerCompte(QString email, QString nom);
    QCoro::Task<CompteProvisoire> reinitialiserMotDePasse(qint64 utilisateur);
    QCoro::Task<> supprimerAppareil(qint64 appareil, bool effacer);
    QCoro::Task<qint64> creerDossier(QString code, std::optional<qint64> modeleDossier, int moisOuvertureExercice,
                                     QString nom, QString prorata, std::optional<QString> raisonSociale);

    // --- Biens (dossier) ---
    // Page du registre : "data" et "meta" de la réponse entière.
    QCoro::Task<PageBiens> listerBiens(qint64 dossier, FiltreRegistre filtre, qint64 page = 1);
    QCoro::Task<StatistiquesBiens> lireStatistiquesBiens(qint64 dossier);
    // Tout le registre filtré, sans "page" ni "racines" ; « Registre.xlsx » faute de nom donné.
    QCoro::Task<Telechargement> exporterRegistre(qint64 dossier, FiltreRegistre filtre);
    QCoro::Task<Bien> lireBien(qint64 dossier, qint64 bien);
    // Les formulaires de bien passent leur carte telle quelle ; un null y part en null JSON.
    QCoro::Task<ResultatEnregistrementBien> creerBien(qint64 dossier, Json donnees);
    QCoro::Task<ResultatEnregistrementBien> modifierBien(qint64 dossier, qint64 bien, Json donnees);
    QCoro::Task<> supprimerBien(qint64 dossier, qint64 bien);
    QCoro::Task<ResultatEnregistrementBien> qualifierBien(qint64 dossier, qint64 bien, Json donnees);
    QCoro::Task<ResultatEnregistrementBien> creerComposant(qint64 dossier, qint64 parent, Json donnees);
    QCoro::Task<ResultatEnregistrementBien> mettreEnService(qint64 dossier, qint64 bien, Json donnees);
    // Le bien avec ses dépenses.
    QCoro::Task<Bien> creerDepense(qint64 dossier, qint64 bien, Json donnees);
    QCoro::Task<Bien> supprimerDepense(qint64 dossier, qint64 bien, qint64 depense, QString motif);
    QCoro::Task<EcheancierAmortissement> lirePlanAmortissement(qint64 dossier, qint64 bien);
    QCoro::Task<QList<PieceJointe>> listerPiecesBien(qint64 dossier, qint64 bien);
    QCoro::Task<PieceJointe> ajouterPieceBien(qint64 dossier, qint64 bien, FichierNomme fichier, QString nature);
    // Toute pièce, par son identifiant (bien, bon ou sortie) : ses octets seuls.
    QCoro::Task<QByteArray> telechargerPiece(qint64 dossier, qint64 piece, bool vignette = false);
    QCoro::Task<PieceJointe> retirerPiece(qint64 dossier, qint64 piece, QString motif);

    // --- Sorties, acomptes, achats groupés, import du registre (dossier) ---
    // Sans pièce : la carte en JSON, nulls compris. Avec une pièce : formulaire des entrées
    // non nulles dans leur ordre, puis la partie "piece".
    QCoro::Task<SortieBien> creerSortie(qint64 dossier, qint64 bien, Json donnees,
                                        std::optional<FichierNomme> document = std::nullopt);
    QCoro::Task<ApercuSortie> previsualiserSortie(qint64 dossier, qint64 bien, Json donnees);
    QCoro::Task<ApercuSortie> lireApercuSortie(qint64 dossier, qint64 sortie);
    QCoro::Task<SortieBien> validerSortie(qint64 dossier, qint64 sortie);
    QCoro::Task<SortieBien> refuserSortie(qint64 dossier, qint64 sortie, QString motifRefus);
    QCoro::Task<PieceJointe> ajouterPieceSortie(qint64 dossier, qint64 sortie, FichierNomme fichier);
    QCoro::Task<QList<Acompte>> listerAcomptes(qint64 dossier, bool libres = false);
    QCoro::Task<Acompte> creerAcompte(qint64 dossier, Json donnees);
    QCoro::Task<Acompte> imputerAcompte(qint64 dossier, qint64 acompte, qint64 bien);
    QCoro::Task<> supprimerAcompte(qint64 dossier, qint64 acompte, QString motif);
    // Les biens créés, lus de "biens".
    QCoro::Task<QList<Bien>> creerAchatGroupe(qint64 dossier, Json donnees);
    QCoro::Task<LectureImport> lireFichierImport(qint64 dossier, FichierNomme fichier);
    // Chaque étape renvoie tout le fichier. Les colonnes des paramètres vont de la clé de
    // rôle à l'indice de colonne : un champ "colonnes[<rôle>]" par rôle retenu.
    QCoro::Task<AnalyseImport> analyserImportRegistre(qint64 dossier, FichierNomme fichier, ParametresImport parametres);
    QCoro::Task<AnalyseImport> importerRegistre(qint64 dossier, FichierNomme fichier, ParametresImport parametres);

    // --- Lieux, types de lieu, familles, bons et mouvements (dossier) ---

    // --- Campagnes d'inventaire et procès-verbal (dossier) ---

    // --- Exercices et états (dossier) ---

    // --- Journal, étiquettes, réglages, accès, boîte documentaire, tableau de bord (dossier) ---

    // --- Appareils, enrôlements et sauvegardes (serveur) ---

protected:
    // Envoie une requête et rend une réponse 2xx ; tout autre issue lève ErreurApi.
    virtual QCoro::Task<ReponseApi> executer(RequeteApi requete) = 0;

    // --- Primitives : chacune rend l'objet JSON de la réponse (deballerReponse) ---
    QCoro::Task<Json> envoyerGet(QString chemin, Parametres requete = {});
    QCoro::Task<Json> envoyerPost(QString chemin);
    QCoro::Task<Json> envoyerPost(QString chemin, Json corps);
    QCoro::Task<Json> envoyerPost(QString chemin, Formulaire formulaire);
    QCoro::Task<Json> envoyerPatch(QString chemin, Json corps);
    QCoro::Task<Json> envoyerPut(QString chemin, Json corps);
    QCoro::Task<Json> envoyerDelete(QString chemin, std::optional<Json> corps = std::nullopt);
    // Formulaire des champs donnés puis de la partie "fichier" (un champ de ce nom est remplacé).
    QCoro::Task<Json> envoyerFichier(QString chemin, FichierNomme fichier, CarteOrdonnee<QString> champs = {});
    QCoro::Task<Json> envoyerImportRegistre(QString chemin, FichierNomme fichier, ParametresImport parametres);
    // Formulaire bâti par l'opération, avec les délais donnés (archive du procès-verbal).
    QCoro::Task<Json> envoyerFormulaire(QString chemin, Formulaire formulaire, DelaisEchange delais);
    QCoro::Task<Telechargement> telechargerOctets(QString chemin, Parametres requete, QString nomParDefaut);

    // "/dossiers/<id>/" suivi de la suite du chemin.
    static QString cheminDossier(qint64 dossier, std::string_view suite);

private:
    QCoro::Task<Json> deballerReponse(RequeteApi requete);
};
