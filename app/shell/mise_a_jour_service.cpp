/*
 * Builds the update service from the container and holds its three steps: find a signed manifest,
 * download the installer, start it. The service is a set of functions bound to the timer factory,
 * the process launcher and the system information, so chercherManifeste and telechargerMiseAJour
 * reach the network only through its fields. Network failures are turned into user-facing messages
 * here, the manifest search covering every kind and the download only two. A caller passes the
 * manifest returned by the search to the download, then gives the resulting path to
 * lancerInstallateur.
 */
#include "shell/mise_a_jour_service.h"

#include "config.h"
#include "socle/services_plateforme.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Parameters are taken by value because a coroutine keeps its own copies in its frame, whereas
// references could outlive what they point to.
QCoro::Task<> lancerInstallateurDetache(std::shared_ptr<LanceurProcessus> lanceur, QString fichier)
{
    // Sans interpréteur de commandes : le chemin et les options passent tels quels.
    if (!lanceur->lancerDetache(QDir::toNativeSeparators(fichier), argumentsInstallateur()))
        throw std::runtime_error("l'installateur n'a pas pu démarrer");
    // This statement makes the function a coroutine: the exception above is therefore stored in
    // the task and reaches whoever awaits it, not the code that merely creates the task.
    co_return;
}

} // namespace

const Provider<ReglagesMiseAJour> reglagesMiseAJourProvider{[](Ref &) {
    return ReglagesMiseAJour{QString::fromUtf8(config::adresseMisesAJour),
                             QString::fromUtf8(config::plateformeMisesAJour),
                             QString::fromUtf8(config::clePubliqueMisesAJour), DelaisMiseAJour{}};
}};

// The lambdas capture shared pointers and the delays by value, never ref, so they stay usable
// after this function has returned. The service is filled while still mutable and then handed out
// as a pointer to const.
const Provider<ServiceMiseAJourPtr> serviceMiseAJourProvider{[](Ref &ref) -> ServiceMiseAJourPtr {
    const ReglagesMiseAJour reglages = ref.lire(reglagesMiseAJourProvider);
    const std::shared_ptr<FabriqueMinuteries> minuteries = ref.lire(fabriqueMinuteriesProvider);
    const std::shared_ptr<LanceurProcessus> lanceur = ref.lire(lanceurProcessusProvider);
    const std::shared_ptr<InfosSysteme> infos = ref.lire(infosSystemeProvider);
    const DelaisMiseAJour delais = reglages.delais;

    auto service = std::make_shared<ServiceMiseAJour>();
    service->plateforme = reglages.plateforme;
    service->clePublique = reglages.clePublique;
    service->adresseBase = reglages.adresseBase;
    service->telechargerManifeste = [minuteries, delais](QUrl adresse) {
        return telechargerManifesteHttp(std::move(adresse), minuteries, delais);
    };
    service->telechargerFichier = [minuteries, delais](QUrl adresse, QString fichier, qint64 tailleMax,
                                                       SurProgression surProgression) {
        return telechargerFichierHttp(std::move(adresse), std::move(fichier), tailleMax, std::move(surProgression),
                                      minuteries, delais);
    };
    service->lireVersionInstallee = [] {
        return versionDepuisTextes(QString::fromUtf8(config::version), QString::number(config::numeroBuild));
    };
    // The platform is fixed at compile time here, but passed as an ordinary argument so that both
    // branches of dossierMisesAJourPour compile and can be called on any system.
    service->dossierMisesAJour = [infos] {
#ifdef Q_OS_WIN
        constexpr bool windows = true;
#else
        constexpr bool windows = false;
#endif
        return dossierMisesAJourPour(windows, *infos);
    };
    service->lancerInstallateur = [lanceur](QString fichier) {
        return lancerInstallateurDetache(lanceur, std::move(fichier));
    };
    return service;
}};

const Provider<std::function<void()>> quitterApplicationProvider{[](Ref &ref) {
    const std::shared_ptr<InfosSysteme> infos = ref.lire(infosSystemeProvider);
    return std::function<void()>([infos] { infos->quitter(0); });
}};

QString dossierMisesAJourPour(bool windows, const InfosSysteme &infos)
{
    // Le dossier temporaire de Windows est celui de l'utilisateur ; ailleurs, /tmp est partagé et
    // un autre compte pourrait y créer le dossier d'avance : celui des données de l'utilisateur.
    if (windows)
        return QDir(infos.dossierTemporaire()).filePath(QStringLiteral("Tavelin-mises-a-jour"));
    return QDir(infos.dossierDonneesApplication()).filePath(QStringLiteral("mises-a-jour"));
}

QStringList argumentsInstallateur()
{
    return {QStringLiteral("/VERYSILENT"), QStringLiteral("/SUPPRESSMSGBOXES"), QStringLiteral("/NORESTART"),
            QStringLiteral("/SP-")};
}

// All final slashes are removed before joining, so a base ending in "//" still gives a single
// slash before "maj". An empty base simply skips the loop.
QUrl adresseManifeste(const ServiceMiseAJour &service)
{
    QString base = service.adresseBase;
    while (base.endsWith(u'/'))
        base.chop(1);
    return QUrl(base + QStringLiteral("/maj/") + service.plateforme + QStringLiteral("/latest.json"));
}

