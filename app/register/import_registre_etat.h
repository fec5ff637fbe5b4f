#pragma once

// L'état de l'assistant de reprise d'un registre et ses règles : lettres des colonnes,
// paramètres envoyés au serveur, import permis.

#include "api/envoi.h"
#include "model/import_registre.h"

#include <QString>

#include <optional>

enum class EtapeImport { fichier, colonnes, rapport };

struct EtatDialogueImportRegistre {
    EtapeImport etape = EtapeImport::fichier;
    std::optional<FichierNomme> fichierChoisi;
    std::optional<LectureImport> lecture;
    // Clé de rôle → indice de colonne (0 pour la première).
    CarteOrdonnee<qint64> correspondances;
    QString texteDateCumul;
    QString texteTolerance = QStringLiteral("100");
    bool ignorerErreurs = false;
    bool numeroPrincipal = false;
    std::optional<AnalyseImport> analyse;
    bool occupe = false;
    std::optional<QString> erreur;
};

// La lettre de tableur d'une colonne (0 : A, 25 : Z, 26 : AA, 702 : AAA…), sans limite de longueur.
QString lettreColonne(qint64 indice);
// « AA · Désignation », ou « AA · Colonne 27 » sous un titre vide.
QString libelleColonne(const QStringList &entete, qint64 indice);
// Le titre d'une colonne dans l'aperçu : son texte, ou « Colonne <k> » quand il est vide.
QString titreColonne(const QStringList &entete, qint64 indice);

// Les paramètres de l'analyse et de l'import ; rien, avec `erreur` écrite, quand il manque une
// colonne obligatoire ou que la date des cumuls ne se lit pas. Rien sans lecture.
std::optional<ParametresImport> parametresImport(EtatDialogueImportRegistre &etat);

// Une analyse à portée, sans message bloquant, au moins un bien, et les lignes en erreur écartées.
bool importAutorise(const EtatDialogueImportRegistre &etat);
bool numeroMappe(const EtatDialogueImportRegistre &etat);
// « Importer 10 biens », « Importer 1 bien », « Importer » pour aucun.
QString libelleImporter(qint64 aImporter);
// La case qui écarte les lignes en erreur : « Écarter les 3 lignes en erreur… », au singulier pour une.
QString texteEcarterLignes(qint64 enErreur);
// Les pastilles du rapport : « 3 biens à importer », « 2 lignes en erreur »…
struct PastilleImport {
    QString texte;
    int ton; // Ton, en entier pour garder ce fichier sans vues
};
QList<PastilleImport> pastillesRapport(const AnalyseImport &analyse);
// La ligne sous « Lignes à regarder ».
QString texteLignesARegarder(const AnalyseImport &analyse);
