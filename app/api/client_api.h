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
//         const ValeurLue corps = co_await envoyerGet(cheminDossier(dossier, "lieux"), std::move(requete));
//         co_return listeDepuisData(corps, lireLieuJson);
//     }
//
// Durée de vie : l'appelant garde le client (son shared_ptr) tant qu'il attend une de ses
// opérations ; une requête en vol garde de son côté le client HTTP et son gestionnaire.

#include "api/envoi.h"
#include "model/biens.h"
#include "model/filtres.h"
#include "model/import_registre.h"
#include "model/inventaire.h"
#include "model/inventaire_api.h"
#include "model/lecture.h"
#include "model/lieux.h"
#include "model/lieux_api.h"
#include "model/mouvements.h"
#include "model/proces_verbal.h"
#include "model/session.h"
#include "model/tableau_de_bord.h"

#include "model/administration.h"
#include "model/amortissements.h"
#include "model/biens.h"
#include "model/ecritures.h"
#include "model/etiquettes.h"
#include "model/exercice.h"
#include "model/filtres_journal.h"
#include "model/journal_audit.h"
#include "model/liaison_boite.h"
#include "model/notes_annexes.h"
#include "model/parametres_dossier.h"
#include "model/rapprochement.h"
#include "model/sauvegardes.h"
#include "model/tableau_de_bord.h"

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
    QCoro::Task<AnalyseImport> analyserImportRegistre(qint64 dossier, FichierNomme fichier,
                                                      ParametresImport parametres);
    QCoro::Task<AnalyseImport> importerRegistre(qint64 dossier, FichierNomme fichier, ParametresImport parametres);

    // --- Lieux, types de lieu, familles, bons et mouvements (dossier) ---
    QCoro::Task<QList<Lieu>> listerLieux(qint64 dossier, bool inactifs = false, bool avecBiens = false);
    QCoro::Task<Lieu> creerLieu(qint64 dossier, Json donnees);
    // {"actif": false} ferme le lieu, {"parent_id": null} le remonte à la racine.
    QCoro::Task<Lieu> modifierLieu(qint64 dossier, qint64 lieu, Json donnees);
    QCoro::Task<> supprimerLieu(qint64 dossier, qint64 lieu);
    // Sans type choisi, le serveur peut en proposer un ; typeChoisi sans typeLieu : « aucun type ».
    QCoro::Task<PropositionLieu> lirePropositionLieu(qint64 dossier, QString libelle, std::optional<qint64> parent,
                                                     bool typeChoisi, std::optional<qint64> typeLieu);
    QCoro::Task<QList<TypeLieu>> listerTypesLieu(qint64 dossier);
    // Création sans identifiant, modification sinon.
    QCoro::Task<TypeLieu> creerOuModifierTypeLieu(qint64 dossier, std::optional<qint64> typeLieu, Json donnees);
    QCoro::Task<> supprimerTypeLieu(qint64 dossier, qint64 typeLieu);
    // Le nombre de types ajoutés.
    QCoro::Task<qint64> ajouterTypesLieuProposes(qint64 dossier);
    QCoro::Task<QList<Famille>> listerFamilles(qint64 dossier);
    QCoro::Task<Famille> creerFamille(qint64 dossier, Json donnees);
    QCoro::Task<Famille> modifierFamille(qint64 dossier, qint64 famille, Json donnees);
    // Les bons en cours, ou les bons terminés.
    QCoro::Task<QList<BonTransfert>> listerTransferts(qint64 dossier, bool termines);
    QCoro::Task<BonTransfert> creerTransfert(qint64 dossier, bool affectation, QList<qint64> biens,
                                             std::optional<QDate> datePrevue, std::optional<QString> detenteur,
                                             std::optional<qint64> lieu, std::optional<QString> motif);
    QCoro::Task<BonTransfert> approuverTransfert(qint64 dossier, qint64 bon);
    QCoro::Task<BonTransfert> refuserTransfert(qint64 dossier, qint64 bon, QString motifRefus);
    QCoro::Task<BonTransfert> executerTransfert(qint64 dossier, qint64 bon);
    QCoro::Task<BonTransfert> annulerTransfert(qint64 dossier, qint64 bon);
    QCoro::Task<QList<PieceJointe>> listerPiecesTransfert(qint64 dossier, qint64 bon);
    QCoro::Task<PieceJointe> ajouterPieceTransfert(qint64 dossier, qint64 bon, FichierNomme fichier);
    // Bornes de la période calculées sur la date du jour.
    QCoro::Task<PageMouvements> listerMouvements(qint64 dossier, FiltreMouvements filtre, qint64 page);

    // --- Campagnes d'inventaire et procès-verbal (dossier) ---
    QCoro::Task<QList<Campagne>> listerCampagnes(qint64 dossier);
    QCoro::Task<Campagne> lireCampagne(qint64 dossier, qint64 campagne);
    QCoro::Task<Campagne> creerCampagne(qint64 dossier, Json donnees);
    QCoro::Task<Campagne> modifierZonesCampagne(qint64 dossier, qint64 campagne, QList<qint64> lieux);
    QCoro::Task<QList<AgentInventaire>> listerAgents(qint64 dossier);
    QCoro::Task<> creerAffectation(qint64 dossier, qint64 campagne, qint64 utilisateur, qint64 zone);
    // affectation : l'identifiant du MembreEquipe.
    QCoro::Task<> supprimerAffectation(qint64 dossier, qint64 campagne, qint64 affectation);
    QCoro::Task<Campagne> lancerCampagne(qint64 dossier, qint64 campagne);
    QCoro::Task<> rouvrirZone(qint64 dossier, qint64 campagne, qint64 zone);
    QCoro::Task<> demanderRecomptage(qint64 dossier, qint64 campagne, qint64 zone, qint64 utilisateur);
    QCoro::Task<> cloturerTerrain(qint64 dossier, qint64 campagne);
    QCoro::Task<> rouvrirTerrain(qint64 dossier, qint64 campagne);
    QCoro::Task<QList<Ecart>> listerEcarts(qint64 dossier, qint64 campagne);
    QCoro::Task<> enregistrerDecisionEcart(qint64 dossier, qint64 campagne, qint64 ecart, QString decision,
                                           std::optional<QString> motif, std::optional<Json> parametres);
    // Le "bilan" de la validation.
    QCoro::Task<CarteOrdonnee<qint64>> validerCampagne(qint64 dossier, qint64 campagne);
    // Rien quand la campagne n'a pas encore de procès-verbal (404).
    QCoro::Task<std::optional<ProcesVerbal>> lirePv(qint64 dossier, qint64 campagne);
    QCoro::Task<ProcesVerbal> etablirPv(qint64 dossier, qint64 campagne, QString observations,
                                        QList<BrouillonSignataire> signataires);
    // signataire : l'identifiant du Signataire ; empreinte : celle du procès-verbal lu.
    QCoro::Task<ProcesVerbal> signerPv(qint64 dossier, qint64 campagne, qint64 signataire, QString empreinte,
                                       bool papier, std::optional<QString> reserve, std::optional<QDate> signeLe);
    QCoro::Task<ProcesVerbal> envoyerArchivePv(qint64 dossier, qint64 campagne, QByteArray octets, QString nomFichier);
    QCoro::Task<ApercuProcesVerbal> lireApercuPv(qint64 dossier, qint64 campagne);

    // --- Exercices et états (dossier) ---
    QCoro::Task<QList<Exercice>> listerExercices(qint64 dossier);
    QCoro::Task<QList<ExerciceOuvrable>> listerExercicesOuvrables(qint64 dossier);
    QCoro::Task<Exercice> ouvrirExercice(qint64 dossier, QDate date);
    // Un calcul réel part sans corps ; une simulation envoie {"simulation": true}.
    QCoro::Task<RecalculDotations> recalculerDotations(qint64 dossier, bool simulation = false);
    QCoro::Task<Exercice> cloturerExercice(qint64 dossier, qint64 exercice);
    QCoro::Task<TotauxDotations> lireTotaux(qint64 dossier, qint64 exercice);
    QCoro::Task<NotesAnnexes> lireNotesAnnexes(qint64 dossier, qint64 exercice);
    // detail : « compte » (une ligne par compte) ou « bien » (une ligne par bien).
    QCoro::Task<EcrituresExercice> lireEcritures(qint64 dossier, qint64 exercice, QString detail);
    // au : une date déjà écrite année-mois-jour, envoyée telle quelle.
    QCoro::Task<TableauAmortissement> lireTableauAmortissement(qint64 dossier, qint64 exercice,
                                                               std::optional<QString> au);
    QCoro::Task<Rapprochement> lireRapprochement(qint64 dossier, qint64 exercice, qint64 niveau);
    // colonnes : rôle → colonne, envoyés en champs "colonnes[<clé>]" après le niveau.
    QCoro::Task<Rapprochement> importerBalance(qint64 dossier, qint64 exercice, FichierNomme fichier,
                                               std::optional<CarteOrdonnee<Json>> colonnes, qint64 niveau);
    QCoro::Task<Telechargement> exporterEcritures(qint64 dossier, qint64 exercice, ReglagesExportEcritures reglages);
    QCoro::Task<Telechargement> exporterTableauAmortissement(qint64 dossier, qint64 exercice,
                                                             std::optional<QString> au);
    QCoro::Task<Telechargement> exporterNotesAnnexes(qint64 dossier, qint64 exercice);
    QCoro::Task<Telechargement> exporterRapprochement(qint64 dossier, qint64 exercice, qint64 niveau);

    // --- Journal, étiquettes, réglages, accès, boîte documentaire, tableau de bord (dossier) ---
    // 50 lignes par page ; la période devient des dates d'après « maintenant » (horloge).
    QCoro::Task<PageJournal> listerJournal(qint64 dossier, FiltreJournal filtre, qint64 page);
    QCoro::Task<QList<LigneJournal>> listerJournalBien(qint64 dossier, qint64 bien);
    QCoro::Task<VerificationJournal> verifierJournal(qint64 dossier);
    QCoro::Task<Telechargement> exporterJournal(qint64 dossier);
    QCoro::Task<Telechargement> telechargerRemise(qint64 dossier);
    QCoro::Task<CompteursEtiquettes> lireCompteursEtiquettes(qint64 dossier);
    // Les biens présents, 100 par page, selon l'état de leur étiquette.
    QCoro::Task<PageBiens> listerBiensEtiquettes(qint64 dossier, QString etiquette, std::optional<qint64> lieu,
                                                 qint64 page, QString recherche);
    QCoro::Task<QList<LotEtiquettes>> listerLotsEtiquettes(qint64 dossier);
    struct LotCree {
        qint64 lot = 0;
        QStringList numeros;
    };
    QCoro::Task<LotCree> creerLotEtiquettes(qint64 dossier, qint64 quantite);
    // Toutes les pages du lot, une requête à la fois, dans l'ordre des pages ; un lot qui
    // annonce plus de pagesEtiquettesViergesMax pages est refusé (ErreurFormat).
    static constexpr qint64 pagesEtiquettesViergesMax = 500;
    QCoro::Task<QList<EtiquetteVierge>> listerEtiquettesVierges(qint64 dossier, qint64 lot,
                                                                std::optional<QString> statutEtiquette = std::nullopt);
    // Le nombre d'étiquettes annulées.
    QCoro::Task<qint64> annulerEtiquettesVierges(qint64 dossier, QStringList numeros, QString motif);
    QCoro::Task<> poserEtiquette(qint64 dossier, QString numero, qint64 bien);
    // Le nombre d'étiquettes notées imprimées ; 0 quand le serveur n'en dit rien.
    QCoro::Task<qint64> noterEtiquettesImprimees(qint64 dossier, QList<qint64> biens);
    QCoro::Task<ReglagesDossier> lireReglages(qint64 dossier);
    QCoro::Task<ReglagesDossier> modifierReglages(qint64 dossier, Json donnees);
    QCoro::Task<QList<AccesDossier>> listerAcces(qint64 dossier);
    // perimetre : rien, tout le dossier.
    QCoro::Task<AccesDossier> creerAcces(qint64 dossier, QString email, std::optional<QList<qint64>> perimetre,
                                         QString role, bool voirMontants);
    // toutLeDossier envoie "perimetre": null ; sinon le périmètre donné, ou rien n'est changé.
    QCoro::Task<AccesDossier> modifierAcces(qint64 dossier, qint64 acces, std::optional<QList<qint64>> perimetre,
                                            std::optional<QString> role, bool toutLeDossier, bool voirMontants);
    QCoro::Task<> supprimerAcces(qint64 dossier, qint64 acces);
    // Rien quand aucune boîte n'est reliée.
    QCoro::Task<std::optional<LiaisonBoite>> lireLienGed(qint64 dossier);
    QCoro::Task<SondeBoite> sonderGed(qint64 dossier, QString adresse);
    QCoro::Task<LiaisonBoite> relierGed(qint64 dossier, QString adresse, QString code,
                                        std::optional<QString> empreinte);
    // Vrai quand la boîte a été prévenue de la déliaison.
    QCoro::Task<bool> delierGed(qint64 dossier);
    QCoro::Task<TableauDeBord> lireTableauDeBord(qint64 dossier);

    // --- Appareils, enrôlements et sauvegardes (serveur) ---
    QCoro::Task<QList<AppareilTerrain>> listerAppareils();
    QCoro::Task<Enrolement> creerEnrolement(qint64 utilisateur);
    QCoro::Task<EtatSauvegardes> lireSauvegardes();
    QCoro::Task<EtatSauvegardes> lancerSauvegarde();
    // destination : la clé d'une DestinationSauvegarde.
    QCoro::Task<EtatSauvegardes> essayerSauvegarde(QString destination, qint64 dossier);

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

    // "/dossiers/<id>/" suivi de la suite du chemin.
    static QString cheminDossier(qint64 dossier, std::string_view suite);

private:
    QCoro::Task<ValeurLue> deballerReponse(RequeteApi requete);

    // Le parseur des réponses, repris d'une réponse à l'autre ; remplacé quand une réponse
    // lue est encore gardée.
    std::shared_ptr<DocumentJson> document_;
};
