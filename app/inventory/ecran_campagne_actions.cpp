// Les actions de la page d'une campagne : ouvrir, clore et rouvrir le terrain, valider, choisir
// les zones. Chaque changement d'état est confirmé, puis passe par le lanceur de la page.

#include "api/client_api.h"
#include "api/erreur_api.h"
#include "api/session_providers.h"
#include "inventory/campagnes_providers.h"
#include "inventory/dialogue_zones.h"
#include "inventory/dialogues_campagne.h"
#include "inventory/ecran_campagne.h"
#include "inventory/lieux_campagne.h"
#include "inventory/textes_campagne.h"
#include "locations/lieux_provider.h"
#include "model/page_registre.h"
#include "socle/attente_provider.h"
#include "socle/taches.h"
#include "ui/barre_messages.h"
#include "ui/dialogue_confirmation.h"

#include <QPointer>

namespace {

template <class T> QCoro::Task<> sansResultat(QCoro::Task<T> tache)
{
    co_await std::move(tache);
}

QCoro::Task<> validerEtGarder(std::shared_ptr<ClientApi> client, qint64 dossier, qint64 campagne,
                              std::shared_ptr<CarteOrdonnee<qint64>> bilan)
{
    *bilan = co_await client->validerCampagne(dossier, campagne);
}

} // namespace

void EcranCampagne::rafraichirCampagne()
{
    conteneur_.invalider(campagneProvider(id_));
    conteneur_.invalider(ecartsCampagneProvider(id_));
    conteneur_.invalider(campagnesProvider);
}

QCoro::Task<bool> EcranCampagne::executerActionCampagne(ActionCampagne action, std::optional<QString> succes)
{
    const QPointer<EcranCampagne> vivant(this);
    Conteneur *c = &conteneur_;
    const qint64 id = id_;
    const std::weak_ptr<int> vie = c->jetonVie();
    definirOccupe(true);
    try {
        const std::shared_ptr<ClientApi> client = c->lire(clientApiProvider);
        // Les temporaires d'une expression co_await sont mal détruits par g++ 12 : la tâche d'abord.
        QCoro::Task<> tache = action(client);
        co_await std::move(tache);
    } catch (const ErreurApi &erreur) {
        if (vivant) {
            montrerMessageSimple(this, erreur.message());
            definirOccupe(false);
        }
        co_return false;
    } catch (...) {
        if (vivant)
            definirOccupe(false);
        throw;
    }
    // La page a pu partir : la campagne se relit quand même, tant que le conteneur existe.
    if (vie.expired())
        co_return true;
    c->invalider(campagneProvider(id));
    c->invalider(ecartsCampagneProvider(id));
    c->invalider(campagnesProvider);
    if (vivant) {
        if (succes)
            montrerMessageSimple(this, *succes);
        definirOccupe(false);
    }
    co_return true;
}

QCoro::Task<> EcranCampagne::confirmerPuisExecuter(QString libelleConfirmer, QString message, QString titre,
                                                   bool danger, AppelCampagne appel, QString succes)
{
    const QPointer<EcranCampagne> vivant(this);
    QCoro::Task<bool> question = demanderConfirmation(this, libelleConfirmer, message, titre, danger);
    const bool oui = co_await std::move(question);
    if (!oui || !vivant)
        co_return;
    const qint64 dossier = lireIdDossierCourant(conteneur_);
    const qint64 id = id_;
    QCoro::Task<bool> action =
        executerActionCampagne([dossier, id, appel = std::move(appel)](
                                   std::shared_ptr<ClientApi> client) { return appel(std::move(client), dossier, id); },
                               succes);
    co_await std::move(action);
}

QCoro::Task<> EcranCampagne::confirmerOuvertureCampagne()
{
    if (!campagne_)
        co_return;
    QCoro::Task<> suite = confirmerPuisExecuter(
        QStringLiteral("Ouvrir"), messageOuvertureCampagne(*campagne_), QStringLiteral("Ouvrir la campagne"), false,
        [](std::shared_ptr<ClientApi> client, qint64 dossier, qint64 id) {
            return sansResultat(client->lancerCampagne(dossier, id));
        },
        QStringLiteral("Campagne ouverte : les agents peuvent compter."));
    co_await std::move(suite);
}

QCoro::Task<> EcranCampagne::confirmerClotureTerrain()
{
    return confirmerPuisExecuter(
        QStringLiteral("Clore le terrain"),
        QStringLiteral("Les comptages ne seront plus acceptés et les écarts seront posés pour décision. Vous pourrez "
                       "rouvrir le terrain en cas d’oubli."),
        QStringLiteral("Clore le terrain"), false,
        [](std::shared_ptr<ClientApi> client, qint64 dossier, qint64 id) {
            return client->cloturerTerrain(dossier, id);
        },
        QStringLiteral("Terrain clos : les écarts attendent une décision."));
}

QCoro::Task<> EcranCampagne::confirmerReouvertureTerrain()
{
    return confirmerPuisExecuter(
        QStringLiteral("Rouvrir"),
        QStringLiteral("Les décisions déjà prises seront effacées ; les écarts seront recalculés à la prochaine "
                       "clôture."),
        QStringLiteral("Rouvrir le terrain"), true,
        [](std::shared_ptr<ClientApi> client, qint64 dossier, qint64 id) {
            return client->rouvrirTerrain(dossier, id);
        },
        QStringLiteral("Terrain rouvert : les agents peuvent à nouveau compter."));
}

QCoro::Task<> EcranCampagne::confirmerValidationCampagne()
{
    const QPointer<EcranCampagne> vivant(this);
    const std::optional<QList<Ecart>> ecarts = ecartsLus();
    QCoro::Task<bool> question =
        demanderConfirmation(this, QStringLiteral("Valider"), messageValidationCampagne(ecarts ? ecarts->size() : 0),
                             QStringLiteral("Valider la campagne"));
    const bool oui = co_await std::move(question);
    if (!oui || !vivant)
        co_return;
    Conteneur *c = &conteneur_;
    const qint64 dossier = lireIdDossierCourant(*c);
    const qint64 id = id_;
    auto bilan = std::make_shared<CarteOrdonnee<qint64>>();
    QCoro::Task<bool> action = executerActionCampagne([dossier, id, bilan](std::shared_ptr<ClientApi> client) {
        return validerEtGarder(std::move(client), dossier, id, bilan);
    });
    const bool fait = co_await std::move(action);
    if (!fait || !vivant)
        co_return;
    c->invalider(pageRegistreProvider);
    c->invalider(statistiquesBiensProvider);
    c->invalider(tousLieuxProvider);
    QCoro::Task<> dialogue = afficherBilanValidation(this, *bilan);
    co_await std::move(dialogue);
}

QCoro::Task<> EcranCampagne::choisirZonesCampagne()
{
    if (!campagne_)
        co_return;
    const QPointer<EcranCampagne> vivant(this);
    Conteneur *c = &conteneur_;
    const Campagne campagne = *campagne_;
    QCoro::Task<std::optional<IndexLieux>> lecture = lireLieuxPourCampagne(this, *c);
    std::optional<IndexLieux> lieux = co_await std::move(lecture);
    if (!lieux || !vivant)
        co_return;
    QCoro::Task<std::optional<Campagne>> dialogue = ouvrirDialogueZones(this, *c, campagne, std::move(*lieux));
    const std::optional<Campagne> enregistree = co_await std::move(dialogue);
    if (enregistree && vivant)
        rafraichirCampagne();
}
