/*
 * Waits for the folder's index of places and returns it, or nothing after a failure; the screen is
 * held by a guarded pointer because it may be destroyed during the wait.
 */
#include "inventory/lieux_campagne.h"

#include "locations/lieux_provider.h"
#include "socle/attente_provider.h"
#include "socle/taches.h"
#include "ui/barre_messages.h"

#include <QPointer>
#include <QWidget>

QCoro::Task<std::optional<IndexLieux>> lireLieuxPourCampagne(QWidget *ecran, Conteneur &conteneur)
{
    const QPointer<QWidget> vivant(ecran);
    std::optional<IndexLieux> lieux;
    try {
        lieux = co_await attendreValeurProvider(conteneur, lieuxProvider);
    } catch (const ErreurAnnulation &) {
        // Caught ahead of the general handler, so that an abandoned read ends without an error
        // message.
        co_return std::nullopt;
    } catch (...) {
        if (vivant)
            montrerMessage(vivant,
                           QStringLiteral("Les lieux du dossier n’ont pas pu être lus : ") +
                               texteErreur(std::current_exception()),
                           true);
        co_return std::nullopt;
    }
    if (!vivant)
        co_return std::nullopt;
    co_return lieux;
}
