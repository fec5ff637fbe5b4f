/*
 * Drives the update from search to download to installation, publishing each step as a new state.
 * The timers and the manual search share one coroutine, and the busy statuses keep a second search
 * or installation from starting during the first. Each of the two coroutines copies what it needs
 * into locals before its first wait, because the notifier may be destroyed meanwhile. After a
 * wait, the token vie_ must be tested before any member is touched.
 */
#include "shell/mise_a_jour_notificateur.h"

#include "socle/taches.h"

#include <algorithm>

namespace {

bool occupe(StatutMaj statut)
{
    return statut == StatutMaj::recherche || statut == StatutMaj::telechargement || statut == StatutMaj::installation;
}

} // namespace

EtatMiseAJour copierEtatMiseAJour(const EtatMiseAJour &etat, const ChangementEtatMiseAJour &changement)
{
    EtatMiseAJour copie = etat;
    if (changement.statut)
        copie.statut = *changement.statut;
    if (changement.progression)
        copie.progression = *changement.progression;
    if (changement.message)
        copie.message = *changement.message;
    if (changement.ignoree)
        copie.ignoree = *changement.ignoree;
    // Comes after the message has been copied, so that clearing wins when both are given.
    if (changement.effacerMessage)
        copie.message.reset();
    return copie;
}

QStringList lignesNotes(const ManifesteMiseAJour &manifeste)
{
    QStringList lignes;
    const QStringList morceaux = manifeste.notes.split(u'\n');
    for (const QString &morceau : morceaux) {
        // "A\r\n\r\n B" gives the two lines "A" and "B".
        const QString ligne = morceau.trimmed(); // le retour chariot d'une fin de ligne CRLF part aussi
        if (!ligne.isEmpty())
            lignes << ligne;
    }
    return lignes;
}

EtatMiseAJour NotificateurMiseAJour::construire()
{
    // Read once and kept, so the coroutines can copy these members without going back to the
    // container.
    service_ = ref().lire(serviceMiseAJourProvider);
    minuteries_ = ref().lire(fabriqueMinuteriesProvider);
    quitter_ = ref().lire(quitterApplicationProvider);

    // 20 s après la création, puis toutes les 6 heures à compter du même instant.
    premiere_ = minuteries_->creer();
    // Capturing this is enough, because the notifier owns the timer and destroys it along with
    // itself.
    premiere_->surEcheance = [this] { lancer(verifierMiseAJour(false)); };
    premiere_->demarrer(premiereRecherche, false);
    periodique_ = minuteries_->creer();
    periodique_->surEcheance = [this] { lancer(verifierMiseAJour(false)); };
    periodique_->demarrer(periodeRecherche, true);
    return EtatMiseAJour{};
}

QCoro::Task<> NotificateurMiseAJour::verifierMiseAJour(bool manuelle)
{
    if (occupe(etat().statut))
        co_return;
    // A copy taken before the status changes: it is what a failed automatic search goes back to,
    // and it holds the refused build for the comparison below.
    const EtatMiseAJour precedent = etat();
    definirEtat(copierEtatMiseAJour(precedent, {.statut = StatutMaj::recherche, .effacerMessage = true}));

    // The weak pointer expires when vie_ is destroyed with the notifier. The local service pointer
    // keeps the service alive throughout the wait, whatever happens to the member.
    const std::weak_ptr<int> vie = vie_;
    const ServiceMiseAJourPtr service = service_;
    std::optional<ManifesteMiseAJour> trouve;
    std::optional<QString> echec;
    try {
        trouve = co_await chercherManifeste(service);
    } catch (const ErreurMiseAJour &e) {
        echec = e.message;
    } catch (...) {
        // Sans quoi l'état resterait « recherche » et plus aucune recherche ne partirait.
        echec = QStringLiteral("La recherche des mises à jour a échoué : réessayez plus tard.");
    }
    if (vie.expired())
        co_return;

    if (echec) {
        // Only a search the user asked for reports its failure. An automatic one goes back to
        // disponible if a manifest was known, or to inactif, and the refusal flag is kept.
        if (manuelle)
            definirEtat(EtatMiseAJour{StatutMaj::erreur, precedent.manifeste, 0, echec, false});
        else
            definirEtat(copierEtatMiseAJour(
                precedent, {.statut = precedent.manifeste ? StatutMaj::disponible : StatutMaj::inactif}));
        co_return;
    }
    if (!trouve) {
        // The manifest goes too, and any earlier refusal with it.
        definirEtat(EtatMiseAJour{StatutMaj::aJour, std::nullopt, 0, std::nullopt, false});
        co_return;
    }
    // Un refus vaut pour ce build, jusqu'à une recherche manuelle.
    const bool ignoree =
        !manuelle && precedent.manifeste && precedent.manifeste->build == trouve->build && precedent.ignoree;
    // ignoree is worked out before this line because trouve is moved from here. If build 57 was
    // refused, an automatic search that finds 57 again keeps it hidden; build 58 is shown, and so
    // is 57 after a manual search.
    definirEtat(EtatMiseAJour{StatutMaj::disponible, std::move(trouve), 0, std::nullopt, ignoree});
}

