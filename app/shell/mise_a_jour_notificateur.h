#pragma once

// Ce qui décide quand chercher, télécharger et installer une mise à jour, et l'état que
// montrent le bandeau et le pied de version.

#include "shell/mise_a_jour_service.h"
#include "socle/etat_async.h"
#include "socle/temps.h"

#include <QStringList>

#include <memory>
#include <optional>

enum class StatutMaj { inactif, recherche, aJour, disponible, telechargement, installation, erreur };

struct EtatMiseAJour {
    StatutMaj statut = StatutMaj::inactif;
    std::optional<ManifesteMiseAJour> manifeste;
    double progression = 0; // part de l'installateur reçue, de 0 à 1
    std::optional<QString> message;
    bool ignoree = false;

    bool operator==(const EtatMiseAJour &) const = default;
};

// Les champs donnés remplacent les anciens ; le manifeste est toujours gardé.
struct ChangementEtatMiseAJour {
    std::optional<StatutMaj> statut;
    std::optional<double> progression;
    std::optional<QString> message;
    std::optional<bool> ignoree;
    bool effacerMessage = false; // efface le message quoi qu'on donne d'autre
};
EtatMiseAJour copierEtatMiseAJour(const EtatMiseAJour &etat, const ChangementEtatMiseAJour &changement);

// Les notes du manifeste, une par ligne, rognées, sans lignes vides.
QStringList lignesNotes(const ManifesteMiseAJour &manifeste);

class NotificateurMiseAJour : public Notificateur<EtatMiseAJour> {
public:
    static constexpr std::chrono::milliseconds premiereRecherche{20'000};
    static constexpr std::chrono::milliseconds periodeRecherche{6 * 3600 * 1000};
    static constexpr std::chrono::milliseconds attenteAvantSortie{1'000};

    EtatMiseAJour construire() override;

    // Ne fait rien pendant une recherche, un téléchargement ou une installation. Aucune
    // erreur n'en sort.
    QCoro::Task<> verifierMiseAJour(bool manuelle = false);
    // Télécharge, vérifie et lance l'installateur, puis termine l'application. Aucune
    // erreur n'en sort : un échec passe à l'état erreur avec un texte français.
    QCoro::Task<> installerMiseAJour();
    void ignorerMiseAJour();

private:
    void progresser(qint64 recus, qint64 total);

    ServiceMiseAJourPtr service_;
    std::shared_ptr<FabriqueMinuteries> minuteries_;
    std::function<void()> quitter_;
    std::unique_ptr<Minuterie> premiere_;
    std::unique_ptr<Minuterie> periodique_;
    // Jeton de vie : une tâche qui reprend après la fin du notificateur n'y touche plus.
    std::shared_ptr<int> vie_ = std::make_shared<int>(0);
};

extern const ProviderNotifier<NotificateurMiseAJour> miseAJourProvider;

extern const ProviderAsync<VersionInstallee> versionInstalleeProvider;
