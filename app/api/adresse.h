#pragma once

// Adresse d'un serveur et empreintes de certificat. La forme normalisée d'une adresse sert
// partout : clients, sessions et clé de l'empreinte épinglée.

#include <QString>

#include <optional>

class QSslCertificate;

// Retire blancs, "/" finaux et un "/api" final ; sans schéma, ajoute "http://" pour un hôte
// local ou privé et "https://" sinon. Ne lève jamais.
QString normaliserAdresse(const QString &texte);

// Lève ErreurApi quand l'adresse est vide ou inutilisable (ni http ni https, hôte vide).
void validerAdresse(const QString &texte);

// Vrai quand le schéma analysé (en minuscules) est https : c'est lui, et non le texte tapé,
// qui décide de la vérification du certificat.
bool estAdresseHttps(const QString &adresse);

// "tavelin.empreinte." suivi de l'adresse normalisée.
QString cleEmpreinte(const QString &adresse);
// Vrai pour les deux adresses du service hébergé, une fois normalisées.
bool estAdresseServiceHeberge(const QString &adresse);

// SHA-256 des octets DER, 64 chiffres hexadécimaux majuscules.
QString empreinteCertificat(const QSslCertificate &certificat);

// Groupes de quatre caractères séparés par une espace ; seulement les `groupes` premiers si donné.
QString formaterEmpreinte(const QString &empreinte, std::optional<int> groupes = std::nullopt);