QCoro::Task<> NotificateurMiseAJour::installerMiseAJour()
{
    // The error state passes this test, which is what makes a retry possible.
    if (!etat().manifeste || occupe(etat().statut))
        co_return;
    definirEtat(
        copierEtatMiseAJour(etat(), {.statut = StatutMaj::telechargement, .progression = 0.0, .effacerMessage = true}));

    const std::weak_ptr<int> vie = vie_;
    const ServiceMiseAJourPtr service = service_;
    // Copied, so the download does not depend on a state that each progress report replaces.
    const ManifesteMiseAJour manifeste = *etat().manifeste;
    const std::shared_ptr<FabriqueMinuteries> minuteries = minuteries_;
    const std::function<void()> quitter = quitter_;

    // Tout échec de ces étapes mène à l'état erreur avec un texte : jamais de bandeau bloqué
    // en téléchargement ou en installation.
    QString fichier;
    std::optional<QString> echec;
    try {
        // The callback carries its own copy of the token, since a report can arrive once the
        // notifier is gone.
        SurProgression surProgression = [this, vie](qint64 recus, qint64 total) {
            if (!vie.expired())
                progresser(recus, total);
        };
        fichier = co_await telechargerMiseAJour(service, manifeste, std::move(surProgression));
    } catch (const ErreurMiseAJour &e) {
        echec = e.message;
    } catch (...) {
        echec = QStringLiteral("Le téléchargement de la mise à jour a échoué : réessayez.");
    }
    if (vie.expired())
        co_return;
    if (echec) {
        // Copying the current state keeps the manifest, which the banner needs to show the error
        // and a retry needs to start.
        definirEtat(copierEtatMiseAJour(etat(), {.statut = StatutMaj::erreur, .message = echec}));
        co_return;
    }

    // Set to 1 explicitly, because a download of unknown length has never moved the bar.
    definirEtat(copierEtatMiseAJour(etat(), {.statut = StatutMaj::installation, .progression = 1.0}));
    try {
        co_await service->lancerInstallateur(fichier);
    } catch (const ErreurMiseAJour &e) {
        echec = e.message;
    } catch (...) {
        echec = QStringLiteral("Le programme d’installation n’a pas pu démarrer : réessayez.");
    }
    if (echec) {
        // Here the token only guards the state. When the installer has started, the coroutine goes
        // on even without the notifier, since the rest uses locals only.
        if (!vie.expired())
            definirEtat(copierEtatMiseAJour(etat(), {.statut = StatutMaj::erreur, .message = echec}));
        co_return;
    }

    // L'installateur remplace le programme : on lui laisse une seconde, puis on s'en va.
    co_await attendreDelai(minuteries, attenteAvantSortie);
    // The local copy is called, so the application quits even if the notifier was destroyed during
    // the delay.
    quitter();
}

void NotificateurMiseAJour::ignorerMiseAJour()
{
    // Only the flag changes: the status and the manifest stay, so the update can still be
    // installed or found again.
    definirEtat(copierEtatMiseAJour(etat(), {.ignoree = true}));
}

void NotificateurMiseAJour::progresser(qint64 recus, qint64 total)
{
    // Sans longueur annoncée, la barre reste où elle est jusqu'à la fin.
    if (total <= 0)
        return;
    // 25 bytes of 100 give 0.25. The clamp holds the value at 1 when more arrives than was
    // announced, and the test above rules out a division by zero.
    definirEtat(copierEtatMiseAJour(etat(), {.progression = std::clamp(double(recus) / double(total), 0.0, 1.0)}));
}

// The search timers are members of the notifier and stop if it is destroyed, hence garderEnVie.
const ProviderNotifier<NotificateurMiseAJour> miseAJourProvider{
    OptionsProvider{.garderEnVie = true, .nom = "miseAJourProvider"}};

// Nothing is awaited here: the service answers directly. An exception from it is carried by the
// task, and the banner then does without the installed version.
const ProviderAsync<VersionInstallee> versionInstalleeProvider{[](Ref &ref) -> QCoro::Task<VersionInstallee> {
    const ServiceMiseAJourPtr service = ref.lire(serviceMiseAJourProvider);
    co_return service->lireVersionInstallee();
}};
