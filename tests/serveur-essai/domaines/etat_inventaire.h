#pragma once

// L'état du domaine des inventaires : les campagnes de chaque dossier avec leurs zones, leurs
// équipes, les relevés reçus du terrain et les écarts posés à la clôture du terrain. Semé depuis
// "campagnes.json", "campagnes/<id>.json" et "campagnes/<id>/ecarts.json" ;
// les agents sont les utilisateurs du dossier (ses accès).

#include "socle/json.h"

#include <QHash>
#include <QList>

#include <map>

class ContexteEssai;

struct CampagneEssai {
    Json donnees;      // sans "zones" ni "resume"
    QList<Json> zones; // chacune avec "equipe"
    QList<Json> ecarts;
    // Relevés du terrain par zone : {"code", "etat", "passage"}.
    QHash<qint64, QList<Json>> releves;
    Json resume;          // semé, ou recalculé à chaque changement
    bool calcule = false; // faux : chiffres semés, gardés tant que rien ne change

    QString statut() const;
    Json *zone(qint64 id);
    Json *ecart(qint64 id);
};

struct InventaireDossier {
    std::map<qint64, CampagneEssai> campagnes;
    QList<Json> agents;
    qint64 prochaineCampagne = 1;
    qint64 prochaineZone = 1;
    qint64 prochaineAffectation = 1;
    qint64 prochainEcart = 1;
};

InventaireDossier *inventaireDuDossier(ContexteEssai &contexte, qint64 dossier);

// Les chiffres des zones et le résumé, comptés sur le registre et les relevés du moment.
void recalculerCampagne(ContexteEssai &contexte, qint64 dossier, CampagneEssai &campagne);
// Le résumé de la campagne, calculé de ses zones et de ses écarts tels qu'ils sont.
void calculerResume(ContexteEssai &contexte, qint64 dossier, CampagneEssai &campagne);
// Les écarts de la clôture du terrain : relevés rapprochés du registre.
void poserEcarts(ContexteEssai &contexte, qint64 dossier, InventaireDossier &inventaire, CampagneEssai &campagne);
// La validation : chaque décision appliquée au registre ; rend le bilan.
Json appliquerDecisions(ContexteEssai &contexte, qint64 dossier, CampagneEssai &campagne);
// La campagne telle que le client la lit.
Json vueCampagne(const CampagneEssai &campagne, bool avecZones);
// La campagne en cours (ouverte ou au terrain clos, la plus récente) comme le tableau de bord et
// les statistiques la montrent, comptée sur ses zones et ses écarts ; null sans campagne en cours.
Json campagneEnCours(ContexteEssai &contexte, qint64 dossier);
