#pragma once

// Les requêtes HTTP du service de mises à jour : chacune a son propre gestionnaire réseau,
// suit au plus cinq redirections (jamais de https vers http) et tient ses délais avec la
// fabrique de minuteries injectée.

#include "socle/temps.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>

// Échec technique d'une requête, que l'appelant traduit en ErreurMiseAJour.
class ErreurReseauMiseAJour : public std::runtime_error {
public:
    enum class Sorte {
        socket,    // pas de réseau, connexion refusée ou coupée, connexion trop longue
        delai,     // pas de réponse, ou plus rien ne vient
        tls,       // poignée de main TLS refusée
        protocole, // autre échec HTTP
    };
    ErreurReseauMiseAJour(Sorte s, const QString &detail) : std::runtime_error(detail.toStdString()), sorte(s) {}
    Sorte sorte;
};

struct DelaisMiseAJour {
    std::chrono::milliseconds connexionManifeste{15'000};
    // Attente de l'en-tête de la réponse, puis silence admis pendant le corps.
    std::chrono::milliseconds reponseManifeste{20'000};
    std::chrono::milliseconds connexionFichier{20'000};
    // Silence admis pendant le téléchargement de l'installateur.
    std::chrono::milliseconds inactiviteFichier{60'000};
};

// Ce que le téléchargement a écrit : le nombre d'octets et leur SHA-256, en minuscules.
struct FichierRecu {
    qint64 octets = 0;
    QString sha256;
    bool depasse = false; // interrompu : le corps allait au-delà de la taille permise
};

using SurProgression = std::function<void(qint64 recus, qint64 total)>;

// GET du manifeste avec "cache-control: no-cache" ; statut 200 exigé, corps en UTF-8 strict.
// Lève ErreurMiseAJour pour un autre statut, ErreurReseauMiseAJour pour un échec réseau.
QCoro::Task<QString> telechargerManifesteHttp(QUrl adresse, std::shared_ptr<FabriqueMinuteries> minuteries,
                                              DelaisMiseAJour delais);

// GET d'un fichier écrit au fil de l'eau (remplaçant son contenu), SHA-256 calculé en
// même temps ; surProgression(reçus, total) après chaque bloc, total -1 sans Content-Length.
// Au-delà de tailleMax octets, le téléchargement est interrompu et dit dépassé.
QCoro::Task<FichierRecu> telechargerFichierHttp(QUrl adresse, QString fichier, qint64 tailleMax,
                                                SurProgression surProgression,
                                                std::shared_ptr<FabriqueMinuteries> minuteries, DelaisMiseAJour delais);
