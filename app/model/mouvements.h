#pragma once

// Ce qui arrive aux biens après leur entrée au registre : historique des mouvements,
// bons de transfert et d'affectation, aperçu comptable d'une sortie.

#include "model/enumerations.h"
#include "model/lecture.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

struct PositionBien {
    std::optional<qint64> lieuId;
    std::optional<QString> lieu; // nom du lieu tel que le serveur l'écrit
    std::optional<QString> detenteur;
};

struct SourceMouvement {
    QString type;
    QString texte;
};

struct Mouvement {
    TypeMouvement type = TypeMouvement::transfert;
    std::optional<QDateTime> quand; // inscription du mouvement
    std::optional<QString> par;
    std::optional<qint64> bienId;
    std::optional<QString> bienNumero;
    std::optional<QString> bienDesignation;
    PositionBien de;
    PositionBien vers;
    std::optional<QDateTime> date; // date du mouvement lui-même
    std::optional<QString> motif;
    std::optional<qint64> montant;
    std::optional<SourceMouvement> source;
};

struct PageMouvements {
    QList<Mouvement> data;
    qint64 currentPage = 1;
    qint64 lastPage = 1;
    qint64 total = 0;
};

struct LigneBonTransfert {
    qint64 id = 0; // le bien
    std::optional<QString> numero;
    QString designation;
    std::optional<QString> marque;
    std::optional<QString> numeroSerie;
    PositionBien origine; // où était le bien quand le bon a été écrit
};

struct BonTransfert {
    qint64 id = 0;
    QString numero;
    bool affectation = false; // bon d'affectation ; sinon de transfert
    StatutBon statut = StatutBon::soumis;
    std::optional<QString> lieu;
    std::optional<QString> detenteur;
    std::optional<QString> motif;
    std::optional<QDateTime> datePrevue;
    std::optional<QString> demandePar;
    std::optional<QDateTime> demandeLe;
    std::optional<QString> decidePar;
    std::optional<QDateTime> decideLe;
    std::optional<QString> motifRefus;
    std::optional<QString> executePar;
    std::optional<QDateTime> executeLe;
    QList<LigneBonTransfert> biens;
    // Actions que le serveur ouvre à l'utilisateur courant.
    bool approuver = false;
    bool refuser = false;
    bool executer = false;
    bool annuler = false;
};

struct LigneEcritureSortie {
    QString compte;
    qint64 debit = 0;
    qint64 credit = 0;
};

struct EcritureSortie {
    QDateTime date;
    QString libelle;
    QList<LigneEcritureSortie> lignes;
};

struct ApercuSortie {
    QString exercice;
    qint64 valeurOrigine = 0;
    qint64 dotationComplementaire = 0;
    qint64 cumul = 0;
    qint64 vnc = 0;
    std::optional<qint64> vncFiscale;
    qint64 derogatoireRepris = 0;
    std::optional<QString> produitNature;
    qint64 produitMontant = 0;
    qint64 plusValueComptable = 0;
    qint64 plusValueFiscale = 0;
    qint64 tvaReversee = 0;
    QString raison;
    QList<EcritureSortie> ecritures;
    QStringList avertissements;
};

// Toute valeur : lue comme un objet, vide par défaut.
PositionBien lirePositionBienJson(const ValeurLue &valeur);
// Toute valeur : rien pour un non-objet ou un objet vide.
std::optional<SourceMouvement> lireSourceMouvementJson(const ValeurLue &valeur);
Mouvement lireMouvementJson(const ValeurLue &objet);
PageMouvements lirePageMouvementsJson(const ValeurLue &reponse);
LigneBonTransfert lireLigneBonTransfertJson(const ValeurLue &objet);
BonTransfert lireBonTransfertJson(const ValeurLue &objet);
// Réponse entière d'une opération sur un bon : "data" doit être un objet.
BonTransfert lireBonTransfertData(const ValeurLue &reponse);
LigneEcritureSortie lireLigneEcritureSortieJson(const ValeurLue &objet);
EcritureSortie lireEcritureSortieJson(const ValeurLue &objet);
ApercuSortie lireApercuSortieJson(const ValeurLue &objet);
