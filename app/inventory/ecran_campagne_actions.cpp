// Les actions de la page d'une campagne : ouvrir, clore et rouvrir le terrain, valider, choisir
// les zones. Chaque changement d'état est confirmé, puis passe par le lanceur de la page.

#include "api/api_inventaire.h"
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
#include "ui/action_ecran.h"

#include <QPointer>

namespace {

// Une action de la page : la campagne relue après l'appel, même page partie ; un refus ne relit
// rien et se dit dans la couleur ordinaire.
ActionEcran actionCampagne(qint64 id, std::optional<QString> succes,
                           std::optional<ConfirmationAction> confirmation = std::nullopt)
{
    // `relire` captures the identifier and not the page, and receives the container as an
    // argument; that is what lets it run after the page has been destroyed.
    return {.confirmation = std::move(confirmation),
            .relire = [id](Conteneur &conteneur) { relireCampagne(conteneur, id); },
            .message = succes.value_or(QString()),
            .messageCampagne = true,
            .relireApresRefus = false,
            .erreurOrdinaire = true};
}

// Waits for a call and drops its value, so that it fits `AppelCampagne`, whose tasks return
// nothing. Opening needs it, closing and reopening do not. An exception from the call still passes
// through the `co_await`.
template <class T> QCoro::Task<> sansResultat(QCoro::Task<T> tache)
{
    co_await std::move(tache);
}

// La tâche d'un appel garde son client jusqu'à la réponse.
QCoro::Task<> avecClient(std::shared_ptr<ApiInventaire> client, QCoro::Task<> appel)
{
    // The parameter is not read, yet it must stay and stay by value: it is moved into the
    // coroutine frame and so holds its share of the client until the task ends. A reference would
    // hold nothing.
    Q_UNUSED(client);
    co_await std::move(appel);
}

template <class T> QCoro::Task<T> avecClient(std::shared_ptr<ApiInventaire> client, QCoro::Task<T> appel)
{
    Q_UNUSED(client);
    co_return co_await std::move(appel);
}

} // namespace

// `ecran` must not be null here: it is used directly, and the QPointer serves the destructor.
EcranCampagne::Occupation::Occupation(EcranCampagne *ecran) : page(ecran)
{
    ecran->definirOccupe(true);
}

// The object lives in a coroutine frame that can outlast the page, so the page may have been
// destroyed between the two calls.
EcranCampagne::Occupation::~Occupation()
{
    if (page)
        page->definirOccupe(false);
}

// The way in for actions launched by the sections: the same path as the page's own actions, but
// without a question.
QCoro::Task<bool> EcranCampagne::executerActionCampagne(ActionCampagne action, std::optional<QString> succes)
{
    QCoro::Task<bool> tache = menerActionCampagne(std::move(action), std::move(succes), std::nullopt);
    co_return co_await std::move(tache);
}

// Common path of the actions except validation: mark the page busy, take the client, then let
// `menerAction` handle the question, the call and the re-read.
QCoro::Task<bool> EcranCampagne::menerActionCampagne(ActionCampagne action, std::optional<QString> succes,
                                                     std::optional<ConfirmationAction> confirmation)
{
    const Occupation occupation(this);
    Conteneur *c = &conteneur_;
    // Le client de la demande : la page peut partir pendant la question, l'action confirmée part.
    const std::shared_ptr<ApiInventaire> client = apiInventaire(c->lire(clientApiProvider));
    // The call is made inside the lambda, so no request starts until `menerAction` runs it. The
    // lambda owns its copies of the client and the action and does not use the page.
    QCoro::Task<bool> tache =
        menerAction(this, *c, actionCampagne(id_, std::move(succes), std::move(confirmation)),
                    [client, action = std::move(action)] { return avecClient(client, action(client)); });
    // Past this wait nothing may touch `this`, as the page can be gone; `occupation` checks that
    // for itself.
    co_return co_await std::move(tache);
}

QCoro::Task<> EcranCampagne::confirmerPuisExecuter(QString libelleConfirmer, QString message, QString titre,
                                                   bool danger, AppelCampagne appel, QString succes)
{
    const qint64 id = id_;
    // Le dossier de la demande, pris avant la question.
    const qint64 dossier = lireIdDossierCourant(conteneur_);
    // Fixes the dossier and the campaign in the action. If the user moves to another dossier while
    // the question is open, the confirmed call still goes to the one it was asked for.
    ActionCampagne action = [dossier, id, appel = std::move(appel)](std::shared_ptr<ApiInventaire> client) {
        return appel(std::move(client), dossier, id);
    };
    QCoro::Task<bool> tache = menerActionCampagne(
        std::move(action), std::move(succes),
        ConfirmationAction{std::move(libelleConfirmer), std::move(message), std::move(titre), danger});
    co_await std::move(tache);
}