// The service is held by value, which keeps it alive while the download is suspended. Download and
// parsing share one try block; the signature check and the reading of the installed version stay
// outside it, so a failure to read that version reaches the caller unchanged.
QCoro::Task<std::optional<ManifesteMiseAJour>> chercherManifeste(ServiceMiseAJourPtr service)
{
    using Sorte = ErreurReseauMiseAJour::Sorte;
    ManifesteMiseAJour manifeste;
    try {
        const QString texte = co_await service->telechargerManifeste(adresseManifeste(*service));
        manifeste = lireManifeste(analyserJson(texte.toUtf8()));
    } catch (const ErreurMiseAJour &) {
        // This handler must come before the catch-all, which would otherwise replace a precise
        // message, such as the one for a bad HTTP status, with the generic one.
        throw;
    } catch (const ErreurReseauMiseAJour &e) {
        switch (e.sorte) {
        case Sorte::socket:
            throw ErreurMiseAJour(
                QStringLiteral("Pas de connexion à internet : la recherche des mises à jour reprendra plus tard."));
        case Sorte::delai:
            throw ErreurMiseAJour(QStringLiteral("Le site des mises à jour ne répond pas."));
        case Sorte::tls:
            throw ErreurMiseAJour(QStringLiteral("Connexion sécurisée au site des mises à jour impossible."));
        case Sorte::protocole:
            // Leaves the switch for the generic message below, the same one that a parsing failure
            // gets.
            break;
        }
        throw ErreurMiseAJour(QStringLiteral("Fichier de version illisible."));
    } catch (...) {
        throw ErreurMiseAJour(QStringLiteral("Fichier de version illisible."));
    }

    // La signature passe avant tout : une version non signée n'est jamais comparée.
    if (!verifierSignature(manifeste, service->clePublique))
        throw ErreurMiseAJour(QStringLiteral("Mise à jour refusée : elle n’est pas signée par l’éditeur de Tavelin."));
    // Only the build number decides, not the version text: with build 41 installed, a manifest for
    // 42 is returned, while 41 or 40 gives nothing.
    if (manifeste.build > service->lireVersionInstallee().build)
        co_return manifeste;
    co_return std::nullopt;
}

// The name comes from the decoded address, so separators hidden by percent-encoding are visible
// when they are replaced: a last segment "a%5Cb.exe" becomes "a_b.exe". The replacement also runs
// on the fallback name, since a version could contain a slash.
QString nomFichierInstallateur(const ManifesteMiseAJour &manifeste)
{
    QString nom = QUrl(manifeste.url).fileName(QUrl::FullyDecoded);
    if (nom.isEmpty() || nom == QLatin1String(".") || nom == QLatin1String(".."))
        nom = QStringLiteral("Tavelin-") + manifeste.version;
    // Le nom reste dans le dossier des mises à jour.
    nom.replace(u'/', u'_').replace(u'\\', u'_');
    return nom;
}

// The path is returned only once the file on disk matches the manifest; starting the installer is
// left to the caller. The manifest must be the one accepted by chercherManifeste, because the
// signature is not checked again here.
QCoro::Task<QString> telechargerMiseAJour(ServiceMiseAJourPtr service, ManifesteMiseAJour manifeste,
                                          SurProgression surProgression)
{
    using Sorte = ErreurReseauMiseAJour::Sorte;
    const QString dossier = service->dossierMisesAJour();
    // mkpath also succeeds when the folder already exists, so a second download reuses it.
    if (!QDir().mkpath(dossier))
        throw std::runtime_error("dossier des mises à jour impossible à créer : " + dossier.toStdString());
    const QString fichier = QDir(dossier).filePath(nomFichierInstallateur(manifeste));

    FichierRecu recu;
    try {
        // A negative announced size becomes a limit of 0; the size comparison below then fails, as
        // no file has a negative length.
        recu = co_await service->telechargerFichier(QUrl(manifeste.url), fichier, qMax<qint64>(0, manifeste.size),
                                                    std::move(surProgression));
    } catch (const ErreurReseauMiseAJour &e) {
        if (e.sorte == Sorte::socket)
            throw ErreurMiseAJour(QStringLiteral("Connexion perdue pendant le téléchargement : réessayez."));
        if (e.sorte == Sorte::delai)
            throw ErreurMiseAJour(QStringLiteral("Le téléchargement s’est arrêté : réessayez."));
        // TLS and protocol failures leave here as ErreurReseauMiseAJour, so the caller has to
        // handle that type as well as ErreurMiseAJour.
        throw;
    }

    // La longueur d'abord ; l'empreinte seulement quand elle correspond.
    const bool conforme = !recu.depasse && QFileInfo(fichier).size() == manifeste.size &&
                          recu.sha256.toLower() == manifeste.sha256.toLower();
    // The size is read from the disk rather than from the byte count received, and the digests are
    // compared in lower case because the manifest may write its own in capitals.
    if (!conforme) {
        QFile::remove(fichier);
        throw ErreurMiseAJour(
            QStringLiteral("Fichier téléchargé incomplet ou modifié : il a été effacé sans être ouvert."));
    }
    co_return fichier;
}
