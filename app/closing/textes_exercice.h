#pragma once

// Les textes de l'écran de clôture et de ses actions, calculés à part de leurs vues : bandeau
// d'état, cartes de chiffres, anomalies, simulation et résultat du recalcul, contrôles de la
// clôture, messages d'ouverture.

#include "model/amortissements.h"
#include "model/exercice.h"
#include "model/notes_annexes.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// --- Bandeau d'état
// « du 01/01/2025 au 31/12/2025 ».
QString periodeExercice(const Exercice &exercice);
// La ligne en gras du bandeau, ouvert ou clos.
QString titreBandeauExercice(const Exercice &exercice);
QString texteBandeauExercice(const Exercice &exercice);
// « Ouvrir l’exercice 2026 » après un exercice civil, sinon « Ouvrir l’exercice suivant ».
QString libelleOuvrirSuivant(const Exercice &exercice);
// Vrai pour le dernier exercice de la liste, clos, quand on peut calculer.
bool peutOuvrirSuivant(const Exercice &exercice, const QList<Exercice> &exercices, bool peutCalculer);
// Le premier jour de l'exercice qui suit.
QDate debutExerciceSuivant(const Exercice &exercice);

// --- Chiffres
struct CarteChiffreEtat {
    QString titre;
    QString valeur;
    QString sousTitre;
};
QList<CarteChiffreEtat> cartesChiffresExercice(const TotauxDotations &totaux, const NotesAnnexes &notes);
// Titre en gras puis une ligne par anomalie (cinq au plus), puis « … et n autre(s). ».
QStringList textesAnomalies(const QList<Anomalie> &anomalies);

// --- Recalcul
QString formaterChangement(qint64 avant, qint64 apres);
QString titreSimulation(const RecalculDotations &simulation);
std::optional<QString> anomaliesSimulation(const RecalculDotations &simulation);
QString ligneChangement(const ChangementDotation &changement);
// « … et 15 autres. » quand la liste est plus courte que le nombre annoncé.
std::optional<QString> resteChangements(const RecalculDotations &simulation);
QString titreResultatRecalcul(const RecalculDotations &resultat);
QString titreEcartsRecalcul(qsizetype ecarts);
QString ligneEcartRecalcul(const EcartRecalcul &ecart);
QString libelleFiche(const std::optional<QString> &numero, const std::optional<qint64> &bien);

// --- Ouverture et clôture
QString messageExerciceOuvert(const Exercice &ouvert, const RecalculDotations &calcul);
// Le premier exercice commencé avant celui-ci et encore ouvert : il bloque la clôture.
std::optional<Exercice> exerciceOuvertAvant(const Exercice &exercice, const QList<Exercice> &exercices);
QString verificationExercicesPrecedents(const std::optional<Exercice> &ouvertAvant);
QString verificationAnomalies(qsizetype anomalies);
