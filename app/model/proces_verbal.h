#pragma once

// Procès-verbal d'une campagne validée : le serveur en fige le contenu sous une empreinte
// SHA-256, que le client garde, montre et renvoie sans jamais la recalculer.

#include "model/lecture.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>
#include <string_view>

// Contenu figé (ou brouillon de l'aperçu) gardé tel que reçu, jamais trié ni modifié.
// Sections lues par nom : « dossier », « campagne », « constat », « zones », « ecarts »,
// « equipe », « biens_de_tiers », « signataires », « observations », « bilan ».
struct ContenuProcesVerbal {
    Json objet = Json::object();

    // La section, ou null quand elle manque.
    const Json &operator[](std::string_view section) const;
};

struct ArchiveProcesVerbal {
    QDateTime archiveLe; // 1er janvier 2000 quand le serveur n'en donne pas
    std::optional<QString> par;
    std::optional<QString> box;
};

struct Signataire {
    qint64 id = 0;
    QString nom;
    QString qualite;
    bool compte = false; // signe dans l'application ; sinon sur papier
    bool moi = false;    // l'utilisateur connecté
    std::optional<QDateTime> signeLe;
    std::optional<QString> mode; // « papier » pour une signature sur papier
    std::optional<QString> reserve;
    std::optional<QString> enregistrePar;
};

struct ProcesVerbal {
    QString numero; // aussi le nom du fichier archivé
    QString empreinte;
    bool integre = false;                        // verdict du serveur : le contenu gardé répond encore à l'empreinte
    QString statut = QStringLiteral("a_signer"); // « signe » quand tous ont signé
    QDateTime etabliLe;                          // 1er janvier 2000 quand le serveur n'en donne pas
    QString etabliPar;
    std::optional<QDateTime> signeLe;
    ContenuProcesVerbal contenu;
    QList<Signataire> signatures;
    std::optional<ArchiveProcesVerbal> ged;
    std::optional<QString> gedBox; // boîte où archiver ; rien quand aucune n'est reliée
};

// Un signataire de l'établissement, dans l'ordre du formulaire.
struct BrouillonSignataire {
    std::optional<qint64> userId; // rien : une personne sans compte
    QString nom;
    QString qualite;

    friend bool operator==(const BrouillonSignataire &, const BrouillonSignataire &) = default;
};

// L'objet sous "data" ; un objet vide échoue sur "id".
ProcesVerbal lireProcesVerbalJson(const ValeurLue &objet);
// Toute valeur : un objet gardé entier, sinon un contenu vide.
ContenuProcesVerbal lireContenuProcesVerbalJson(const ValeurLue &valeur);
ArchiveProcesVerbal lireArchiveProcesVerbalJson(const ValeurLue &objet);
Signataire lireSignataireJson(const ValeurLue &objet);
