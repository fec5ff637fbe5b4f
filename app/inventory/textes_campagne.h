#pragma once

// Les textes et les tons des campagnes, partagés par la liste, la page et ses sections : rien ici
// ne lit le serveur, tout part de la campagne reçue.

#include "model/inventaire.h"
#include "ui/tons.h"

#include <QList>
#include <QSet>
#include <QString>

#include <optional>
#include <utility>

// Les quatre sortes de campagne, dans l'ordre du choix.
const QList<std::pair<QString, QString>> &typesCampagne();
// « Inventaire annuel » ; le texte brut pour une sorte inconnue.
QString libelleTypeCampagne(const QString &type);
Ton tonStatutCampagne(StatutCampagne statut);
// « 1 zone », « 2 zones » ; de même pour les autres mots au pluriel en « s ».
QString compterAvecS(qint64 nombre, const QString &mot);

// La ligne de la liste des campagnes.
struct LigneCampagne {
    qint64 id = 0;
    QString libelle;
    QString detail; // « Inventaire annuel · arrêté au 31/12/2025 · 2 zones »
    QString etat;   // « Ouverte le 05/01/2026 »
    bool enCours = false;
    std::optional<std::pair<QString, Ton>> pv; // campagne validée seulement
    QString statut;
    Ton tonStatut = Ton::neutre;
};
LigneCampagne construireLigneCampagne(const Campagne &campagne);

// La ligne sous le titre de la page : sorte, arrêté, zones, agents, dates.
QString descriptionCampagne(const Campagne &campagne);
// Les agents comptés une fois, quelle que soit la zone.
QSet<qint64> agentsDistincts(const Campagne &campagne);
// Le message de la confirmation d'ouverture, avec les zones sans agent.
QString messageOuvertureCampagne(const Campagne &campagne);
// Le message de la confirmation de validation.
QString messageValidationCampagne(qint64 ecarts);
// L'info-bulle de « Valider la campagne » ; vide sans écart en attente.
QString infoBulleValidation(qint64 enAttente);
// L'avis des biens rangés hors des zones choisies.
QString avisHorsZones(qint64 horsZones);
// Le nombre de catégories d'écart du résumé, sommées.
qint64 sommeEcartsResume(const ResumeCampagne &resume);
// Les huit catégories d'écart, dans l'ordre des filtres.
const QStringList &categoriesEcart();

// Le bilan d'une validation : (compteur, libellé) dans l'ordre du dialogue.
const QList<std::pair<QString, QString>> &libellesBilanValidation();

// Une zone de la campagne : son nom (dernière partie du libellé), son état et son avancement.
QString nomZone(const ZoneCampagne &zone);
std::pair<QString, Ton> etatZoneCampagne(const ZoneCampagne &zone, StatutCampagne statut);
// Remplissage de la barre d'une zone, entre 0 et 1.
double remplissageZone(const ZoneCampagne &zone);
// « 1 manquant · 2 venus d’ailleurs · 3 nouveaux » ; vide quand tout est à 0.
QString detailZone(const ZoneCampagne &zone);

// Le sous-titre du choix des zones : « 2 lieux choisis ».
QString sousTitreZonesChoisies(qint64 nombre);
