#pragma once

// L'état du domaine des réglages : les réglages de chaque dossier (semés depuis
// "reglages.json"), leur modèle de numéros d'inventaire et ses compteurs, et le lien vers la
// Box documentaire (semé depuis "ged.json").

#include "socle/json.h"

#include <QDate>
#include <QHash>
#include <QString>

#include <optional>
#include <utility>

class ContexteEssai;
struct RegistreDossier;

struct ReglagesEssai {
    Json reglages = Json::object();          // l'objet sous "data", "numerotation" comprise
    std::optional<Json> lien;                // l'objet sous "data" du lien, rien sans lien
    QHash<QString, qint64> compteursPrefixe; // portée « prefixe » : prochain compteur par préfixe
};

// Les réglages d'un dossier, nuls pour un dossier sans données.
ReglagesEssai *reglagesDuDossier(ContexteEssai &contexte, qint64 dossier);

// Le numéro que le modèle donne pour ces codes et ce compteur, comme le serveur le calcule.
QString composerNumeroEssai(const Json &segments, const QString &dossier, const QString &famille, const QString &site,
                            qint64 compteur, const QDate &jour = QDate::currentDate());

// Le prochain numéro d'inventaire d'un bien selon le modèle du dossier (famille par
// "famille_id", site : le lieu racine de "lieu_id") ; le compteur avance et les numéros déjà
// pris sont sautés. À appeler une fois par bien qui entre au registre sans numéro tapé.
QString prochainNumeroInventaire(ContexteEssai &contexte, qint64 dossier, const Json &bien);

// Ce qui empêche le modèle du dossier de numéroter ce bien : un élément de code (famille, site,
// dossier) qui rendrait une pièce vide. Le champ en cause ("famille_id", "lieu_id", vide pour le
// dossier) et le message du refus ; rien quand le numéro se compose.
std::optional<std::pair<QString, QString>> refusNumeroInventaire(ContexteEssai &contexte, qint64 dossier,
                                                                 const Json &bien);

// Le numéro qui viendrait ensuite, sans rien avancer : l'"exemple" des réglages.
QString exempleNumeroInventaire(ContexteEssai &contexte, qint64 dossier);
