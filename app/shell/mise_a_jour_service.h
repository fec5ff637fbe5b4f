#pragma once

// Le service de mises à jour : cherche le manifeste signé, télécharge et vérifie
// l'installateur, le lance. Il ne passe pas par le client de l'API.

#include "shell/mise_a_jour_manifeste.h"
#include "shell/mise_a_jour_reseau.h"
#include "socle/conteneur.h"
#include "socle/services_plateforme.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

// Réglages du build : adresse de base du site, segment de plate-forme, clé publique Ed25519.
// Les tests les remplacent pour parler au serveur factice avec leur propre clé.
struct ReglagesMiseAJour {
    QString adresseBase;
    QString plateforme;
    QString clePublique;
    DelaisMiseAJour delais;
};
extern const Provider<ReglagesMiseAJour> reglagesMiseAJourProvider;

struct ServiceMiseAJour {
    QString plateforme;
    QString clePublique;
    std::function<QCoro::Task<QString>(QUrl adresse)> telechargerManifeste;
    // Rien n'est écrit au-delà de tailleMax octets (la taille signée).
    std::function<QCoro::Task<FichierRecu>(QUrl adresse, QString fichier, qint64 tailleMax,
                                           SurProgression surProgression)>
        telechargerFichier;
    std::function<VersionInstallee()> lireVersionInstallee;
    std::function<QString()> dossierMisesAJour;
    // Démarre l'installateur sans l'attendre ; lève quand il n'a pas pu démarrer.
    std::function<QCoro::Task<>(QString fichier)> lancerInstallateur;
    QString adresseBase; // du site des mises à jour, sans "/" final
};
using ServiceMiseAJourPtr = std::shared_ptr<const ServiceMiseAJour>;

// Le service de l'application, fait des réglages, de la fabrique de minuteries, du lanceur
// de processus et des infos système du conteneur.
extern const Provider<ServiceMiseAJourPtr> serviceMiseAJourProvider;

// Termine l'application avec le code 0.
extern const Provider<std::function<void()>> quitterApplicationProvider;

// Les quatre options d'installation sans surveillance de l'installateur.
QStringList argumentsInstallateur();

QUrl adresseManifeste(const ServiceMiseAJour &service);

// Le manifeste d'une version plus récente, ou rien quand aucune n'est publiée.
// Lève ErreurMiseAJour (et rien d'autre, sauf un échec de lireVersionInstallee).
QCoro::Task<std::optional<ManifesteMiseAJour>> chercherManifeste(ServiceMiseAJourPtr service);

// Nom du fichier de l'installateur : dernier segment du chemin de l'adresse, sinon
// "Tavelin-" et la version.
// Le dossier où l'installateur est téléchargé : propre à l'utilisateur.
QString dossierMisesAJourPour(bool windows, const InfosSysteme &infos);
QString nomFichierInstallateur(const ManifesteMiseAJour &manifeste);

// Télécharge l'installateur dans le dossier des mises à jour et rend son chemin une fois
// sa taille et son SHA-256 vérifiés ; un fichier qui ne correspond pas est effacé.
QCoro::Task<QString> telechargerMiseAJour(ServiceMiseAJourPtr service, ManifesteMiseAJour manifeste,
                                          SurProgression surProgression);
