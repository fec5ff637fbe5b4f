#pragma once

// Le manifeste signé du site des mises à jour (« latest.json ») : lecture, écriture,
// texte signé et vérification Ed25519.

#include "socle/json.h"

#include <QString>

#include <optional>
#include <stdexcept>

// L'échec du service de mises à jour : un texte français montré tel quel, jamais comme
// une erreur de l'API.
class ErreurMiseAJour : public std::runtime_error {
public:
    explicit ErreurMiseAJour(const QString &texte) : std::runtime_error(texte.toStdString()), message(texte) {}
    QString message;
};

struct ManifesteMiseAJour {
    QString version;
    qint64 build = 0;
    QString url;
    QString sha256; // toujours en minuscules
    qint64 size = 0;
    bool mandatory = false;
    QString notes;
    std::optional<QString> date;
    std::optional<QString> signature; // base64 standard des 64 octets de la signature

    bool operator==(const ManifesteMiseAJour &) const = default;
};

// Le programme installé.
struct VersionInstallee {
    qint64 build = 0;
    QString version;

    bool operator==(const VersionInstallee &) const = default;
};

// Version et numéro de build tels que la plate-forme les donne ; un numéro qui n'est pas
// un entier vaut 0.
VersionInstallee versionDepuisTextes(const QString &version, const QString &build);

// Lit l'objet JSON du manifeste ; lève std::invalid_argument quand une clé obligatoire
// manque, vaut null ou n'a pas le bon type.
ManifesteMiseAJour lireManifeste(const Json &objet);
Json ecrireManifeste(const ManifesteMiseAJour &manifeste);

// "tavelin-update|" puis version, build, url, sha256, size, mandatory et notes séparés par "|".
QString texteSigne(const ManifesteMiseAJour &manifeste);

// Vrai seulement pour une signature Ed25519 valable de texteSigne par cette clé (32 octets
// en base64 standard). Ne lève jamais : toute anomalie donne faux.
bool verifierSignature(const ManifesteMiseAJour &manifeste, const QString &clePublique);
