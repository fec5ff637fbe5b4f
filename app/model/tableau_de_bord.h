#pragma once

// Résumés d'un dossier que le serveur livre tout faits : le tableau de bord et les
// statistiques du registre, lus depuis la réponse entière.

#include "model/enumerations.h"
#include "model/lecture.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

struct ExerciceTableauDeBord {
    QString libelle;
    std::optional<QDateTime> fin;
    bool cloture = false;
};

struct PosteChiffres {
    QString code; // poste du bilan, AE à AN
    QString libelle;
    qint64 biens = 0;
    std::optional<qint64> vnc; // rien quand les montants ne sont pas donnés
};

struct ChiffresTableauDeBord {
    qint64 biens = 0;
    qint64 composants = 0;
    qint64 aQualifier = 0;
    qint64 sortis = 0;
    std::optional<qint64> valeurOrigine;
    std::optional<qint64> valeurNette;
    std::optional<qint64> dotations;
    std::optional<qint64> totalementAmortis;
    QList<PosteChiffres> postes;
};

struct InventaireTableauDeBord {
    qint64 id = 0;
    QString libelle;
    StatutCampagne statut = StatutCampagne::brouillon;
    std::optional<QDateTime> dateArrete;
    qint64 zones = 0;
    qint64 zonesCloses = 0;
    std::optional<qint64> attendus;
    std::optional<qint64> trouves;
    std::optional<qint64> ecartsADecider;
    std::optional<QString> pvNumero;
    std::optional<QString> pvStatut;
};

struct CibleNavigation {
    QString ecran; // « bien », « campagne », « registre », « etiquettes », « cloture », ...
    std::optional<qint64> id;
    std::optional<QString> statut;
};

struct ElementTache {
    QString texte;
    std::optional<QString> detail;
    std::optional<CibleNavigation> cible;
};

struct TacheAFaire {
    QString cle;
    qint64 nombre = 0;
    QString titre;
    std::optional<QString> detail;
    QString ton = QStringLiteral("info"); // nom de ton : « warn », « marque », « err », sinon info
    std::optional<CibleNavigation> cible;
    QList<ElementTache> elements;
};

struct ActiviteRecente {
    QString libelle;
    std::optional<QDateTime> quand;
    std::optional<QString> par; // rien quand c'est le système
    std::optional<ElementTache> objet;
};

struct TableauDeBord {
    ExerciceTableauDeBord exercice;
    std::optional<ChiffresTableauDeBord> chiffres;
    std::optional<InventaireTableauDeBord> inventaire;
    QList<TacheAFaire> aFaire;
    std::optional<QList<ActiviteRecente>> activite; // rien : pas de carte d'activité
};

struct InventaireStatistiques {
    QString libelle;
    qint64 attendus = 0;
    qint64 trouves = 0;
};

struct StatistiquesBiens {
    std::optional<QDateTime> finExercice;
    qint64 biens = 0;
    qint64 composants = 0;
    qint64 aQualifier = 0;
    qint64 sortis = 0;
    std::optional<qint64> valeurOrigine;
    std::optional<qint64> valeurNette;
    std::optional<InventaireStatistiques> inventaire;
};

TableauDeBord lireTableauDeBordJson(const ValeurLue &reponse);
StatistiquesBiens lireStatistiquesJson(const ValeurLue &reponse);

ExerciceTableauDeBord lireExerciceTableauDeBordJson(const ValeurLue &valeur);
ChiffresTableauDeBord lireChiffresTableauDeBordJson(const ValeurLue &objet);
PosteChiffres lirePosteChiffresJson(const ValeurLue &objet);
InventaireTableauDeBord lireInventaireTableauDeBordJson(const ValeurLue &objet);
TacheAFaire lireTacheAFaireJson(const ValeurLue &objet);
ElementTache lireElementTacheJson(const ValeurLue &objet);
// Toute valeur, lue comme un objet ; rien sans "ecran".
std::optional<CibleNavigation> lireCibleNavigationJson(const ValeurLue &valeur);
ActiviteRecente lireActiviteRecenteJson(const ValeurLue &objet);
InventaireStatistiques lireInventaireStatistiquesJson(const ValeurLue &objet);
