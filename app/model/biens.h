/*
 * Describes an asset and everything attached to it as plain values, along with the functions that
 * build them from JSON. Bien groups most of the smaller structures, and the page and save results
 * in turn contain Bien. An optional member means that the server may send nothing, which callers
 * must not confuse with zero or an empty text. Members with an initial value repeat the fallback
 * used by the readers, so both places have to change together.
 */
#pragma once

// Biens du registre et ce qui les entoure : page du registre, pièces jointes, résultat
// d'un enregistrement, échéancier d'amortissement. Montants en francs CFA entiers.

#include "model/enumerations.h"
#include "model/lecture.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The set an asset belongs to, reduced to what is needed to name it and open it by id.
struct ReferenceEnsemble {
    qint64 id = 0;
    std::optional<QString> numero;
    QString designation;
};

// State of the physical label: an empty date means that no printing or reading is known.
struct EtiquetteBien {
    std::optional<QDateTime> imprimeeLe;
    std::optional<QDateTime> lueLe;
    bool aRefaire = false;
    std::optional<QString> posee; // l'étiquette vierge posée, telle que le serveur la nomme
};

// An asset holds a list of these, told apart by nature, so a search must go by nature and not by
// position.
struct PlanAmortissement {
    QString nature;  // « comptable » ou « fiscal »
    QString methode; // « lineaire », « degressif », « accelere », « non_amortissable »
    std::optional<qint64> dureeMois;
    std::optional<Nombre> coefficient;
};

// One expense on an asset under construction or otherwise; its date is required when read, so it
// is valid in structures that come from the reader.
struct Depense {
    qint64 id = 0;
    QDateTime date;
    QString libelle;
    qint64 montantHt = 0;
    qint64 tva = 0;
    // Starts as true, the same value the reader gives when the field is absent.
    bool tvaDeductible = true;
    std::optional<QString> piece;
};

// The three asset fields are filled together from one nested object, and stay empty as long as the
// advance has no asset.
struct Acompte {
    qint64 id = 0;
    QDateTime date;
    QString fournisseur;
    QString compte;
    qint64 montant = 0;
    std::optional<QString> piece;
    std::optional<qint64> bienId; // le bien auquel il est imputé
    std::optional<QString> bienNumero;
    std::optional<QString> bienDesignation;
    std::optional<QDateTime> imputeLe;
};

struct ReferenceBien {
    qint64 id = 0;
    std::optional<QString> numero;
    QString designation;
};

// One purchase covering several assets, which are held as light references and not as full Bien
// values; this also avoids a structure that contains itself.
struct AchatGroupe {
    QString methode; // répartition de la facture, telle que le serveur la nomme
    std::optional<QString> piece;
    std::optional<qint64> valeurEstimee;
    QList<ReferenceBien> biens;
};

// A removed attachment is still described here, with its removal date, author and reason, so a
// list of valid ones has to filter on retireeLe.
struct PieceJointe {
    qint64 id = 0;
    QString nom;
    QString nature = QStringLiteral("autre");
    // May be empty even though nature is not: the "autre" fallback applies to the nature alone.
    QString natureLibelle;
    std::optional<QString> mime;
    std::optional<qint64> taille; // octets
    QString origine = QStringLiteral("bien");
    std::optional<QString> ajouteePar;
    std::optional<QDateTime> ajouteeLe;
    std::optional<QDateTime> retireeLe; // rien tant qu'elle est en vigueur
    std::optional<QString> retireePar;
    std::optional<QString> motifRetrait;
};

// A disposal request; on an asset it appears as sortieEnAttente, separate from the asset's own
// disposal date and reason.
struct SortieBien {
    qint64 id = 0;
    QString motif;  // « cession », « mise_au_rebut », « vol », « perte », « destruction », « don »
    QString statut; // tel que le serveur le nomme
    std::optional<QDateTime> dateSortie;
    std::optional<qint64> prixCession;
    std::optional<QString> note;
    std::optional<QString> demandeePar;
    bool aUnePiece = false;
};

