#pragma once

// Campagnes d'inventaire telles que le serveur les tient : zones à compter, équipes,
// compteurs et écarts constatés. Tout comptage se fait sur le serveur.

#include "model/enumerations.h"
#include "model/lecture.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Compteurs d'une campagne dans l'ordre du serveur ; un compteur absent vaut 0.
struct ResumeCampagne {
    CarteOrdonnee<qint64> compteurs;

    qint64 valeur(const QString &nom) const { return compteurs.valeur(nom, 0); }
};

struct MembreEquipe {
    qint64 id = 0; // l'affectation
    qint64 userId = 0;
    QString nom;
    qint64 passage = 1; // 2 : contre-comptage
};

struct ZoneCampagne {
    qint64 id = 0;
    qint64 lieuId = 0;
    QString libelle;
    QString statut = QStringLiteral("a_faire"); // « close » une fois le comptage clos
    bool recomptage = false;
    std::optional<QDateTime> recompteLe;
    qint64 attendus = 0;
    qint64 trouves = 0;
    qint64 manquants = 0;
    qint64 entrants = 0; // trouvés ici, attendus ailleurs
    qint64 nouveaux = 0; // trouvés sans fiche
    QList<MembreEquipe> equipe;
};

// Résumé du procès-verbal d'une campagne.
struct PvCampagne {
    QString numero;
    bool signe = false;
};

struct Campagne {
    qint64 id = 0;
    QString libelle;
    QString type = QStringLiteral("annuelle"); // « primaire », « annuelle », « tournante », « sondage »
    QDateTime dateArrete;                      // 1er janvier 2000 quand le serveur n'en donne pas
    StatutCampagne statut = StatutCampagne::brouillon;
    std::optional<QString> creePar;
    std::optional<QDateTime> ouverteLe;
    std::optional<QDateTime> terrainClosLe;
    std::optional<QDateTime> valideeLe;
    std::optional<QString> valideePar;
    std::optional<qint64> nbZones;
    std::optional<ResumeCampagne> resume;
    QList<ZoneCampagne> zones;
    std::optional<PvCampagne> pv; // rien : « PV à établir »
};

// Utilisateur du dossier qui peut compter ou signer.
struct AgentInventaire {
    qint64 id = 0;
    QString nom;
    QString role;
};

struct Ecart {
    qint64 id = 0;
    QString categorie; // « non_trouve », « deplace », « non_inscrit », ...
    QString libelle;
    QStringList decisionsPossibles;
    std::optional<qint64> bienId;
    std::optional<QString> bienNumero;
    std::optional<QString> bienDesignation;
    std::optional<QString> zone;
    std::optional<qint64> zoneId;
    Json detail = Json::object(); // propre à la catégorie : « code_lu », « suggestions »
    std::optional<QString> decision;
    Json parametres = Json::object(); // de la décision : « zone_id », « motif », « ecart_id »
    std::optional<QString> motif;
    std::optional<QString> decidePar;
    std::optional<QDateTime> decideLe;
};

Campagne lireCampagneJson(const ValeurLue &objet);
// Toute valeur : chaque entrée d'un objet, lue comme entier (0 à défaut).
ResumeCampagne lireResumeCampagneJson(const ValeurLue &valeur);
ZoneCampagne lireZoneCampagneJson(const ValeurLue &objet);
MembreEquipe lireMembreEquipeJson(const ValeurLue &objet);
AgentInventaire lireAgentInventaireJson(const ValeurLue &objet);
Ecart lireEcartJson(const ValeurLue &objet);