// Needs a campaign already read, because the question is written from it. The questions for
// closing and reopening are fixed texts, so those two methods have no such check and simply return
// the task.
QCoro::Task<> EcranCampagne::confirmerOuvertureCampagne()
{
    if (!campagne_)
        co_return;
    QCoro::Task<> suite = confirmerPuisExecuter(
        QStringLiteral("Ouvrir"), messageOuvertureCampagne(*campagne_), QStringLiteral("Ouvrir la campagne"), false,
        [](std::shared_ptr<ApiInventaire> client, qint64 dossier, qint64 id) {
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
        [](std::shared_ptr<ApiInventaire> client, qint64 dossier, qint64 id) {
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
        [](std::shared_ptr<ApiInventaire> client, qint64 dossier, qint64 id) {
            return client->rouvrirTerrain(dossier, id);
        },
        QStringLiteral("Terrain rouvert : les agents peuvent à nouveau compter."));
}

// Does not go through `menerActionCampagne`, because it needs the tally returned by the call and a
// wider re-read. It therefore takes its own `Occupation`, client and dossier, in the same way and
// before the question.
QCoro::Task<> EcranCampagne::confirmerValidationCampagne()
{
    const QPointer<EcranCampagne> vivant(this);
    const std::optional<QList<Ecart>> ecarts = ecartsLus();
    const Occupation occupation(this);
    Conteneur *c = &conteneur_;
    const qint64 id = id_;
    // No success message is given, as the tally dialogue reports the result. The count falls back
    // to 0 if the discrepancies are not known; the button is enabled only once they have been
    // read.
    ActionEcran action = actionCampagne(id, std::nullopt,
                                        ConfirmationAction{QStringLiteral("Valider"),
                                                           messageValidationCampagne(ecarts ? ecarts->size() : 0),
                                                           QStringLiteral("Valider la campagne")});
    // Validée même si la page est partie : registre, chiffres et arbre des lieux se relisent.
    action.relire = [id](Conteneur &conteneur) {
        relireCampagne(conteneur, id);
        conteneur.invalider(pageRegistreProvider);
        conteneur.invalider(statistiquesBiensProvider);
        conteneur.invalider(tousLieuxProvider);
    };
    // Le client et le dossier de la demande, pris avant la question.
    const std::shared_ptr<ApiInventaire> client = apiInventaire(c->lire(clientApiProvider));
    const qint64 dossier = lireIdDossierCourant(*c);
    QCoro::Task<std::optional<CarteOrdonnee<qint64>>> tache =
        menerAction<CarteOrdonnee<qint64>>(this, *c, std::move(action), [client, dossier, id] {
            return avecClient(client, client->validerCampagne(dossier, id));
        });
    const std::optional<CarteOrdonnee<qint64>> bilan = co_await std::move(tache);
    // Without a tally there is nothing to show, and without the page `this` must not be used: both
    // tests have to come before `definirOccupe`.
    if (!bilan || !vivant)
        co_return;
    // Frees the page before the dialogue opens; `occupation` would otherwise keep it busy until
    // the dialogue is closed. Its destructor then sets the same value once more, which is harmless
    // because the state is a flag and not a count.
    definirOccupe(false);
    QCoro::Task<> dialogue = afficherBilanValidation(this, *bilan);
    co_await std::move(dialogue);
}

// Reads the places, then opens the dialogue on them. The page is not marked busy meanwhile, so
// `choixZonesOuvert_` is what turns away a second request, until the dialogue is closed.
QCoro::Task<> EcranCampagne::choisirZonesCampagne()
{
    if (!campagne_ || choixZonesOuvert_)
        co_return;
    const QPointer<EcranCampagne> vivant(this);
    choixZonesOuvert_ = true;
    // Lowers the flag on all the ways out, including an exception or places that could not be
    // obtained. It goes through a QPointer because the page may be destroyed during either wait.
    struct Fin {
        QPointer<EcranCampagne> ecran;
        ~Fin()
        {
            if (ecran)
                ecran->choixZonesOuvert_ = false;
        }
    } fin{vivant};
    Conteneur *c = &conteneur_;
    // A copy, because a reading that arrives while the places are being fetched can overwrite
    // `campagne_`.
    const Campagne campagne = *campagne_;
    QCoro::Task<std::optional<IndexLieux>> lecture = lireLieuxPourCampagne(this, *c);
    std::optional<IndexLieux> lieux = co_await std::move(lecture);
    if (!lieux || !vivant)
        co_return;
    QCoro::Task<std::optional<Campagne>> dialogue = ouvrirDialogueZones(this, *c, campagne, std::move(*lieux));
    // La campagne est relue par le dialogue.
    co_await std::move(dialogue);
}