// The structures held in std::optional must be complete types at this point, which is why they are
// declared above.
struct Bien {
    qint64 id = 0;
    std::optional<QString> numero;
    QString designation;
    std::optional<qint64> parentId;
    std::optional<qint64> familleId;
    std::optional<QString> compte;
    std::optional<qint64> lieuId;
    qint64 quantite = 1;
    std::optional<QString> marque;
    std::optional<QString> modele;
    std::optional<QString> numeroSerie;
    EtatBien etat = EtatBien::bon;
    StatutBien statut = StatutBien::actif;
    std::optional<QDateTime> dateMiseEnService;
    std::optional<QDateTime> dateAcquisition;
    std::optional<QDateTime> dateSortie;
    std::optional<QString> motifSortie;
    std::optional<QString> detenteur;
    std::optional<QString> note;
    std::optional<QString> referenceTerrain;
    std::optional<QString> ancienNumero;
    std::optional<qint64> valeurOrigine;
    std::optional<qint64> valeurResiduelle;
    std::optional<qint64> prixCession;
    std::optional<QString> fournisseur;
    std::optional<QString> piece;
    std::optional<qint64> montantHt;
    std::optional<qint64> tva;
    // Three states: deductible, not deductible, or not stated. Testing the optional alone tells
    // only whether a value was sent.
    std::optional<bool> tvaDeductible;
    std::optional<qint64> ensembleId;
    std::optional<ReferenceEnsemble> ensemble;
    // A count sent by the server; the elements themselves are not held here.
    qint64 elements = 0;
    std::optional<QString> methodeValorisation;
    std::optional<qint64> valeurANeuf;
    std::optional<qint64> tauxVetuste;
    bool dateEstimee = false;
    // Empty is not 0: a zero is a value the server sent, an empty one must not enter a sum as if
    // it were known.
    std::optional<qint64> vnc;
    qint64 composants = 0;
    QList<PlanAmortissement> plans;
    std::optional<SortieBien> sortieEnAttente;
    // Not optional: without a label from the server it holds default values, so it can be read
    // without a test.
    EtiquetteBien etiquette;
    bool enCours = false;
    std::optional<QString> compteEnCours;
    QList<Depense> depenses;
    QList<Acompte> acomptes;
    std::optional<AchatGroupe> achatGroupe;
};

// The defaults describe a single empty page, which keeps a pager in a valid range before any
// response.
struct PageBiens {
    QList<Bien> data;
    qint64 currentPage = 1;
    qint64 lastPage = 1;
    qint64 total = 0;
};

// A closed year whose recorded amount differs from the computed one; both are kept so that the
// caller can show them side by side.
struct EcartExerciceClos {
    QString exercice;
    QString nature;
    qint64 enregistre = 0;
    qint64 calcule = 0;
};

// The asset as the server returned it after saving, with remarks that accompany a success and are
// not errors.
struct ResultatEnregistrementBien {
    Bien data;
    QList<EcartExerciceClos> ecartsExercicesClotures;
    QStringList avertissements;
};

// One year of the schedule; the amounts are those of the server and are not recomputed from the
// previous row.
struct LigneEcheancier {
    QString exercice;
    qint64 comptable = 0;
    qint64 fiscal = 0;
    qint64 derogatoire = 0;
    qint64 vnc = 0;
};

struct EcheancierAmortissement {
    QList<LigneEcheancier> lignes;
    QStringList avertissements;
};

// Chacun lit un objet JSON décodé et lève ErreurFormat sur une valeur requise absente.
Bien lireBienJson(const ValeurLue &objet);
// Fails as a whole if a single asset in it cannot be read.
PageBiens lirePageBiensJson(const ValeurLue &reponse);
ReferenceEnsemble lireReferenceEnsembleJson(const ValeurLue &objet);
EtiquetteBien lireEtiquetteBienJson(const ValeurLue &objet);
PlanAmortissement lirePlanAmortissementJson(const ValeurLue &objet);
Depense lireDepenseJson(const ValeurLue &objet);
Acompte lireAcompteJson(const ValeurLue &objet);
AchatGroupe lireAchatGroupeJson(const ValeurLue &objet);
ReferenceBien lireReferenceBien(const ValeurLue &objet);
// Also fails when a listed attachment has no id, although the attachments are not kept.
SortieBien lireSortieBienJson(const ValeurLue &objet);
PieceJointe lirePieceJointeJson(const ValeurLue &objet);
ResultatEnregistrementBien lireResultatEnregistrementBienJson(const ValeurLue &reponse);
EcartExerciceClos lireEcartExerciceClosJson(const ValeurLue &objet);
EcheancierAmortissement lireEcheancierAmortissementJson(const ValeurLue &reponse);
LigneEcheancier lireLigneEcheancierJson(const ValeurLue &objet);
