#pragma once

// L'état du domaine du registre : les biens et leurs pièces de chaque dossier. Semé depuis
// les fiches "biens/<id>.json" et "pieces-biens/<id>.json" du dossier d'exemple, puis
// complété de biens engendrés (toujours les mêmes) pour remplir plusieurs pages.

#include "socle/json.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

#include <functional>
#include <map>
#include <optional>
#include <utility>

class ContexteEssai;

struct RegistreDossier {
    std::map<qint64, Json> biens;              // par id croissant : l'ordre du registre
    std::map<qint64, Json> pieces;             // chaque pièce porte en plus "bien_id" et "fichier" (interne)
    std::map<qint64, QByteArray> octetsPieces; // les fichiers envoyés depuis le démarrage
    QString base;                              // "dossiers/<id>/" dans les données
    QList<Json> familles;
    QDate finExercice;
    QString prefixeNumero = QStringLiteral("EXE");
    qint64 prochainBien = 1;
    qint64 prochainePiece = 1;
    qint64 prochaineDepense = 1;
    int prochainNumero = 1;

    Json *bien(qint64 id);
    const Json *famille(qint64 id) const;
    QString nouveauNumero();
    // Le numéro d'un bien qui entre au registre : celui du modèle du dossier quand le domaine des
    // réglages l'a posé, sinon le suivant du préfixe.
    std::function<QString(const Json &bien)> numeroteur;
    QString numeroPour(const Json &bien) { return numeroteur ? numeroteur(bien) : nouveauNumero(); }
    // Pourquoi le modèle ne peut pas numéroter ce bien (un code qu'il demande manque) : le champ
    // en cause ("famille_id", "lieu_id", ou vide pour le dossier) et le message ; rien quand il le peut.
    std::function<std::optional<std::pair<QString, QString>>(const Json &bien)> refusNumero;
    std::optional<std::pair<QString, QString>> refusPour(const Json &bien) const
    {
        return refusNumero ? refusNumero(bien) : std::nullopt;
    }
    bool numeroPris(const QString &numero) const;
};

// Le registre d'un dossier, nul pour un dossier sans données.
RegistreDossier *registreDuDossier(ContexteEssai &contexte, qint64 dossier);

// Nombre de biens engendrés en plus des fiches du dossier d'exemple.
inline constexpr int biensEngendres = 320;

// Calculs : amortissement au mois de mise en service compris, arrondi au franc.
const Json *planDeNature(const Json &bien, const char *nature);
qint64 amortissementCumule(const Json &bien, const Json *plan, int annee);
// Ce que le cumul lit d'un bien et de son plan, lu une fois pour en calculer plusieurs années :
// les états d'un exercice en demandent quatre par bien et par plan.
struct PlanLu {
    bool amortissable = false;
    int anneeService = 0;
    int moisPremiereAnnee = 0;
    std::string methode;
    int duree = 0;
    qint64 base = 0;
    double coefficient = 2.0;
};
PlanLu lirePlan(const Json &bien, const Json *plan);
qint64 amortissementCumule(const PlanLu &plan, int annee);
// Recalcule "vnc" à la fin de l'exercice (nulle pour une fiche à compléter).
void recalculerBien(Json &bien, const QDate &finExercice);
// L'échéancier par exercice, au format de "GET biens/<id>/plan".
Json echeancierBien(const Json &bien);
// Rubrique du bilan d'un compte : ("AM", "Matériel, mobilier et actifs biologiques")…
std::pair<QString, QString> rubriqueDuCompte(const QString &compte);

// Ce que voit un compte qui ne voit pas les montants : les montants à null.
Json masquerMontants(Json bien);

// Les biens engendrés d'un dossier, ajoutés à ses fiches.
void engendrerBiens(RegistreDossier &registre, const QList<qint64> &lieuxOuverts, int nombre);
