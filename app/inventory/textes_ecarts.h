#pragma once

// Les textes des écarts d'une campagne : catégories, situation constatée, libellés des décisions
// offertes et prises, suggestions de rapprochement. Le client ne sait pas quelle décision va
// avec quelle catégorie : il relaie les clés que le serveur propose.

#include "model/inventaire.h"
#include "ui/tons.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

class IndexLieux;

// Libellé pluriel (filtres), singulier (pastille) et ton d'une catégorie ; rien pour une
// catégorie inconnue.
std::optional<QString> libellesCategoriesEcart(const QString &categorie);
std::optional<QString> libelleCategorieEcart(const QString &categorie);
Ton tonCategorieEcart(const QString &categorie);
// La pastille d'un écart : le libellé de l'écart et le ton neutre pour une catégorie inconnue.
std::pair<QString, Ton> pastilleEcart(const Ecart &ecart);

// Les motifs de sortie et leurs libellés ; rien pour une clé inconnue.
std::optional<QString> libellesMotifsSortie(const QString &motif);
// Les motifs qu'une sortie de bien manquant peut prendre, dans l'ordre du choix.
QList<std::pair<QString, QString>> motifsSortieManquant();

// Le libellé de la zone de la campagne de cet id.
std::optional<QString> nomZoneCampagne(const QList<ZoneCampagne> &zones, std::optional<qint64> id);
// La désignation, le numéro, ou « Ce bien ».
QString nomBienEcart(const Ecart &ecart);
// Le titre de la carte : la désignation, « Code … » ou « Bien sans fiche ».
QString titreEcart(const Ecart &ecart);

// La situation constatée ; sans index des lieux, les chemins se lisent comme la catégorie le dit.
QString decrireSituationEcart(const Ecart &ecart, const IndexLieux *index, const QList<ZoneCampagne> &zones);
QString libelleBoutonDecision(const Ecart &ecart, const QString &decision);
QString libelleDecisionPrise(const Ecart &ecart, const QList<ZoneCampagne> &zones);
// « Aya Traoré · 10/01/2026 à 09:00 · « motif » » ; vide quand rien n'est connu.
QString auteurDecision(const Ecart &ecart);

struct SuggestionRapprochement {
    qint64 bienId = 0;
    QString designation;
    std::optional<QString> numero;
    QStringList raisons;
};
QList<SuggestionRapprochement> lireSuggestionsEcart(const Ecart &ecart);

// Les biens manquants qu'on peut rapprocher de cet écart : introuvables avec un bien, sans
// décision, ou déjà retrouvés par cet écart-ci.
QList<Ecart> candidatsRapprochement(const QList<Ecart> &ecarts, const Ecart &ecart);

// Le filtre du panneau : rien (tous), "a_decider" ou une catégorie. L'ordre du serveur reste.
QList<Ecart> filtrerEcarts(const QList<Ecart> &ecarts, const std::optional<QString> &filtre);
qint64 compterSansDecision(const QList<Ecart> &ecarts);
// L'en-tête : « Aucun écart », « Écarts · 3 · tous décidés », « Écarts · 3 · 1 à décider ».
QString enteteEcarts(const QList<Ecart> &ecarts);
// Les puces du filtre : (valeur, libellé), la première pour tous (valeur vide).
QList<std::pair<std::optional<QString>, QString>> pucesFiltreEcarts(const QList<Ecart> &ecarts);
